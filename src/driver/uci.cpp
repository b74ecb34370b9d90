#include "driver/uci.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/book.h"
#include "driver/command_queue.h"
#include "driver/config.h"
#include "driver/game.h"
#include "driver/game_log.h"
#include "driver/search_input.h"
#include "driver/strength.h"
#include "driver/version.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/input.h"
#include "platform/text.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "position/movegen.h"
#include "search/search.h"
#include "search/timecontrol.h"
#include "search/tt.h"

bool uci_own_book = true;
bool uci_ponder = false;
bool uci_analyse_mode = false;
int32_t move_overhead = 100;

namespace {

using words = std::vector<std::string>;

// The game as the GUI last sent it: where it started ("startpos" or a FEN) and its moves,
// so that a refused "position" can put it back whole and a longer one only plays on.
std::string game_base = "startpos";
words game_moves;
bool game_in_log = false;  // a "go" since the game began: the log has a game to keep

// The search in progress, as its commands see it.
bool until_stopped = false;  // "infinite" or "ponder": no bestmove before stop or ponderhit
bool ponder_search = false;  // "go ponder" still waiting for its ponderhit
bool stop_received = false;  // "stop" (or "quit") ended the search

// The engine's figures for the move it last chose, kept for the game log when the GUI
// plays that move.
struct Figures {
    int32_t game_ply = -1;
    Move move = 0;
    Score score = 0;
    int32_t depth = 0, time = 0;
};
Figures last_figures;

constexpr int32_t smallest_hash_bits = 10, largest_hash_bits = 26;
constexpr int32_t largest_move_overhead = 10000;  // milliseconds

words split(const std::string& line) {
    words result;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) at++;
        size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') end++;
        if (end > at) result.push_back(line.substr(at, end - at));
        at = end;
    }
    return result;
}

std::string joined(const words& list, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to && i < list.size(); i++)
        text += (text.empty() ? "" : " ") + list[i];
    return text;
}

void info(const std::string& text) { print_line("info string " + text); }

int64_t table_megabytes() {
    const int64_t megabytes = ((int64_t(hash_mask) + 1) * int64_t(sizeof(TTEntry))) >> 20;
    return megabytes < 1 ? 1 : megabytes;
}

constexpr int64_t largest_megabytes = ((int64_t(1) << largest_hash_bits) * 12) >> 20;

// A 64-bit whole number with nothing after it.
bool read_count(const std::string& text, int64_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long long number = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0') return false;
    value = number;
    return true;
}

int64_t clamp(int64_t value, int64_t low, int64_t high) {
    return value < low ? low : value > high ? high : value;
}

// --- the position ---------------------------------------------------------------------

// Plays one move of a "position" command on the board; false when it is not a legal move
// here or the game has reached its length limit (with the reason in an info line).
bool play_text_move(const std::string& text) {
    gen_root_moves();
    const Move move = text.size() == 4 || text.size() == 5 ? find_root_move(text) : 0;
    const bool promotion_text = text.size() == 5;
    if (move == 0 || promotion_text != ((move_flags(move) & FLAG_PROMOTION) != 0)) {
        info("Illegal move in position: " + text);
        return false;
    }
    if (game_ply >= max_game_plies) {
        info("Game too long: the engine keeps at most " + std::to_string(max_game_plies) +
             " half-moves; the position stays as it was");
        return false;
    }
    if (!play_move(move)) {
        info("Illegal move in position: " + text);
        return false;
    }
    if (last_figures.game_ply == game_ply - 1 && last_figures.move == move)
        record_figures(game_ply - 1, last_figures.score, last_figures.depth, last_figures.time);
    else
        record_figures(game_ply - 1, 0, 0, 0);
    return true;
}

// Sets up a whole game from its start and moves; false as soon as something is refused,
// leaving the board wherever that happened.
bool set_up_game(const std::string& base, const words& moves) {
    if (base == "startpos") {
        set_start_position();
        start_fen.clear();
    } else if (!set_up_position(base)) {
        info("Illegal position: " + base);
        return false;
    }
    for (const std::string& text : moves)
        if (!play_text_move(text)) return false;
    gen_root_moves();
    return true;
}

