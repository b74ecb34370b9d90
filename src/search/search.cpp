#include "search/search.h"

#include <algorithm>
#include <cstdlib>

#include "eval/endgame.h"
#include "eval/eval.h"
#include "eval/material.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "position/makemove.h"
#include "position/move.h"
#include "position/move_order.h"
#include "position/movegen.h"
#include "search/timecontrol.h"
#include "search/tt.h"

int32_t iteration_depth = 0;
int32_t root_side = WHITE;
int32_t root_index = 0;
Score last_score = 0;
bool follow_pv = false;
int32_t book_misses = 0;
bool in_book = false;
Move pv_table[max_ply][max_ply];
int32_t pv_length[max_ply];
int32_t aspiration_window = 25;
int32_t resign_value = short_mate;
int32_t capture_margin = 300;
int32_t multi_pv = 1;
PvLine pv_lines[max_multi_pv];
int32_t pv_line_count = 0;
BookHook book_hook = nullptr;

namespace {

constexpr int32_t pv_boost = 10000000;
constexpr int32_t hash_move_boost = 1000000;

Score think_result = 0;                      // the score think would return now
ScoreBound think_bound = ScoreBound::exact;  // how far think_result is only a bound

bool lines_complete = false;     // pv_lines holds the depth just searched: report every line
PvLine new_lines[max_multi_pv];  // the lines of the depth being searched, in search order
Move shown[max_multi_pv];        // root moves of the lines above the one being searched
int32_t shown_count = 0;

// Whether the search may choose the root move: the limits allow it, and no line above the
// one being searched begins with it.
bool root_choice(Move move) {
    for (int i = 0; i < shown_count; i++)
        if (shown[i] == move) return false;
    if (limits.root_choice_count == 0) return true;
    for (int i = 0; i < limits.root_choice_count; i++)
        if (limits.root_choices[i] == move) return true;
    return false;
}

// A report that carries a score alone.
void report_score(SearchEvent event, Score score) {
    SearchReport r;
    r.score = score;
    report(event, r);
}

// The root's line changed: shown in the deeper iterations, for the first line only.
void report_new_best(Score score) {
    if (iteration_depth > 4 && shown_count == 0) report_score(SearchEvent::new_best, score);
}

// Once a mate is in view positional scores no longer matter: every position scores 0.
Score evaluate_for_search(Score alpha, Score beta) { return mate_mode ? 0 : evaluate(alpha, beta); }

// The line of the child one ply down, behind the move, becomes this ply's line.
void record_pv(Move move) {
    pv_table[ply][ply] = move;
    for (int j = ply + 1; j < pv_length[ply + 1]; j++) pv_table[ply][j] = pv_table[ply + 1][j];
    pv_length[ply] = pv_length[ply + 1];
}

// At the root the move is still made when a zero-window search fails high: row 1 is the
// line below it either way.
void record_root_pv(Move move) {
    pv_table[0][0] = move;
    for (int j = 1; j < pv_length[1]; j++) pv_table[0][j] = pv_table[1][j];
    pv_length[0] = pv_length[1];
}

// Credits a move that raised alpha; the counter saturates instead of overflowing in a
// search that runs for hours.
void add_history(Move move, int32_t depth) {
    int32_t& credit = history_table[move_from(move)][move_to(move)][side];
    if (credit < 1000000000) credit += depth;
}

void remember_killer(Move move) {
    killer3[side] = killer2[side];
    killer2[side] = killer1[side];
    killer1[side] = move;
}

// Reports the search's line: the one being searched, with think_result and the bound, or,
// once a depth has all its lines, every line, best first.
void report_lines(SearchEvent event, ScoreBound bound) {
    if (!lines_complete) {
        SearchReport r;
        r.score = think_result;
        r.bound = bound;
        if (multi_pv > 1) {
            r.line = 1;
            r.pv = pv_table[0];
            r.pv_length = pv_length[0];
        }
        report(event, r);
        return;
    }
    for (int k = 0; k < pv_line_count; k++) {
        SearchReport r;
        r.score = pv_lines[k].score;
        r.line = k + 1;
        r.pv = pv_lines[k].moves;
        r.pv_length = pv_lines[k].length;
        report(event, r);
    }
}

// End of an iteration: may another one start?
bool iteration_done() {
    report_lines(SearchEvent::iteration_done, think_bound);
    think_bound = ScoreBound::exact;
    if (poll_input()) return false;
    const int32_t next_limit = limits.fixed_time || limits.exact_time
                                   ? time_limit
                                   : time_limit - (time_limit - search_start) / 4;
    root_side = side;
    if (iteration_depth < 2) return true;
    const int32_t now = tick_count();
    report_lines(SearchEvent::line_stands, ScoreBound::exact);
    return next_limit >= now;
}

// The score an interrupted search stands by: the last one that raised alpha, unless it
// is a mate score.
void take_abort_result() {
    if (std::abs(last_score) < resign_value) think_result = last_score;
}

}  // namespace

