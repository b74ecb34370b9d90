#include "driver/command_loop.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "driver/bench.h"
#include "driver/book.h"
#include "driver/command_queue.h"
#include "driver/config.h"
#include "driver/engine_turn.h"
#include "driver/game.h"
#include "driver/game_log.h"
#include "driver/search_input.h"
#include "driver/uci.h"
#include "driver/version.h"
#include "driver/xboard_output.h"
#include "eval/eval.h"
#include "eval/pawn_hash.h"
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
#include "search/tt.h"

bool fritz_mode = false;

namespace {

// What the command just read asks of the loop.
enum class Next { go_on, quit, uci };

bool think_now = false;  // the engine may take its turn once no command is queued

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
    start_game(fritz_mode);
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

void hint() {
    think();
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
    print_line((looks_like_a_move(line) ? "Illegal move: " : "Error (unknown command): ") + line);
}

bool first_command = true;  // no command has been read yet: "uci" may still choose UCI

// One command line, by the first test of the command table that it passes.
Next interpret(const std::string& line) {
    if (is_end_of_input(line)) return Next::quit;
    if (first_command && !line.empty()) {
        first_command = false;
        if (line == "uci") return Next::uci;
    }
    if (line.empty() || line == "." || line == "xboard" || line == "post" || line == "nopost" ||
        line == "random" || contains(line, "accepted")) {
        return Next::go_on;
    }
    if (contains(line, "new")) {
        new_game();
    } else if (contains(line, "level")) {
        set_level(line);
    } else if (contains(line, "quit")) {
        return Next::quit;
    } else if (contains(line, "force")) {
        engine_side = NO_SIDE;
        think_now = false;
    } else if (contains(line, "protover 2")) {
        print_line("feature analyze=1 setboard=1 ping=1 name=1 done=1");
    } else if (contains(line, "easy")) {
        ponder_enabled = false;
    } else if (contains(line, "fritz")) {
        fritz_mode = true;
    } else if (fritz_mode && contains(line, "reset")) {
        clear_tables();
    } else if (contains(line, "hard")) {
        ponder_enabled = true;
    } else if (contains(line, "white")) {
        set_side_to_move(WHITE, BLACK);
    } else if (contains(line, "result")) {
        result_bookkeeping(line);
    } else if (contains(line, "draw")) {
        draw_offered = true;
    } else if (contains(line, "black")) {
        set_side_to_move(BLACK, WHITE);
    } else if (contains(line, "bench")) {
        int32_t depth = 1;
        read_number(argument(line, "bench"), depth);
        engine_side = NO_SIDE;
        // The benchmark searches to its own limits, never as an endless analysis.
        limits.analyze_mode = false;
        bench(depth < 1 ? 1 : depth);
        if (quit_requested) return Next::quit;
    } else if (contains(line, "setboard ")) {
        set_up_board(line);
    } else if (contains(line, "name")) {
        opponent_name = argument(line, "name");
    } else if (contains(line, "otim")) {
        read_clock(argument(line, "otim"), opponent_time);
    } else if (contains(line, "time")) {
        if (read_clock(argument(line, "time"), limits.own_time)) opponent_time = limits.own_time;
    } else if (line == "go") {
        engine_side = side;
        think_now = true;
    } else if (line == "phash") {
        print_line(std::to_string(compute_hash_key()));
    } else if (line == "score") {
        show_score();
    } else if (line == "try") {
        try_moves();
    } else if (contains(line, "hint")) {
        hint();
        if (quit_requested) return Next::quit;
    } else if (contains(line, "undo")) {
        if (game_ply > 0) {
            take_back_move();
            gen_root_moves();
            if (limits.analyze_mode) engine_side = side;
        }
    } else if (contains(line, "remove")) {
        if (game_ply >= 2) {
            take_back_move();
            take_back_move();
            gen_root_moves();
        }
    } else if (contains(line, "edit")) {
        const Next next = edit_mode();
        gen_root_moves();
        return next;
    } else if (limits.analyze_mode && contains(line, "exit")) {
        limits.analyze_mode = false;
        gen_root_moves();
        engine_side = NO_SIDE;
        think_now = false;
    } else if (contains(line, "analyze")) {
        limits.analyze_mode = true;
        engine_side = side;
        think_now = true;
    } else if (contains(line, "ping")) {
        print_line("pong" + line.substr(line.find("ping") + 4));
    } else if (line == "bk") {
        if (!book_listing()) print_line(" Out of book");
        print_line("");
    } else {
        opponent_move(line);
    }
    return Next::go_on;
}

// Reads and carries out commands until the engine may think, or the conversation ends.
Next read_commands() {
    do {
        think_now = side == engine_side;
        // A line already waiting is looked at before the queue is served: "result" and
        // "force" must stop the engine from thinking at once. While the queue is full the
        // line stays in the input buffer, so nothing is lost or reordered.
        if (input_waiting() && pending_count < pending_capacity) {
            const std::string line = read_line(true);
            // The end of input waits its turn behind the lines already queued, which are
            // answered first; "quit" ends the conversation at once.
            if (line == "quit") return Next::quit;
            if (contains(line, "result") || line == "force") think_now = false;
            queue_line(line);
        }
        const Next next = interpret(read_line(false));
        if (next != Next::go_on) return next;
    } while (!think_now || pending_count > 0);
    return Next::go_on;
}

}  // namespace

void command_loop() {
    install_search_hooks();
    input_waiting();
    print_line("");
    limits = SearchLimits{};
    opponent_name.clear();
    start_game(false);
    search_interrupted = false;
    engine_side = BLACK;
    engine_score = 0;
    learn_score = 0;
    ponder_enabled = false;
    game_result = GAME_RUNNING;

    for (;;) {
        if (log_enabled && game_result > GAME_RUNNING) write_game_record();
        // A GUI that went away cannot see the engine's moves: stop playing, keep reading.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) engine_side = NO_SIDE;
        if (!input_waiting() && pending_count == 0 && side == engine_side) {
            const TurnResult turn = engine_turn();
            if (turn == TurnResult::game_ended) continue;
            if (turn == TurnResult::quit) return;
        }
        const Next next = read_commands();
        if (next == Next::uci) {
            uci_loop();
            return;
        }
        if (next == Next::quit) break;
    }
    if (log_enabled && game_result >= GAME_RUNNING) write_game_record();
}