// "position startpos | fen <FEN> [moves m1 m2 ...]". A game that goes on from the one on
// the board only plays its new moves; anything refused leaves the previous game whole.
void set_position(const words& command) {
    size_t moves_at = command.size();
    for (size_t i = 1; i < command.size(); i++)
        if (command[i] == "moves") {
            moves_at = i;
            break;
        }
    std::string base;
    if (command.size() >= 2 && command[1] == "startpos" && moves_at <= 2) {
        base = "startpos";
    } else if (command.size() >= 3 && command[1] == "fen" && moves_at > 2) {
        base = joined(command, 2, moves_at);
    } else {
        info("Bad position command: " + joined(command, 0, command.size()));
        return;
    }
    const words moves(command.begin() + long(std::min(moves_at + 1, command.size())),
                      command.end());

    unmake_to_root();
    const bool goes_on = base == game_base && moves.size() >= game_moves.size() &&
                         std::equal(game_moves.begin(), game_moves.end(), moves.begin());
    if (goes_on) {
        const int32_t start_ply = game_ply;
        for (size_t i = game_moves.size(); i < moves.size(); i++) {
            if (!play_text_move(moves[i])) {
                while (game_ply > start_ply) unmake_move();
                gen_root_moves();
                return;
            }
        }
    } else if (!set_up_game(base, moves)) {
        set_up_game(game_base, game_moves);
        return;
    }
    ply = 0;
    gen_root_moves();
    game_base = base;
    game_moves = moves;
}

// --- options --------------------------------------------------------------------------

void identify() {
    print_line("id name Tarkon " + engine_version);
    print_line("id author the Tarkon developers");
    print_line("option name Hash type spin default " + std::to_string(table_megabytes()) +
               " min 1 max " + std::to_string(largest_megabytes));
    print_line("option name Clear Hash type button");
    print_line("option name Ponder type check default false");
    print_line("option name OwnBook type check default true");
    print_line("option name BookFile type string default " + book_file_name);
    print_line("option name EarlyEval type spin default " + std::to_string(lazy_margin) + " min " +
               std::to_string(std::min(lazy_margin, 0)) + " max " +
               std::to_string(std::max(lazy_margin, 10000)));
    print_line("option name AspirationWindow type spin default " +
               std::to_string(aspiration_window) + " min " +
               std::to_string(std::min(aspiration_window, 1)) + " max " +
               std::to_string(std::max(aspiration_window, 10000)));
    print_line("option name Move Overhead type spin default " + std::to_string(move_overhead) +
               " min 0 max " + std::to_string(largest_move_overhead));
    print_line("option name Threads type spin default 1 min 1 max 1");
    print_line("option name UCI_AnalyseMode type check default false");
    print_line("option name MultiPV type spin default 1 min 1 max " + std::to_string(max_multi_pv));
    print_line("option name UCI_Chess960 type check default false");
    print_line(std::string("option name UCI_LimitStrength type check default ") +
               (limit_strength ? "true" : "false"));
    print_line("option name UCI_Elo type spin default " + std::to_string(strength_elo) + " min " +
               std::to_string(level_elo[0]) + " max " + std::to_string(full_strength_elo));
    print_line("option name Skill Level type spin default " + std::to_string(skill_level) +
               " min 0 max " + std::to_string(full_skill));
    print_line("option name Strength Seed type spin default " + std::to_string(strength_seed) +
               " min 0 max " + std::to_string(INT32_MAX));
    print_line("uciok");
}

bool read_check(const std::string& value, bool& flag) {
    if (value != "true" && value != "false") return false;
    flag = value == "true";
    return true;
}

bool read_spin(const std::string& value, int64_t low, int64_t high, int32_t& number) {
    int64_t read = 0;
    if (!read_count(value, read) || read < low || read > high) return false;
    number = int32_t(read);
    return true;
}