void pick_move(int index, int end) {
    int best = index;
    for (int i = index + 1; i < end; i++)
        if (move_stack[i].score > move_stack[best].score) best = i;
    if (best != index) {
        const MoveEntry entry = move_stack[index];
        move_stack[index] = move_stack[best];
        move_stack[best] = entry;
    }
}

void boost_pv_move() {
    follow_pv = false;
    for (int i = list_start[ply]; i < list_end[ply]; i++)
        if (move_stack[i].move == pv_table[0][ply]) {
            follow_pv = true;
            move_stack[i].score += pv_boost;
            return;
        }
}

void boost_hash_move(Move move) {
    for (int i = list_start[ply]; i < list_end[ply]; i++)
        if (move_stack[i].move == move) {
            move_stack[i].score += hash_move_boost;
            return;
        }
}

bool is_repetition() {
    if (fifty <= 2) return false;
    // A clock from a set-up line may reach back before the set-up: stop at its position.
    for (int i = game_ply - 2; i >= game_ply - fifty && i >= 0; i -= 2)
        if (key_history[i] == hash_key) return true;
    return false;
}

int material_draw() {
    if (material[WHITE] + material[BLACK] < above_a_minor) return 2;
    if (material[WHITE] < above_a_minor && material[BLACK] < above_a_minor) return 1;
    return 0;
}

Score quiesce(Score alpha, Score beta) {
    node_count++;
    if ((node_count & 1) == 0 && poll_at_node()) return 0;
    pv_length[ply] = ply;
    const Score stand = evaluate_for_search(alpha, beta);
    if (stand >= beta || ply >= search_ply_limit) return stand;
    if (stand > alpha) alpha = stand;

    gen_captures();
    if (follow_pv) boost_pv_move();
    const int end = list_end[ply];
    for (int i = list_start[ply]; i < end; i++) {
        pick_move(i, end);
        const Move move = move_stack[i].move;
        // A capture that gives more than the margin is tried only on an undefended square.
        const int32_t attacker = cell_type(board[move_from(move)]);
        const int32_t gain = piece_value[attacker] - piece_value[cell_type(board[move_to(move)])];
        if (attacker != KING && gain > capture_margin && attacked(xside, move_to(move))) continue;
        if (!make_move(move)) continue;
        const Score score = -quiesce(-beta, -alpha);
        if (abort_search) return 0;
        unmake_move();
        if (score > alpha) {
            if (score >= beta) return beta;
            alpha = score;
        }
    }
    return alpha;
}

