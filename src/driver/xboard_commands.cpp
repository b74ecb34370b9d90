#include "driver/xboard_commands.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "driver/bench.h"
#include "driver/book.h"
#include "driver/command_queue.h"
#include "driver/config.h"
#include "driver/game.h"
#include "driver/game_log.h"
#include "driver/search_setup.h"
#include "driver/version.h"
#include "driver/xboard_options.h"
#include "driver/xboard_output.h"
#include "eval/eval.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/input.h"
#include "platform/text.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "position/movegen.h"
#include "search/search.h"
#include "search/timecontrol.h"

bool fritz_mode = false;
bool think_now = false;

namespace {

// The argument of a command: the text from the second character after the keyword's
// first occurrence, the keyword being followed by one blank.
std::string argument(const std::string& line, const char* word) {
    const size_t at = line.find(word) + std::char_traits<char>::length(word) + 1;
    return at < line.size() ? line.substr(at) : std::string();
}

// Keeps the value when the text is no whole number.
void read_number(const std::string& text, int32_t& value) { convert_number(text, value); }

// A clock in centiseconds, kept within about four months either way so that charging
// the engine's thinking time to it can never overflow.
bool read_clock(const std::string& text, int32_t& clock) {
    int32_t value;
    if (!convert_number(text, value)) return false;
    clock = int32_t(clamp_to_clock_limit(value));
    return true;
}

// A game that ended while the engine was not to move has not reached the loop's top: log
// it before a new game or position replaces it.
void log_finished_game() {
    if (log_enabled && game_result > GAME_RUNNING) write_game_record();
}

void new_game() {
    log_finished_game();
    game_result = GAME_RUNNING;
    // A variant holds for one game: the GUI names it again after each "new".
    set_chess960(false, CASTLING_AS_KING_MOVE);
    start_game(fritz_mode);
    apply_book_choice();
    forget_exclusions();
    // A new game searches as deep as it likes until "sd" says otherwise.
    depth_limit = no_depth_limit;
    if (limits.analyze_mode) {
        engine_side = NO_SIDE;
    } else {
        search_interrupted = false;
        engine_side = BLACK;
    }
    if (ics_mode) print_line("*whisper Hello from Tarkon v" + engine_version + "!");
}

// "level MPS BASE INC". BASE is whole minutes, or minutes and seconds as "M:SS"; a field
// that is no number counts as 0.
void set_level(const std::string& line) {
    const std::string fields = argument(line, "level");
    const size_t first_blank = fields.find(' ');
    const size_t second_blank =
        first_blank == std::string::npos ? std::string::npos : fields.find(' ', first_blank + 1);
    auto field = [&](size_t from, size_t to) {
        if (from == std::string::npos || from > fields.size()) return std::string();
        return fields.substr(from, to == std::string::npos ? std::string::npos : to - from);
    };
    const std::string mps = field(0, first_blank);
    const std::string base =
        field(first_blank == std::string::npos ? first_blank : first_blank + 1, second_blank);
    const std::string inc = field(
        second_blank == std::string::npos ? second_blank : second_blank + 1, std::string::npos);

    int32_t moves = 0, minutes = 0, seconds = 0, inc_seconds = 0;
    convert_number(mps, moves);
    const size_t colon = base.find(':');
    if (colon == std::string::npos) {
        convert_number(base, minutes);
    } else {
        convert_number(base.substr(0, colon), minutes);
        convert_number(base.substr(colon + 1), seconds);
    }
    // Longer clocks (over two hundred days) are clamped so that the centiseconds fit.
    if (minutes < 0 || minutes > 300000) minutes = minutes < 0 ? 0 : 300000;
    if (seconds < 0 || seconds > 59) seconds = 0;

    // A clock again, instead of a fixed time per move.
    seconds_per_move = 0;
    moves_per_control = moves;
    sudden_death = moves == 0;
    capture_margin = minutes < 15 ? 300 : 100;
    limits.own_time = (minutes * 60 + seconds) * 100;
    if (sudden_death) {
        convert_number(inc, inc_seconds);
        increment = inc_seconds;
    } else {
        increment = 0;
    }
}

void result_bookkeeping(const std::string& line) {
    // A decisive result reached over the board teaches the book: a win when the engine's
    // colour won, a loss when it lost.
    if (engine_side != NO_SIDE && !contains(line, "time")) {
        const int32_t winner = contains(line, "1-0")   ? WHITE
                               : contains(line, "0-1") ? BLACK
                                                       : NO_SIDE;
        if (winner != NO_SIDE) book_learn(winner == engine_side);
    }
    if (game_result == GAME_RUNNING) {
        if (contains(line, "0-1"))
            game_result = BLACK_WON;
        else if (contains(line, "1-0"))
            game_result = WHITE_WON;
        else if (contains(line, "1/2"))
            game_result = GAME_DRAWN;
        else
            game_result = RESULT_UNKNOWN;
    }
    think_now = false;
}

// "white" and "black": the side to move changes, and with it the key. A switch that would
// leave the side not to move in check is refused.
void set_side_to_move(int32_t new_side, int32_t new_engine_side) {
    if (new_side != side) {
        side = new_side;
        xside = 1 - new_side;
        if (!position_playable()) {
            side = 1 - new_side;
            xside = new_side;
            print_line("tellusererror Illegal position");
            return;
        }
        hash_key ^= side_key;
        key_history[game_ply] = hash_key;
        drop_impossible_rights();
    }
    gen_root_moves();
    engine_side = new_engine_side;
}

void set_up_board(const std::string& line) {
    log_finished_game();
    if (!set_up_position(line.substr(line.find("setboard ") + 9))) {
        print_line("tellusererror Illegal position");
        return;
    }
    print_set_up_figures();
    forget_exclusions();
    // Analysis goes on with the new position; otherwise the engine waits to be told.
    engine_side = limits.analyze_mode ? side : NO_SIDE;
}

void show_score() { print_line("telluser " + std::to_string(evaluate(-mate_score, mate_score))); }

void try_moves() {
    gen_root_moves();
    for (int i = list_start[0]; i < list_end[0]; i++) {
        if (!make_move(move_stack[i].move)) continue;
        std::fputs("telluser ", stdout);
        print_move(move_stack[i].move);
        print_line(" " + std::to_string(evaluate(-mate_score, mate_score)));
        unmake_move();
    }
}

// The hint is the search the engine would make for a move of its own here, on its clock
// and settings, however the engine is set to think otherwise.
void hint() {
    const SearchLimits settings = limits;
    limits.analyze_mode = false;
    limits.pondering = false;
    set_move_limits(engine_score);
    think();
    limits = settings;
    unmake_to_root();
    gen_root_moves();
    if (best_move() != 0) {
        std::fputs("Hint: ", stdout);
        print_move(best_move());
        print_line("");
    }
}

// Puts a piece for the board editor on a square, taking off whatever stood there. False
// when its colour has no slot left for it.
bool edit_place(int32_t colour, int32_t type, Square square) {
    const int base = 16 * colour;
    for (int slot = 0; slot < 32; slot++) {
        if (piece_square[slot] != square) continue;
        const int32_t old = board[square];
        if (cell_type(old) == PAWN)
            pawn_material[cell_colour(old)] -= piece_value[PAWN];
        else
            material[cell_colour(old)] -= piece_value[cell_type(old)];
        piece_square[slot] = -1;
    }
    board[square] = EMPTY_CELL;

    auto first_free = [](int from, int to) {
        for (int slot = from; slot <= to; slot++)
            if (piece_square[slot] < 0) return slot;
        return -1;
    };
    int slot = -1;
    switch (type) {
        case KING:
            slot = base;
            break;
        case QUEEN:
            slot = piece_square[base + 1] < 0 ? base + 1 : first_free(base + 8, base + 15);
            break;
        case ROOK:
            slot = piece_square[base + 2] < 0   ? base + 2
                   : piece_square[base + 3] < 0 ? base + 3
                                                : first_free(base + 8, base + 15);
            break;
        case PAWN:
            slot = first_free(base + 8, base + 15);
            break;
        default:
            slot = first_free(base + 4, base + 15);
            break;
    }
    // A second king takes the slot but leaves the first on the board, which "." refuses.
    if (slot < 0) return false;
    board[square] = make_cell(colour, type);
    piece_square[slot] = square;
    if (type != PAWN && type != KING && slot % 16 >= 8) promoted[colour] = 1;
    if (type == PAWN)
        pawn_material[colour] += piece_value[PAWN];
    else
        material[colour] += piece_value[type];
    return true;
}

// The board editor: lines up to one that begins with ".". The edited position becomes a
// new game start; one the engine cannot play is refused and the old position comes back.
Next edit_mode() {
    PositionSnapshot before;
    save_position(before);
    int32_t colour = WHITE;
    bool lost_piece = false;
    for (;;) {
        const std::string line = read_line(false);
        if (is_end_of_input(line)) {
            restore_position(before);
            return Next::quit;
        }
        if (!line.empty() && line[0] == '.') break;
        if (line.empty()) continue;
        const char c = char(line[0] >= 'a' && line[0] <= 'z' ? line[0] - 'a' + 'A' : line[0]);
        if (c == '#') {
            clear_board();
            clear_tables();
        } else if (c == 'C') {
            colour ^= 1;
        } else if (const char* at = std::strchr("PNBRQK", c); at && c != '\0') {
            if (line.size() < 3 || line[1] < 'a' || line[1] > 'h' || line[2] < '1' || line[2] > '8')
                continue;
            if (!edit_place(colour, int32_t(at - "PNBRQK"),
                            square_of(line[1] - 'a' + 1, line[2] - '0')))
                lost_piece = true;
        }
    }

    rebuild_slot_of();
    castle_rights = 0;
    const int32_t wk = make_cell(WHITE, KING), wr = make_cell(WHITE, ROOK);
    const int32_t bk = make_cell(BLACK, KING), br = make_cell(BLACK, ROOK);
    if (board[E1] == wk && board[H1] == wr) castle_rights |= WHITE_SHORT;
    if (board[E1] == wk && board[A1] == wr) castle_rights |= WHITE_LONG;
    if (board[E8] == bk && board[H8] == br) castle_rights |= BLACK_SHORT;
    if (board[E8] == bk && board[A8] == br) castle_rights |= BLACK_LONG;
    if (lost_piece || !position_playable()) {
        restore_position(before);
        print_line("tellusererror Illegal position");
        return Next::go_on;
    }
    drop_impossible_rights();
    draw_offered = false;
    draw_offer_count = 0;
    // The undo stack describes the old position, so the edited one starts the game afresh.
    game_ply = 0;
    ply = 0;
    store_root_keys();
    start_fen = position_fen(false);
    clear_tables();
    return Next::go_on;
}

// The opponent's move in coordinate text, matched against the root list.
void opponent_move(const std::string& line) {
    const Move found = find_root_move(line);
    if (found && game_ply >= max_game_plies) {
        print_line("Illegal move (game too long): " + line);
        return;
    }
    if (found && play_move(found)) {
        gen_root_moves();
        if (limits.analyze_mode) engine_side = side;
        if (engine_side == side) think_now = true;
        return;
    }
    const bool move_text =
        looks_like_a_move(line) || (castling_text == CASTLING_AS_O_O && looks_like_castling(line));
    print_line((move_text ? "Illegal move: " : "Error (unknown command): ") + line);
}

// --- the rows' handlers ------------------------------------------------------------------

Next ignore(const std::string&) { return Next::go_on; }

Next start_new_game(const std::string&) {
    new_game();
    return Next::go_on;
}

// "variant fischerandom" after "new": Chess960, castling written O-O and O-O-O both ways,
// until the next "new"; the position comes with the GUI's "setboard".
Next variant(const std::string& line) {
    const std::string name = argument(line, "variant");
    if (name == "fischerandom")
        set_chess960(true, CASTLING_AS_O_O);
    else if (name == "normal")
        set_chess960(false, CASTLING_AS_KING_MOVE);
    else
        print_line("Error (unknown variant): " + line);
    gen_root_moves();
    return Next::go_on;
}

Next level(const std::string& line) {
    set_level(line);
    return Next::go_on;
}

Next quit(const std::string&) { return Next::quit; }

Next force(const std::string&) {
    engine_side = NO_SIDE;
    think_now = false;
    return Next::go_on;
}

Next protover(const std::string&) {
    announce_features();
    return Next::go_on;
}

Next easy(const std::string&) {
    ponder_enabled = false;
    return Next::go_on;
}

Next fritz(const std::string&) {
    fritz_mode = true;
    return Next::go_on;
}

Next reset(const std::string&) {
    clear_tables();
    return Next::go_on;
}

Next hard(const std::string&) {
    ponder_enabled = true;
    return Next::go_on;
}

Next white(const std::string&) {
    set_side_to_move(WHITE, BLACK);
    return Next::go_on;
}

Next result(const std::string& line) {
    result_bookkeeping(line);
    return Next::go_on;
}

Next draw(const std::string&) {
    draw_offered = true;
    return Next::go_on;
}

Next black(const std::string&) {
    set_side_to_move(BLACK, WHITE);
    return Next::go_on;
}

Next run_bench(const std::string& line) {
    int32_t depth = 1;
    read_number(argument(line, "bench"), depth);
    engine_side = NO_SIDE;
    // The benchmark searches to its own limits, never as an endless analysis.
    limits.analyze_mode = false;
    bench(depth < 1 ? 1 : depth);
    return quit_requested ? Next::quit : Next::go_on;
}

Next setboard(const std::string& line) {
    set_up_board(line);
    return Next::go_on;
}

Next name(const std::string& line) {
    opponent_name = argument(line, "name");
    return Next::go_on;
}

Next otim(const std::string& line) {
    read_clock(argument(line, "otim"), opponent_time);
    return Next::go_on;
}

Next set_time(const std::string& line) {
    if (read_clock(argument(line, "time"), limits.own_time)) opponent_time = limits.own_time;
    return Next::go_on;
}

Next go(const std::string&) {
    engine_side = side;
    think_now = true;
    return Next::go_on;
}

Next phash(const std::string&) {
    print_line(std::to_string(compute_hash_key()));
    return Next::go_on;
}

Next score(const std::string&) {
    show_score();
    return Next::go_on;
}

Next try_all(const std::string&) {
    try_moves();
    return Next::go_on;
}

Next give_hint(const std::string&) {
    hint();
    return quit_requested ? Next::quit : Next::go_on;
}

Next undo(const std::string&) {
    if (game_ply > 0) {
        take_back_move();
        gen_root_moves();
        if (limits.analyze_mode) engine_side = side;
    }
    return Next::go_on;
}

Next remove_two(const std::string&) {
    if (game_ply >= 2) {
        take_back_move();
        take_back_move();
        gen_root_moves();
    }
    return Next::go_on;
}

Next edit(const std::string&) {
    const Next next = edit_mode();
    forget_exclusions();
    gen_root_moves();
    return next;
}

Next exit_analysis(const std::string&) {
    limits.analyze_mode = false;
    gen_root_moves();
    engine_side = NO_SIDE;
    think_now = false;
    return Next::go_on;
}

Next analyze(const std::string&) {
    limits.analyze_mode = true;
    engine_side = side;
    think_now = true;
    return Next::go_on;
}

Next ping(const std::string& line) {
    print_line("pong" + line.substr(line.find("ping") + 4));
    return Next::go_on;
}

Next book_moves(const std::string&) {
    if (!book_listing()) print_line(" Out of book");
    print_line("");
    return Next::go_on;
}

// A whole number of at least 1 and at most high from the command's argument, or an error
// line for the command.
bool read_count(const std::string& line, const char* word, const char* what, int32_t high,
                int32_t& count) {
    int32_t value = 0;
    if (!convert_number(argument(line, word), value) || value < 1) {
        print_line("Error (not a number of " + std::string(what) + "): " + line);
        return false;
    }
    count = value < high ? value : high;
    return true;
}

Next move_time(const std::string& line) {
    // Long enough for any game, short enough that milliseconds fit in the budget.
    read_count(line, "st", "seconds", 1000000, seconds_per_move);
    return Next::go_on;
}

Next depth(const std::string& line) {
    read_count(line, "sd", "plies", no_depth_limit, depth_limit);
    return Next::go_on;
}

// The engine keeps time by the clock only: "nps" is refused as the protocol asks, so that
// the GUI knows its clocks and the engine's still agree (the features say nps=0 too).
Next refuse_nps(const std::string& line) {
    print_line("Error (unknown command): " + line);
    return Next::go_on;
}

Next memory(const std::string& line) {
    set_memory(line);
    return Next::go_on;
}

Next option(const std::string& line) {
    set_xboard_option(line);
    return Next::go_on;
}

// "exclude MOVE", "include MOVE", "exclude all", "include all".
Next exclusion(const std::string& line) {
    const bool exclude = line.compare(0, 7, "exclude") == 0;
    const std::string what = argument(line, exclude ? "exclude" : "include");
    if (what == "all")
        exclude_all(exclude);
    else if (!exclude_move(find_root_move(what), exclude))
        print_line("Error (not a legal move): " + line);
    return Next::go_on;
}

bool in_fritz_mode() { return fritz_mode; }
bool analysing() { return limits.analyze_mode; }

}  // namespace