// "setoption name <id> [value <x>]"; names are matched without regard to letter case.
void set_option(const words& command) {
    size_t value_at = command.size();
    for (size_t i = 2; i < command.size(); i++)
        if (command[i] == "value") {
            value_at = i;
            break;
        }
    if (command.size() < 3 || command[1] != "name") {
        info("Bad setoption command: " + joined(command, 0, command.size()));
        return;
    }
    const std::string name = joined(command, 2, value_at);
    const std::string key = lower_case(name);
    const std::string value = joined(command, value_at + 1, command.size());
    bool good = true;
    int32_t number = 0;
    if (key == "hash") {
        good = read_spin(value, 1, largest_megabytes, number);
        if (good) {
            const uint32_t mask = hash_mask_for_megabytes(number);
            if (mask != hash_mask && !resize_tt(mask))
                info("Not enough memory for Hash " + value + "; the table keeps its size");
        }
    } else if (key == "clear hash") {
        clear_tables();
    } else if (key == "ponder") {
        good = read_check(value, uci_ponder);
    } else if (key == "ownbook") {
        good = read_check(value, uci_own_book);
        if (good && !uci_own_book) in_book = false;
    } else if (key == "bookfile") {
        book_file_name = value;
        if (uci_own_book) open_book();
    } else if (key == "earlyeval") {
        good =
            read_spin(value, std::min(lazy_margin, 0), std::max(lazy_margin, 10000), lazy_margin);
    } else if (key == "multipv") {
        int64_t lines = 0;
        good = read_count(value, lines) && set_multi_pv(lines);
    } else if (key == "aspirationwindow") {
        good = read_spin(value, std::min(aspiration_window, 1), std::max(aspiration_window, 10000),
                         aspiration_window);
    } else if (key == "move overhead") {
        good = read_spin(value, 0, largest_move_overhead, move_overhead);
    } else if (key == "threads") {
        int32_t threads = 1;
        good = read_spin(value, 1, 1, threads);
    } else if (key == "uci_analysemode") {
        good = read_check(value, uci_analyse_mode);
    } else if (key == "uci_chess960") {
        bool on = chess960;
        good = read_check(value, on);
        if (good) set_chess960(on, CASTLING_AS_ROOK_CAPTURE);
    } else if (key == "uci_limitstrength") {
        good = read_check(value, limit_strength);
    } else if (key == "uci_elo") {
        good = read_spin(value, level_elo[0], full_strength_elo, strength_elo);
    } else if (key == "skill level") {
        good = read_spin(value, 0, full_skill, skill_level);
    } else if (key == "strength seed") {
        good = read_spin(value, 0, INT32_MAX, strength_seed);
    } else {
        info("Unknown option: " + name);
        return;
    }
    if (!good) info("Bad value for " + name + ": " + value);
}

// --- the game ---------------------------------------------------------------------------

// A game the GUI decides ends without a result of the engine's: logged with "*".
void log_game() {
    if (log_enabled && game_in_log) {
        game_result = RESULT_UNKNOWN;
        write_game_record();
    }
    game_in_log = false;
}

void new_game() {
    log_game();
    game_result = GAME_RUNNING;
    start_game(false);
    if (!uci_own_book) in_book = false;
    engine_score = 0;
    learn_score = 0;
    last_figures = Figures{};
    game_base = "startpos";
    game_moves.clear();
}

// --- the search -------------------------------------------------------------------------

std::string score_text(Score score) {
    if (score > mate_range) return "mate " + std::to_string((mate_score - score + 1) / 2);
    if (score < -mate_range) return "mate -" + std::to_string((mate_score + score + 1) / 2);
    return "cp " + std::to_string(score);
}