Score alpha_beta(Score alpha, Score beta, int32_t depth) {
    // Pawnless material that cannot win, and the rook-and-knight table.
    if (pawn_material[WHITE] + pawn_material[BLACK] == 0) {
        const int draw = material_draw();
        if (draw == 2 || (draw == 1 && iteration_depth - depth > 2)) return 0;
        if (material[WHITE] + material[BLACK] == krnkr_material &&
            material[side] == rook_material) {
            const Score v = probe_krnkr(material[BLACK] == rook_material);
            if (std::abs(v) > krnkr_nudge_bound) return v;
        }
    }

    // Extensions: out of check, and into a pawn ending just reached.
    const bool check = side_in_check();
    if (check) depth++;
    if (material[WHITE] + material[BLACK] == 0 && undo_stack[game_ply - 1].pawn_only == 0)
        depth += 3;
    if (depth < 1) return quiesce(alpha, beta);

    node_count++;
    if ((node_count & 1) == 0 && poll_at_node()) return 0;
    if (ply >= search_ply_limit) return evaluate_for_search(alpha, beta);
    if (is_repetition()) return 0;
    pv_length[ply] = ply;

    Move hash_move = 0;
    if (const TTEntry* entry = tt_probe(hash_key)) {
        hash_move = entry_move(*entry);
        if (entry_depth(*entry) >= depth) {
            Score score = entry->score;
            if (score > mate_range)
                score -= ply;
            else if (score < -mate_range)
                score += ply;
            switch (entry_bound(*entry)) {
                case BOUND_EXACT:
                    return score;
                case BOUND_UPPER:
                    if (score <= alpha) return score;
                    if (score < beta) beta = score;
                    break;
                case BOUND_LOWER:
                    if (score >= beta) return score;
                    if (score > alpha) alpha = score;
                    break;
            }
        }
    }
    const Score alpha0 = alpha, beta0 = beta;

    // Null move: with a queen's worth of pieces and well above beta, passing the move
    // should still hold beta; if it does, the real moves surely do.
    if (!check && material[side] >= above_a_queen &&
        (pawn_material[side] - pawn_material[xside]) + (material[side] - material[xside]) - 100 >
            beta &&
        make_null_move()) {
        const Score score = -alpha_beta(-beta, -beta + 1, depth - 2);
        if (abort_search) return 0;
        unmake_move();
        if (score >= beta) {
            tt_store(hash_key, depth, beta, alpha0, beta0, 0);
            return beta;
        }
    }

    pv_table[ply][ply] = 0;
    gen_moves();
    const int first = list_start[ply], end = list_end[ply];

    // Count the legal moves up to two: a single reply is searched one ply deeper.
    int legal = 0;
    for (int i = first; i < end && legal < 2; i++)
        if (make_move(move_stack[i].move)) {
            legal++;
            unmake_move();
        }
    Score result;
    if (legal == 0) {
        result = check ? ply - mate_score : 0;
    } else {
        if (legal == 1) depth++;
        if (follow_pv) boost_pv_move();
        if (hash_move != 0) boost_hash_move(hash_move);

        for (int i = first; i < end; i++) {
            pick_move(i, end);
            const Move move = move_stack[i].move;
            if (!make_move(move)) continue;
            // The child probes the table unless it drops into quiescence at once.
            if (depth > 1) tt_prefetch(hash_key);
            const Score score = -alpha_beta(-beta, -alpha, depth - 1);
            if (abort_search) return 0;
            unmake_move();
            if (score > alpha) {
                add_history(move, depth);
                record_pv(move);
                last_score = side == root_side ? score : -score;
                if (score >= beta) {
                    remember_killer(move);
                    tt_store(hash_key, depth, beta, alpha0, beta0, pv_table[ply][ply]);
                    return beta;
                }
                alpha = score;
            }
            if (score > mate_range)
                mate_mode = true;
            else if (ply % 2 == 0)
                mate_mode = false;
            if (score >= mate_score - ply) return score;
        }
        result = fifty >= 100 ? 0 : alpha;
    }
    tt_store(hash_key, depth, result, alpha0, beta0, pv_table[ply][ply]);
    return result;
}

Score search_root(Score alpha, Score beta, int32_t depth) {
    node_count++;
    const Score alpha0 = alpha, beta0 = beta;
    if (side_in_check()) depth++;
    gen_moves();
    boost_pv_move();

    const int first = list_start[0], end = list_end[0];
    int legal = 0;
    bool cut = false;
    for (int i = first; i < end; i++) {
        root_index = i;
        pick_move(i, end);
        const Move move = move_stack[i].move;
        if (!root_choice(move) || !make_move(move)) continue;
        legal++;
        SearchReport searching;
        searching.move = move;
        searching.number = legal;
        report(SearchEvent::root_move, searching);
        Score score;
        if (i == first) {
            score = -alpha_beta(-beta, -alpha, depth - 1);
        } else {
            score = -alpha_beta(-alpha - 1, -alpha, depth - 1);
            if (abort_search) return 0;
            if (score > alpha) {
                // A new best move: show it at once, then learn its true score.
                record_root_pv(move);
                last_score = score;
                report_new_best(score);
                score = -alpha_beta(-beta, -alpha - 1, depth - 1);
            }
        }
        if (abort_search) return 0;
        unmake_move();

        if (i == first && score <= alpha) {
            // The expected move fails low: take the extra time while looking for another.
            time_limit = fail_low_limit;
            record_root_pv(move);
            last_score = score;
            report_new_best(score);
        }
        if (score > alpha) {
            add_history(move, depth);
            record_root_pv(move);
            last_score = side == root_side ? score : -score;
            report_new_best(score);
            if (score >= beta) {
                remember_killer(move);
                cut = true;
                break;
            }
            if (score >= mate_score - iteration_depth) return score;
            alpha = score;
        }
    }

    Score result;
    if (legal == 0)
        result = side_in_check() ? -mate_score : 0;
    else if (fifty >= 100)
        result = 0;
    else
        result = cut ? beta : alpha;
    // A line below the first is the best of some root moves only, not the position's score.
    if (iteration_depth != 1 && shown_count == 0)
        tt_store(hash_key, depth, result, alpha0, beta0, pv_table[0][0]);
    return result;
}