// clang-format off
const XboardCommand xboard_commands[] = {  // the first row that matches and applies wins
    // Lines with nothing to do.
    {"",           Match::exact,    nullptr,       ignore,         DuringSearch::waits},
    {".",          Match::exact,    nullptr,       ignore,         DuringSearch::status},
    {"xboard",     Match::exact,    nullptr,       ignore,         DuringSearch::waits},
    {"post",       Match::exact,    nullptr,       ignore,         DuringSearch::waits},
    {"nopost",     Match::exact,    nullptr,       ignore,         DuringSearch::waits},
    {"random",     Match::exact,    nullptr,       ignore,         DuringSearch::waits},
    {"accepted",   Match::anywhere, nullptr,       ignore,         DuringSearch::waits},
    // The protocol's commands beyond the basic ones. Read as words, before the keyword
    // tests, so that a file name or move in their arguments is not taken for a command;
    // during analysis the settings restart it, so that it follows them.
    {"st",         Match::command,  nullptr,       move_time,      DuringSearch::ends_analysis},
    {"sd",         Match::command,  nullptr,       depth,          DuringSearch::ends_analysis},
    {"nps",        Match::command,  nullptr,       refuse_nps,     DuringSearch::waits},
    {"memory",     Match::command,  nullptr,       memory,         DuringSearch::ends_analysis},
    {"option",     Match::command,  nullptr,       option,         DuringSearch::ends_analysis},
    {"exclude",    Match::command,  nullptr,       exclusion,      DuringSearch::ends_analysis},
    {"include",    Match::command,  nullptr,       exclusion,      DuringSearch::ends_analysis},
    {"variant",    Match::command,  nullptr,       variant,        DuringSearch::ends_analysis},
    // One search thread is all the engine has.
    {"cores",      Match::command,  nullptr,       ignore,         DuringSearch::waits},
    // "?" only means something while the engine thinks.
    {"?",          Match::exact,    nullptr,       nullptr,        DuringSearch::move_now},
    {"new",        Match::anywhere, nullptr,       start_new_game, DuringSearch::ends_search},
    {"level",      Match::anywhere, nullptr,       level,          DuringSearch::waits},
    {"quit",       Match::anywhere, nullptr,       quit,           DuringSearch::quits},
    {"force",      Match::anywhere, nullptr,       force,          DuringSearch::waits},
    {"protover 2", Match::anywhere, nullptr,       protover,       DuringSearch::waits},
    {"easy",       Match::anywhere, nullptr,       easy,           DuringSearch::waits},
    {"fritz",      Match::anywhere, nullptr,       fritz,          DuringSearch::waits},
    {"reset",      Match::anywhere, in_fritz_mode, reset,          DuringSearch::waits},
    {"hard",       Match::anywhere, nullptr,       hard,           DuringSearch::waits},
    {"white",      Match::anywhere, nullptr,       white,          DuringSearch::waits},
    {"result",     Match::anywhere, nullptr,       result,         DuringSearch::ends_search},
    {"draw",       Match::anywhere, nullptr,       draw,           DuringSearch::offers_draw},
    {"black",      Match::anywhere, nullptr,       black,          DuringSearch::waits},
    {"bench",      Match::anywhere, nullptr,       run_bench,      DuringSearch::ends_analysis},
    {"setboard ",  Match::anywhere, nullptr,       setboard,       DuringSearch::ends_analysis},
    {"name",       Match::anywhere, nullptr,       name,           DuringSearch::waits},
    {"otim",       Match::anywhere, nullptr,       otim,           DuringSearch::waits},
    {"time",       Match::anywhere, nullptr,       set_time,       DuringSearch::waits},
    {"go",         Match::exact,    nullptr,       go,             DuringSearch::waits},
    {"phash",      Match::exact,    nullptr,       phash,          DuringSearch::waits},
    {"score",      Match::exact,    nullptr,       score,          DuringSearch::waits},
    {"try",        Match::exact,    nullptr,       try_all,        DuringSearch::waits},
    {"hint",       Match::anywhere, nullptr,       give_hint,      DuringSearch::waits},
    {"undo",       Match::anywhere, nullptr,       undo,           DuringSearch::ends_analysis},
    {"remove",     Match::anywhere, nullptr,       remove_two,     DuringSearch::waits},
    {"edit",       Match::anywhere, nullptr,       edit,           DuringSearch::ends_analysis},
    {"exit",       Match::anywhere, analysing,     exit_analysis,  DuringSearch::ends_analysis},
    {"analyze",    Match::anywhere, nullptr,       analyze,        DuringSearch::waits},
    {"ping",       Match::anywhere, nullptr,       ping,           DuringSearch::ends_analysis},
    {"bk",         Match::exact,    nullptr,       book_moves,     DuringSearch::ends_analysis},
};
// clang-format on
const int xboard_command_count = int(sizeof xboard_commands / sizeof xboard_commands[0]);

bool matches(const XboardCommand& command, const std::string& line) {
    switch (command.match) {
        case Match::exact:
            return line == command.word;
        case Match::command: {
            const size_t length = std::char_traits<char>::length(command.word);
            return line.compare(0, length, command.word) == 0 &&
                   (line.size() == length || line[length] == ' ');
        }
        case Match::anywhere:
            break;
    }
    return contains(line, command.word);
}

bool during_search_is(DuringSearch kind, const std::string& line) {
    for (int i = 0; i < xboard_command_count; i++)
        if (xboard_commands[i].during == kind && matches(xboard_commands[i], line)) return true;
    return false;
}

Next read_move(const std::string& line) {
    opponent_move(line);
    return Next::go_on;
}