// The info line of an iteration, or of an aspiration fail high or low; with several lines,
// one of them, numbered.
void report_iteration(const SearchReport& report) {
    const int64_t elapsed = int64_t(tick_count()) - search_start;
    std::string line = "info depth " + std::to_string(iteration_depth);
    if (report.line > 0) line += " multipv " + std::to_string(report.line);
    line += " score " + score_text(report.score);
    if (report.bound == ScoreBound::lower) line += " lowerbound";
    if (report.bound == ScoreBound::upper) line += " upperbound";
    line += " time " + std::to_string(elapsed) + " nodes " + std::to_string(node_count) + " nps " +
            std::to_string(node_count * 1000 / uint64_t(elapsed > 0 ? elapsed : 1)) + " hashfull " +
            std::to_string(tt_hashfull());
    const Move* pv = pv_table[0];
    int32_t moves = pv_length[0] > 0 ? pv_length[0] : 1;
    if (report.line > 0) {
        pv = report.pv;
        moves = report.pv_length;
    }
    if (moves > 0 && pv[0] != 0) {
        line += " pv";
        for (int i = 0; i < moves && pv[i] != 0; i++) line += " " + uci_move_text(pv[i]);
    }
    print_line(line);
}

// GUIs show the root move being searched; a search shorter than this has no need of it, and
// the line would outnumber the others.
constexpr int32_t currmove_after_ms = 1000;

// UCI shows an info line for each iteration and aspiration step, and, once the search has
// run for a while, the root move it is searching.
void uci_report(SearchEvent event, const SearchReport& report) {
    if (event == SearchEvent::iteration_done) report_iteration(report);
    if (event == SearchEvent::root_move && tick_count() - search_start >= currmove_after_ms)
        print_line("info currmove " + uci_move_text(report.move) + " currmovenumber " +
                   std::to_string(report.number));
}

// Lines that arrive while the engine thinks.
LineVerdict line_during_search(const std::string& line) {
    const words command = split(line);
    const std::string word = command.empty() ? "" : command[0];
    if (word == "isready") {
        print_line("readyok");
    } else if (word == "stop") {
        stop_received = true;
        return LineVerdict::stop;
    } else if (word == "quit") {
        quit_requested = true;
        return LineVerdict::stop;
    } else if (word == "ponderhit") {
        if (ponder_search) {
            ponder_search = false;
            until_stopped = false;
            restart_search_clock();
        }
    } else if (word == "uci" || word == "ucinewgame" || word == "position" || word == "go" ||
               word == "setoption") {
        // The GUI has moved on without "stop": the search ends with its move, and the
        // command follows.
        return LineVerdict::stop_and_queue;
    } else if (!word.empty() && word != "debug" && word != "register") {
        info("Unknown command: " + line);
    }
    return LineVerdict::answered;
}

// After an infinite or ponder search that ended by itself: the move waits for "stop" or
// "ponderhit"; other commands end the wait and are carried out after the move.
void wait_for_release() {
    for (;;) {
        const std::string line = read_line(false);
        if (is_end_of_input(line)) {
            queue_line(line);
            return;
        }
        const LineVerdict verdict = line_during_search(line);
        if (verdict == LineVerdict::stop_and_queue) queue_line(line);
        if (verdict != LineVerdict::answered || !until_stopped) return;
    }
}

// The reply the search expects after its move: the second move of its line, when legal.
Move ponder_reply(Move move) {
    if (pv_length[0] < 2 || pv_table[0][0] != move || pv_table[0][1] == 0) return 0;
    const Move reply = pv_table[0][1];
    Move found = 0;
    if (make_move(move)) {
        gen_moves();
        for (int i = list_start[ply]; i < list_end[ply] && !found; i++)
            if (move_stack[i].move == reply && is_legal(reply)) found = reply;
        unmake_move();
    }
    return found;
}

// The values of "go": which ones were given, and what they say.
struct GoValues {
    int64_t wtime = 0, btime = 0, winc = 0, binc = 0, movestogo = 0, movetime = 0;
    int64_t depth = 0, nodes = 0, mate = 0;
    bool has_wtime = false, has_btime = false, has_movetime = false;
    bool infinite = false, ponder = false;
    words searchmoves;
};