namespace {

// One rung of the re-search ladder that follows a failed aspiration window: the deadlines
// it moves, the line it prints and the window of its search, set around the score f that
// failed: f + low .. f + high, where open_bound stands for the mate score itself.
struct ReSearchStep {
    Score low, high;
    int32_t* fail_low_limit_to;  // nullptr: the deadline stays
    int32_t* time_limit_to;
    // Report the step and the iteration before the abort check. Only the second fail low
    // does: the engine has always told the GUI of a second fail low even when the
    // re-search before it was cut short (the step and a post line, then it stops), while
    // the other rungs stop without a word. GUI logs and the tests compare this output
    // line by line, so the order stays as it is.
    bool announce_before_abort_check;
};

constexpr Score open_bound = mate_score;

// After a fail low the time grows: the extended deadline at once, the panic deadline for
// a second fail low, and a first root move that fails low may use the panic deadline.
constexpr ReSearchStep fail_low_ladder[] = {
    {-200, -1, &panic_deadline, &extended_deadline, false},
    {-500, -1, nullptr, &panic_deadline, true},
    {-open_bound, -1, nullptr, nullptr, false},
};
constexpr ReSearchStep fail_high_ladder[] = {
    {1, 300, nullptr, nullptr, false},
    {1, open_bound, nullptr, nullptr, false},
};

// The one place an aborted search is noticed between root searches: true when it was
// aborted, with the abort result taken.
bool aborted() {
    if (!abort_search) return false;
    take_abort_result();
    return true;
}

// Climbs the ladder from the score that failed until a search lands inside its window or
// the last rung has searched with the window open. False: stop deepening now.
template <int rungs>
bool re_search(const ReSearchStep (&ladder)[rungs], bool fail_low, int32_t depth, Score& score) {
    for (int rung = 0; rung < rungs; rung++) {
        const ReSearchStep& step = ladder[rung];
        if (step.fail_low_limit_to) fail_low_limit = *step.fail_low_limit_to;
        if (step.time_limit_to) time_limit = *step.time_limit_to;
        // The score found so far only bounds the true one.
        const ScoreBound bound = fail_low ? ScoreBound::upper : ScoreBound::lower;
        SearchReport step_report;
        step_report.level = rung + 1;
        const SearchEvent event = fail_low ? SearchEvent::fail_low : SearchEvent::fail_high;
        if (step.announce_before_abort_check) {
            think_bound = bound;
            report(event, step_report);
            if (!iteration_done() || aborted()) return false;
            think_result = score;
        } else {
            if (aborted()) return false;
            think_result = score;
            think_bound = bound;
            report(event, step_report);
            if (!iteration_done()) return false;
        }
        const Score alpha = step.low == -open_bound ? -mate_score : score + step.low;
        const Score beta = step.high == open_bound ? mate_score : score + step.high;
        const Score result = search_root(alpha, beta, depth);
        const bool failed_again = result == (fail_low ? alpha : beta);
        score = result;
        if (!failed_again) break;
    }
    return true;
}

// One iteration of depth 2 or more: the aspiration window around the previous result,
// and the ladder when the score falls on one of its edges. False: stop deepening now.
bool aspiration_search(int32_t depth, Score& score) {
    const Score prev = think_result;
    const Score window = aspiration_window;
    score = search_root(prev - window, prev + window, depth);
    if (score == prev - window) return re_search(fail_low_ladder, true, depth, score);
    if (score == prev + window) return re_search(fail_high_ladder, false, depth, score);
    return true;
}

// How much of a line can be played from the root: a node cut short before it set its own
// line's end (a repetition, a drawn ending) leaves its parent an older line's moves.
int32_t playable_length(const Move* moves, int32_t length) {
    int32_t played = 0;
    while (played < length) {
        gen_moves();
        bool listed = false;
        for (int i = list_start[ply]; i < list_end[ply] && !listed; i++)
            listed = move_stack[i].move == moves[played];
        if (!listed || !make_move(moves[played])) break;
        played++;
    }
    for (int i = 0; i < played; i++) unmake_move();
    return played;
}

// Row 0 of the principal variation as a line, and back.
void keep_line(PvLine& line, Score score) {
    line.score = score;
    line.length = playable_length(pv_table[0], pv_length[0]);
    std::copy(pv_table[0], pv_table[0] + line.length, line.moves);
}
void restore_line(const PvLine& line) {
    std::copy(line.moves, line.moves + line.length, pv_table[0]);
    pv_length[0] = line.length;
}

// The legal root moves the search may choose from.
int32_t root_choice_total() {
    int32_t total = 0;
    for (int i = list_start[0]; i < list_end[0]; i++)
        if (root_choice(move_stack[i].move) && make_move(move_stack[i].move)) {
            unmake_move();
            total++;
        }
    return total;
}

// One line below the first: the root without the moves shown, in a window around the
// previous depth's score of the line it follows, searched again with the full window when
// the score falls on an edge, so that the score found is exact. False when stopped.
bool line_search(const PvLine* previous, int32_t depth, Score& score) {
    if (previous) {
        const Score alpha = std::max(previous->score - aspiration_window, -mate_score);
        const Score beta = std::min(previous->score + aspiration_window, mate_score);
        follow_pv = true;
        score = search_root(alpha, beta, depth);
        if (abort_search) return false;
        if ((score > alpha || alpha == -mate_score) && (score < beta || beta == mate_score))
            return true;
    }
    follow_pv = true;
    score = search_root(-mate_score, mate_score, depth);
    return !abort_search;
}

// The lines after the first, once line 1 of the depth is searched: line k is the best of
// the root moves that no line above it begins with, searched so that its score is exact
// (line_search) and equals what a search of that move alone finds at the depth, as far as
// the transposition table and the killers carried over allow. Each line follows the best
// line of the previous depth that it may still play. Line 1 keeps its window, its ladder and
// its ordering: with one line the search is the single-line search node for node. Leaves
// the lines best first in lines, the best in pv_table's row 0 and think_result. False when
// the search was stopped; line 1 of the depth stands then.
bool search_more_lines(int32_t depth) {
    const int32_t wanted = std::min(multi_pv, root_choice_total());
    const bool first_mate_mode = mate_mode;
    const Score first_last_score = last_score;
    // A line below the first that fails low does not buy the time a failing best move does.
    const int32_t first_time_limit = time_limit;
    keep_line(new_lines[0], think_result);
    int32_t found = 1;
    shown_count = 0;
    bool stopped = false;
    while (found < wanted && new_lines[found - 1].length > 0) {
        shown[shown_count++] = new_lines[found - 1].moves[0];
        pv_table[0][0] = 0;
        const PvLine* previous = nullptr;
        for (int k = 0; k < pv_line_count && !previous; k++)
            if (pv_lines[k].length > 0 && root_choice(pv_lines[k].moves[0]))
                previous = &pv_lines[k];
        if (previous) restore_line(*previous);
        // A mate in line 1 says nothing of the other moves: they start with positional scores.
        mate_mode = false;
        Score score = 0;
        if (!line_search(previous, depth, score)) {
            stopped = true;
            break;
        }
        keep_line(new_lines[found], score);
        found++;
    }
    shown_count = 0;
    last_score = first_last_score;
    mate_mode = first_mate_mode;
    time_limit = first_time_limit;
    if (stopped) {
        restore_line(new_lines[0]);
        return false;
    }
    // Line 1 came first; a line below it that its own search scored higher moves up.
    std::stable_sort(new_lines, new_lines + found,
                     [](const PvLine& a, const PvLine& b) { return a.score > b.score; });
    std::copy(new_lines, new_lines + found, pv_lines);
    pv_line_count = found;
    lines_complete = true;
    restore_line(pv_lines[0]);
    think_result = pv_lines[0].score;
    mate_mode = think_result > mate_range;
    return true;
}

// Resets what a search starts from and generates the root moves.
void begin_think() {
    search_start = tick_count();
    // Only a command that arrives during this search can interrupt it.
    search_interrupted = false;
    if (limits.max_depth >= 60) limits.max_depth = search_ply_limit;
    think_result = 0;
    ply = 0;
    pv_length[0] = 0;
    for (auto& row : pv_table)
        for (Move& move : row) move = 0;
    clear_move_order();
    root_side = side;
    pv_line_count = 0;
    gen_moves();
}

// The book's move for the position, shown as a thinking line of zeros; false when the
// book has none (after four misses in a row it is no longer asked).
bool play_book_move() {
    think_bound = ScoreBound::exact;
    if (!in_book || !book_hook || limits.root_choice_count != 0) return false;
    report(SearchEvent::book_probe, SearchReport{});
    const int choice = book_hook();
    if (choice >= list_end[0]) {
        if (++book_misses > 3) in_book = false;
        return false;
    }
    book_misses = 0;
    pv_table[0][0] = move_stack[choice].move;
    poll_input();
    if (!search_interrupted || limits.analyze_mode) report(SearchEvent::book_move, SearchReport{});
    if (limits.analyze_mode || limits.pondering) time_limit = search_start + 10000000;
    return true;
}

// Normal play scores every root move by its captures alone, to judge how clear the choice
// is and set the deadlines from that; the other modes have fixed deadlines. False when the
// pre-scan settles the search: no legal move, a single one, or no time left.
bool set_search_deadlines() {
    abort_search = false;
    node_count = 0;
    mate_mode = false;
    time_limit = search_start + limits.time_budget;
    if (limits.fixed_time || limits.exact_time || limits.analyze_mode || limits.pondering) {
        set_mode_deadlines();
        return true;
    }

    Score best = -mate_score, second = -mate_score;
    int legal = 0;
    Move best_prescan = 0;
    for (int i = list_start[0]; i < list_end[0]; i++) {
        const Move move = move_stack[i].move;
        if (!root_choice(move) || !make_move(move)) continue;
        const Score score = -quiesce(-mate_score, mate_score);
        if (abort_search) {
            // Out of time already: keep the best move seen so far, or this one.
            unmake_to_root();
            pv_table[0][0] = best_prescan ? best_prescan : move;
            return false;
        }
        unmake_move();
        legal++;
        if (score > best) {
            second = best;
            best = score;
            best_prescan = move;
        } else if (score > second) {
            second = score;
        }
    }
    if (legal == 0) {
        think_result = side_in_check() ? -mate_score : 0;
        return false;
    }
    pv_table[0][0] = best_prescan;
    if (legal == 1) return false;
    SearchReport scan;
    scan.score = best;
    scan.second_score = second;
    report(SearchEvent::pre_scan, scan);
    set_deadlines(best, second);
    return true;
}

// Iterative deepening: depth 1 with the full window, every later iteration with the
// aspiration window, until the time, a command, max_depth or a mate ends it.
void deepen() {
    report(SearchEvent::deepening, SearchReport{});
    think_result = -mate_score;
    ply = 0;
    const Score static_eval = evaluate(-mate_score, mate_score);
    report_score(SearchEvent::static_eval, static_eval);

    pv_line_count = 0;
    for (int32_t d = 1; d <= limits.max_depth; d++) {
        time_limit = soft_deadline;
        fail_low_limit = extended_deadline;
        iteration_depth = d;
        follow_pv = true;
        lines_complete = false;
        Score score;
        if (d == 1)
            score = search_root(-mate_score, mate_score, 0);
        else if (!aspiration_search(d, score))
            break;
        mate_mode = score > mate_range;
        if (aborted()) break;
        think_result = score;
        if (multi_pv > 1 && !search_more_lines(d == 1 ? 0 : d)) break;
        if (!iteration_done()) break;
        if (think_result >= mate_score - d && !limits.analyze_mode) break;
    }
}

// Whether the search in play ended by its own depth or node limit rather than by the clock or
// a command: then it has time left for its moment (limits.min_time).
bool ended_early() {
    if (limits.min_time <= 0 || limits.analyze_mode || limits.pondering) return false;
    if (search_interrupted || quit_requested) return false;
    const bool out_of_nodes = limits.node_limit != 0 && node_count >= limits.node_limit;
    return (!abort_search || out_of_nodes) && tick_count() < time_limit;
}

// Waits until the search has taken limits.min_time (within its deadline), reading the
// commands that arrive as the search would: one that stops a search ends the wait.
void take_a_moment() {
    // The node budget is spent: from here only the clock and the commands count.
    limits.node_limit = 0;
    abort_search = false;
    const int32_t until = std::min(int32_t(search_start + limits.min_time), time_limit);
    for (int32_t now = tick_count(); now < until && !poll_input(); now = tick_count())
        wait_for_input(until - now);
}

}  // namespace

Score think() {
    begin_think();
    bool searched = false;
    if (!play_book_move() && set_search_deadlines()) {
        searched = true;
        deepen();
        if (ended_early()) take_a_moment();
    }
    last_result = think_result;
    if (limits.analyze_mode && (!searched || !abort_search)) {
        // Analysis keeps the engine thinking until a command arrives: wait for it.
        unmake_to_root();
        while (limits.analyze_mode && !poll_input()) wait_for_input(time_limit - tick_count());
    }
    return think_result;
}