// Reads the parameters of "go" in any order; false, with an info line, on a bad one.
bool read_go(const words& command, GoValues& go_values) {
    for (size_t i = 1; i < command.size(); i++) {
        const std::string& word = command[i];
        if (word == "infinite") {
            go_values.infinite = true;
            continue;
        }
        if (word == "ponder") {
            go_values.ponder = true;
            continue;
        }
        if (word == "searchmoves") {
            while (i + 1 < command.size() && looks_like_a_move(command[i + 1]))
                go_values.searchmoves.push_back(command[++i]);
            continue;
        }
        int64_t* field = word == "wtime"       ? &go_values.wtime
                         : word == "btime"     ? &go_values.btime
                         : word == "winc"      ? &go_values.winc
                         : word == "binc"      ? &go_values.binc
                         : word == "movestogo" ? &go_values.movestogo
                         : word == "movetime"  ? &go_values.movetime
                         : word == "depth"     ? &go_values.depth
                         : word == "nodes"     ? &go_values.nodes
                         : word == "mate"      ? &go_values.mate
                                               : nullptr;
        if (!field || i + 1 >= command.size() || !read_count(command[i + 1], *field)) {
            info("Bad go parameter: " + word);
            return false;
        }
        i++;
        if (word == "wtime") go_values.has_wtime = true;
        if (word == "btime") go_values.has_btime = true;
        if (word == "movetime") go_values.has_movetime = true;
    }
    return true;
}

// Turns the values of "go" into the search's limits: the engine's own time allocation
// for clocks, exactly movetime, or no clock at all when only depth, nodes or mate bound
// the search (or nothing does: then it ends at the deepest iteration or a mate).
void fill_limits(const GoValues& go_values) {
    limits = SearchLimits{};
    const bool white = side == WHITE;
    const bool has_clock = white ? go_values.has_wtime : go_values.has_btime;
    if (go_values.has_movetime) {
        limits.exact_time = true;
        limits.time_budget = int32_t(clamp(go_values.movetime, 0, clock_limit));
    } else if (has_clock) {
        // The time the GUI and the pipe take for each move is not the engine's to spend.
        const int64_t own = (white ? go_values.wtime : go_values.btime) - move_overhead;
        const int64_t other = white ? go_values.btime : go_values.wtime;
        const int64_t inc = clamp(white ? go_values.winc : go_values.binc, 0, clock_limit);
        limits.own_time = int32_t(clamp_to_clock_limit(own / 10));
        if (white ? go_values.has_btime : go_values.has_wtime)
            opponent_time = int32_t(clamp_to_clock_limit(other / 10));
        if (go_values.movestogo > 0) {
            // A conventional control that ends movestogo moves from now.
            sudden_death = false;
            moves_per_control = int32_t(clamp(go_values.movestogo, 1, 10000)) + game_ply / 2;
            increment = 0;
        } else {
            sudden_death = true;
            moves_per_control = 0;
            increment = int32_t(inc / 1000);
        }
        const TimeAllocation allocation = allocate_time(engine_score);
        limits.time_budget = allocation.budget;
        limits.time_factor = allocation.factor;
        // The increment counts in whole seconds there; its milliseconds are added here.
        if (sudden_death && inc % 1000 != 0)
            limits.time_budget =
                int32_t(clamp_to_clock_limit(int64_t(limits.time_budget) + inc % 1000));
    } else {
        limits.exact_time = true;
        limits.time_budget = int32_t(clock_limit);
    }
    if (go_values.depth > 0) limits.max_depth = int32_t(clamp(go_values.depth, 1, 10000));
    if (go_values.nodes > 0) limits.node_limit = uint64_t(go_values.nodes);
    if (go_values.mate > 0) {
        // A mate in n moves lies 2n - 1 plies deep; the checks on the way are extended,
        // and the first iteration only looks at captures below the root, so two more.
        const int64_t plies = 2 * clamp(go_values.mate, 1, 1000) + 1;
        if (plies < limits.max_depth) limits.max_depth = int32_t(plies);
    }
    for (const std::string& text : go_values.searchmoves) {
        const Move move = find_root_move(text);
        if (move != 0 && is_legal(move) && limits.root_choice_count < max_root_choices)
            limits.root_choices[limits.root_choice_count++] = move;
    }
    // The book answers a search for a move in play. A search bounded only by depth, nodes
    // or a mate asks for the search's own result, and an analysing GUI for no book at all.
    const bool search_bounds_only =
        !has_clock && !go_values.has_movetime && !go_values.infinite && !go_values.ponder &&
        (go_values.depth > 0 || go_values.nodes > 0 || go_values.mate > 0);
    book_hook = uci_analyse_mode || search_bounds_only ? nullptr : book_probe;
    // Pondering and infinite analysis search until the GUI says otherwise.
    limits.analyze_mode = go_values.infinite || go_values.ponder;
    until_stopped = limits.analyze_mode;
    ponder_search = go_values.ponder;
    stop_received = false;
}

// Whether the search's limits let it choose the move.
bool allowed_choice(Move move) {
    const Move* begin = limits.root_choices;
    const Move* end = begin + limits.root_choice_count;
    return limits.root_choice_count == 0 || std::count(begin, end, move) > 0;
}

// "go": one search and exactly one "bestmove". False when "quit" arrived during it.
bool go(const words& command) {
    GoValues go_values;
    if (!read_go(command, go_values)) {
        // Even a refused "go" gets its move, so that the GUI is never left waiting.
        go_values = GoValues{};
        go_values.depth = 1;
    }
    unmake_to_root();
    gen_root_moves();
    fill_limits(go_values);
    // A limited level plays its moves the weaker way; analysis sees the full engine. It
    // does not ponder either: a "go ponder" makes the same search as the move would, ahead
    // of time, and answers at the ponderhit.
    const bool play_limited = strength_limited() && !uci_analyse_mode && !go_values.infinite;
    if (play_limited) limits.analyze_mode = false;
    record_colour = side;
    game_in_log = true;

    iteration_depth = 0;
    engine_score = play_limited ? think_for_move() : think();
    unmake_to_root();
    gen_root_moves();
    if (quit_requested) return false;
    if (until_stopped && !stop_received && pending_count == 0) wait_for_release();
    if (quit_requested) return false;

    Move move = best_move();
    if (!is_legal(move) || !allowed_choice(move))
        move = limits.root_choice_count > 0 ? limits.root_choices[0] : first_legal_move();
    if (move == 0) {
        print_line("bestmove 0000");
    } else {
        const Move reply = ponder_reply(move);
        last_figures = {game_ply, move, engine_score, iteration_depth,
                        (tick_count() - search_start) / 10};
        print_line("bestmove " + uci_move_text(move) +
                   (reply ? " ponder " + uci_move_text(reply) : std::string()));
    }
    // Nothing of this search's limits carries over to the next.
    limits = SearchLimits{};
    until_stopped = ponder_search = false;
    gen_root_moves();
    return true;
}

}  // namespace

std::string uci_move_text(Move move) {
    std::string text = move_to_text(move);
    if (text.size() == 5) text[4] = char(text[4] - 'A' + 'a');
    return text;
}

uint32_t hash_mask_for_megabytes(int64_t megabytes) {
    const int64_t bytes = megabytes << 20;
    for (int32_t bits = largest_hash_bits; bits > smallest_hash_bits; bits--)
        if ((int64_t(1) << bits) * int64_t(sizeof(TTEntry)) <= bytes) return (1u << bits) - 1;
    return (1u << smallest_hash_bits) - 1;
}

void uci_loop() {
    line_hook = line_during_search;
    report_hook = uci_report;
    unmake_to_root();
    if (!uci_own_book) in_book = false;
    identify();
    for (;;) {
        const std::string line = read_line(false);
        if (is_end_of_input(line)) break;
        const words command = split(line);
        if (command.empty()) continue;
        const std::string& word = command[0];
        if (word == "quit") break;
        if (word == "uci") {
            identify();
        } else if (word == "isready") {
            print_line("readyok");
        } else if (word == "ucinewgame") {
            new_game();
        } else if (word == "setoption") {
            set_option(command);
        } else if (word == "position") {
            set_position(command);
        } else if (word == "go") {
            if (!go(command)) break;
        } else if (word == "stop" || word == "ponderhit" || word == "debug" || word == "register") {
            // Nothing is searching, and nothing needs registering.
        } else {
            info("Unknown command: " + line);
        }
    }
    log_game();
}
