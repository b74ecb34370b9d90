// The protocol fuzzer: drives the engine binary (the sanitizer build) through pipes with
// seeded random command streams, in bursts, and keeps its own model of the game from the
// commands it sent and the moves the engine played. After every burst it asks for a pong
// and checks that the engine answered, played only on its turn and only legal moves, made
// only true claims, kept the position the model expects (through "phash") and tripped no
// sanitizer; every session ends with "quit" or the end of input and must end cleanly.
//
//   tarkon-protocol-fuzz [--seed N] [--seconds S] [--sessions N] [--out DIR] [--verbose]
// Exit status 0 when nothing was found. Each finding is reported with the session's seed,
// and the session's whole input, output and standard error are written to DIR.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "driver/book.h"
#include "fuzz/position_check.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "position/movegen.h"
#include "support/engine_process.h"
#include "support/position_support.h"

namespace {

constexpr int32_t NONE = 6;  // the engine plays neither colour
const char* const start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// ---------------------------------------------------------------------------------------
// The model: the game as the engine must see it, rebuilt from the set-up and the events
// since (moves, and side switches by "white" and "black") on the engine's own position code.

struct Event {
    bool is_move;  // a move; otherwise a switch of the side to move
    std::string move_text;
    int32_t new_side;
};

struct Model {
    std::string root_fen;
    std::vector<Event> events;
    int32_t engine_side = BLACK;
    bool analyzing = false;
    bool draw_offered = false;  // our offer, not yet answered by an engine turn
    bool clocks_sane = false;   // own clock and increment keep the next search short
    bool searched = false;      // an engine turn has set a short search time (for "hint")
};

Model model;

// Plays a move given as coordinate text on the current position; false if not legal.
bool play_text(const std::string& text) {
    Move moves[max_moves_per_ply];
    gen_root_moves();
    const int count = legal_moves(moves, max_moves_per_ply);
    for (int i = 0; i < count; i++)
        if (move_to_text(moves[i]) == text) {
            make_move(moves[i]);
            gen_root_moves();
            return true;
        }
    return false;
}

// The side switch as the command loop makes it; false (nothing changed) when refused.
bool switch_side(int32_t new_side) {
    if (new_side == side) return true;
    side = new_side;
    xside = 1 - new_side;
    if (!position_playable()) {
        side = 1 - new_side;
        xside = new_side;
        return false;
    }
    hash_key ^= side_key;
    key_history[game_ply] = hash_key;
    drop_impossible_rights();
    return true;
}

void rebuild() {
    if (!load_position(model.root_fen)) {
        std::fprintf(stderr, "model: cannot load %s\n", model.root_fen.c_str());
        std::abort();
    }
    for (const Event& event : model.events) {
        const bool ok = event.is_move ? play_text(event.move_text) : switch_side(event.new_side);
        if (!ok) {
            std::fprintf(stderr, "model: cannot replay an event\n");
            std::abort();
        }
    }
    gen_root_moves();
}

void set_root(const std::string& fen) {
    model.root_fen = fen;
    model.events.clear();
    rebuild();
}

int move_events() {
    int count = 0;
    for (const Event& event : model.events) count += event.is_move;
    return count;
}

// Takes back the last move: the position before it, whatever switches followed it.
void take_back() {
    while (!model.events.empty() && !model.events.back().is_move) model.events.pop_back();
    if (!model.events.empty()) model.events.pop_back();
    rebuild();
}

bool in_check() { return attacked(xside, piece_square[16 * side]); }

int legal_count() {
    Move moves[max_moves_per_ply];
    gen_root_moves();
    return legal_moves(moves, max_moves_per_ply);
}

bool engine_to_move() { return !model.analyzing && model.engine_side == side; }

// ---------------------------------------------------------------------------------------
// Random text.

std::mt19937_64 rng;

int pick(int n) { return int(rng() % uint64_t(n)); }
bool chance(int percent) { return pick(100) < percent; }

// Words that make a line a command somewhere in the loop or in the search's input poll.
const char* const command_words[] = {
    "new",  "level", "quit",     "force", "white", "result",  "draw", "black",    "bench",
    "hint", "undo",  "remove",   "edit",  "exit",  "analyze", "ping", "setboard", "time",
    "otim", "go",    "protover", "?",     "phash", "score",   "try",  "bk",
};

bool has_command_word(const std::string& text) {
    for (const char* word : command_words)
        if (text.find(word) != std::string::npos) return true;
    return false;
}

// True when the engine could read the text as one of the legal moves (the squares of its
// first four characters).
bool could_be_a_move(const std::string& text) {
    if (text.size() < 4) return false;
    Move moves[max_moves_per_ply];
    gen_root_moves();
    const int count = legal_moves(moves, max_moves_per_ply);
    for (int i = 0; i < count; i++)
        if (move_to_text(moves[i]).compare(0, 4, text, 0, 4) == 0) return true;
    return false;
}

std::string random_bytes(size_t length, bool printable) {
    std::string text;
    for (size_t i = 0; i < length; i++) {
        char c = printable ? char(' ' + pick(95)) : char(1 + pick(255));
        if (c == '\n') c = ' ';
        text += c;
    }
    return text;
}

// A line that is no command and no move: binary, huge, blank, or odd words.
std::string garbage_line() {
    for (;;) {
        std::string line;
        switch (pick(7)) {
            case 0:
                line = random_bytes(1 + pick(60), false);
                break;
            case 1:
                line = random_bytes(50000 + pick(500000), true);
                break;
            case 2:
                line = std::string(size_t(pick(300)), chance(50) ? ' ' : '\t');
                break;
            case 3:
                line = random_bytes(1 + pick(20), true) + "\r";
                break;
            case 4:
                line = std::string(1, '\0') + random_bytes(size_t(pick(10)), true);
                break;
            case 5:
                line = random_bytes(2000000 + pick(1000000), false);
                break;
            default: {
                const char* words[] = {"computer",      "accepted usermove",
                                       "rejected ping", "random",
                                       "post",          "nopost",
                                       "xboard",        "easy",
                                       "hard",          "usermove e2e4",
                                       "ics -",         "rating 2000 1800",
                                       "name \xff\xfe", "variant normal",
                                       "sdx 4",         "."};
                line = words[pick(int(sizeof words / sizeof words[0]))];
            }
        }
        // The engine drops carriage returns before it looks at a line.
        std::string seen = line;
        std::erase(seen, '\r');
        if (seen == "?" || has_command_word(seen) || could_be_a_move(seen)) continue;
        return line;
    }
}

std::string square_name(int file, int rank) {
    return std::string(1, char('a' + file)) + char('1' + rank);
}

// A playable position near the current one (a few random legal moves on), as FEN.
std::string nearby_fen() {
    PositionSnapshot saved;
    save_position(saved);
    const int saved_game_ply = game_ply;
    const int steps = pick(12);
    for (int i = 0; i < steps; i++) {
        Move moves[max_moves_per_ply];
        gen_root_moves();
        const int count = legal_moves(moves, max_moves_per_ply);
        if (count == 0) break;
        make_move(moves[pick(count)]);
    }
    const std::string fen = fen_of_position();
    while (game_ply > saved_game_ply) unmake_move();
    restore_position(saved);
    rebuild();
    return fen;
}

std::string valid_fen() {
    if (chance(30)) return sample_fens[pick(sample_fen_count)];
    return nearby_fen();
}

// A position line with a fault worked in, or noise; the model decides whether it loads.
std::string broken_fen() {
    for (;;) {
        std::string fen = valid_fen();
        const int edits = 1 + pick(4);
        for (int i = 0; i < edits && !fen.empty(); i++) {
            const size_t at = size_t(pick(int(fen.size())));
            const char pieces[] = "pnbrqkPNBRQK12345678/ wb-KQkqaceh09x";
            switch (pick(8)) {
                case 0:
                    fen.erase(at, 1);
                    break;
                case 1:
                    fen.insert(at, 1, pieces[pick(int(sizeof pieces) - 1)]);
                    break;
                case 2:
                    fen[at] = pieces[pick(int(sizeof pieces) - 1)];
                    break;
                case 3:
                    fen.resize(at);
                    break;
                case 4:
                    fen += " 99999999999 -2147483649";
                    break;
                case 5:
                    fen += " bm Qxh7+ e4 O-O-O; am Nf3; id \"x\"; c0 \"" + random_bytes(20, true);
                    break;
                case 6:
                    fen.insert(at, random_bytes(1 + size_t(pick(8)), false));
                    break;
                default:
                    fen = "8/8/8/8/8/8/8/8/8 w - - 0 1";
            }
        }
        std::erase(fen, '\r');
        if (!has_command_word(fen)) return fen;
    }
}

// ---------------------------------------------------------------------------------------
// The engine and the checks.

struct Burst {
    std::string text;                     // lines sent
    std::vector<std::string> legal_sent;  // moves sent that the model found legal
    int refusals = 0;                     // "tellusererror Illegal position" lines expected
    bool check_hash = true;               // end with phash and compare
    bool turn = false;                    // the engine is to move once the burst is read
    bool undo_fork = false;   // the undo came after a side switch: either outcome is fine
    Model fork_model;         // the model as it was before that undo
    bool after_move = false;  // only the claims that follow the engine's move may come
};

struct Session {
    engine_process engine;
    size_t cursor = 0;      // output read so far
    std::string input;      // everything sent, for the report
    int ping = 1000000000;  // above the numbers of the pings inside bursts
    bool alive = true;
    std::vector<std::string> findings;
};

struct Totals {
    long sessions = 0, bursts = 0, lines = 0, engine_moves = 0, findings = 0;
};

Totals totals;
std::string out_dir = "protocol-findings";
bool verbose = false;

void send(Session& session, const std::string& text) {
    session.input += text;
    send_input(session.engine, text);
}

bool sanitizer_report(const std::string& err) {
    return err.find("Sanitizer") != std::string::npos ||
           err.find("runtime error:") != std::string::npos;
}

void finding(Session& session, const std::string& what) {
    if (verbose) std::fprintf(stderr, "finding: %s\n", what.c_str());
    session.findings.push_back(what);
    session.alive = false;
}

// The next whole output line, waiting up to the deadline; false when none came.
bool next_line(Session& session, std::string& line,
               std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const size_t end = session.engine.out.find('\n', session.cursor);
        if (end != std::string::npos) {
            line = session.engine.out.substr(session.cursor, end - session.cursor);
            session.cursor = end + 1;
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return false;
        const size_t before = session.engine.out.size();
        if (!wait_for_output(session.engine, "\n", int(left), before) &&
            session.engine.out.size() == before)
            return false;
    }
}

int repetitions() {
    int count = 0;
    for (int i = game_ply - 2; i >= game_ply - fifty && i >= 0; i -= 2)
        if (key_history[i] == hash_key) count++;
    return count;
}

bool starts_with(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool is_claim(const std::string& line) {
    return starts_with(line, "1-0 {") || starts_with(line, "0-1 {") ||
           starts_with(line, "1/2-1/2 {");
}

// Whether a result line is true of the model's position.
bool claim_holds(const std::string& line, bool after_move) {
    const int legal = legal_count();
    if (line.find("{Tarkon resigns}") != std::string::npos) return !after_move;
    if (line.find("{Tarkon mates}") != std::string::npos) return legal == 0 && in_check();
    if (line.find("{Stalemate}") != std::string::npos) return legal == 0 && !in_check();
    if (line.find("{Draw by 50 moves rule}") != std::string::npos) return fifty >= 100;
    if (line.find("{Repetition}") != std::string::npos) return repetitions() >= 2;
    if (line.find("{Insufficient material}") != std::string::npos)
        return pawn_material[WHITE] == 0 && pawn_material[BLACK] == 0 &&
               material[WHITE] + material[BLACK] <= piece_value[BISHOP];
    if (line.find("{Draw by agreement}") != std::string::npos)
        return !after_move && model.draw_offered;
    return false;
}

// Reads the answer to a burst: everything up to its pong and, when the engine is to move,
// its move or claim. Checks each line against the model and advances the model.
void read_answer(Session& session, Burst& burst, int pong, bool expect_hash) {
    using clock = std::chrono::steady_clock;
    const std::string pong_line = "pong " + std::to_string(pong);
    bool ponged = false, moved = false, hash_seen = false;
    uint32_t engine_key = 0;
    int refusals = 0;
    auto deadline = clock::now() + std::chrono::seconds(30);
    std::string line;
    while (!ponged || (burst.turn && !moved)) {
        if (!next_line(session, line, deadline)) {
            finding(session, ponged ? "the engine did not move on its turn"
                                    : "no " + pong_line + " within the time limit");
            return;
        }
        if (line == pong_line) {
            ponged = true;
            continue;
        }
        if (starts_with(line, "move ")) {
            const std::string text = line.substr(5);
            if (!burst.turn || moved) {
                finding(session, "moved when not its turn: " + line);
                return;
            }
            if (!play_text(text)) {
                finding(session, "illegal move " + text + " in " + fen_of_position());
                return;
            }
            model.events.push_back({true, text, 0});
            model.draw_offered = false;
            model.searched = true;
            moved = true;
            totals.engine_moves++;
            continue;
        }
        if (is_claim(line)) {
            const bool after_move = moved || burst.after_move;
            if (!burst.turn && !burst.after_move) {
                finding(session, "a claim when not its turn: " + line);
                return;
            }
            if (!claim_holds(line, after_move)) {
                finding(session, "false claim \"" + line + "\" in " + fen_of_position());
                return;
            }
            model.engine_side = NONE;
            model.searched = true;
            moved = true;
            continue;
        }
        if (starts_with(line, "Illegal move: ")) {
            for (const std::string& sent : burst.legal_sent)
                if (line.substr(14) == sent) {
                    finding(session, "a legal move was refused: " + line);
                    return;
                }
            continue;
        }
        if (line == "tellusererror Illegal position") {
            refusals++;
            continue;
        }
        // The burst's own phash comes last, after any the burst itself asked for.
        if (expect_hash && !line.empty() &&
            line.find_first_not_of("0123456789") == std::string::npos) {
            hash_seen = true;
            engine_key = uint32_t(std::stoul(line));
        }
    }
    if (expect_hash && hash_seen) {
        if (burst.undo_fork && engine_key != compute_hash_key()) {
            // The engine refused the undo: the model goes back to before it.
            model = burst.fork_model;
            rebuild();
        }
        if (engine_key != compute_hash_key()) {
            finding(session,
                    "the engine's position differs from the model's: " + fen_of_position());
            return;
        }
    }
    if (expect_hash && !hash_seen && session.alive) finding(session, "no answer to phash");
    if (refusals != burst.refusals && session.alive)
        finding(session, "expected " + std::to_string(burst.refusals) + " refused set-ups, saw " +
                             std::to_string(refusals));
}

// ---------------------------------------------------------------------------------------
// Building bursts.

void add(Burst& burst, const std::string& line) {
    burst.text += line;
    burst.text += '\n';
    totals.lines++;
}

// Sane clocks before anything that may start the engine's search: the GUI's clock lines.
void clocks_before_turn(Burst& burst) {
    if (model.clocks_sane && chance(50)) return;
    if (!model.clocks_sane || chance(20))
        add(burst, chance(50) ? "level 0 0:30 0" : "level 40 0:30 0");
    const int choices[] = {-1000000000, -50, 0, 1, 30, 100, 200, 300, 400, 500};
    const int centiseconds = choices[pick(int(sizeof choices / sizeof choices[0]))];
    add(burst, "time " + std::to_string(centiseconds));
    add(burst, "otim " + std::to_string(choices[pick(int(sizeof choices / sizeof choices[0]))]));
    model.clocks_sane = true;
}

void opponent_move(Burst& burst) {
    Move moves[max_moves_per_ply];
    gen_root_moves();
    const int count = legal_moves(moves, max_moves_per_ply);
    if (count == 0) return;
    if (!model.analyzing) clocks_before_turn(burst);
    const std::string canonical = move_to_text(moves[pick(count)]);
    std::string text = canonical;
    if (text.size() == 5 && chance(50)) text[4] = char(std::tolower(text[4]));
    add(burst, text);
    play_text(canonical);
    model.events.push_back({true, canonical, 0});
    burst.legal_sent.push_back(text);
    if (model.analyzing) model.engine_side = side;
}

void illegal_move(Burst& burst) {
    for (int tries = 0; tries < 20; tries++) {
        std::string text = square_name(pick(8), pick(8)) + square_name(pick(8), pick(8));
        if (chance(20)) text += "qrbnkx"[pick(6)];
        if (!could_be_a_move(text)) {
            add(burst, text);
            return;
        }
    }
}

void undo_like(Burst& burst, bool remove) {
    const int moves = move_events();
    if (remove ? moves < 2 : moves < 1) {
        add(burst, remove ? "remove" : "undo");
        return;
    }
    // After a side switch the engine may give back the position or refuse the undo; it
    // does so in force mode, and the phash at the end of the burst tells which it did.
    bool switched = false;
    for (const Event& event : model.events) switched |= !event.is_move;
    if (switched && !model.analyzing) {
        add(burst, "force");
        model.engine_side = NONE;
        burst.undo_fork = true;
        burst.fork_model = model;
    } else if (!model.analyzing) {
        clocks_before_turn(burst);
    }
    add(burst, remove ? "remove" : "undo");
    take_back();
    if (remove) take_back();
    if (model.analyzing) model.engine_side = side;
}

void side_command(Burst& burst, int32_t new_side) {
    clocks_before_turn(burst);
    add(burst, new_side == WHITE ? "white" : "black");
    if (new_side != side) {
        if (!switch_side(new_side)) {
            burst.refusals++;
            return;
        }
        model.events.push_back({false, "", new_side});
    }
    gen_root_moves();
    model.engine_side = 1 - new_side;
}

void setboard(Burst& burst, bool broken) {
    const std::string fen = broken ? broken_fen() : valid_fen();
    add(burst, "setboard " + fen);
    PositionSnapshot saved;
    save_position(saved);
    if (load_position(fen)) {
        set_root(fen);
        model.engine_side = NONE;
    } else {
        rebuild();
        burst.refusals++;
    }
}

// An edit block: clear the board (mostly), place pieces by colour, odd lines between.
void edit_block(Burst& burst) {
    char grid[8][8];
    for (int rank = 0; rank < 8; rank++)
        for (int file = 0; file < 8; file++) {
            const int32_t cell = board[square_of(file + 1, rank + 1)];
            char c = 0;
            if (cell != EMPTY_CELL) {
                c = piece_letters[cell_type(cell)];
                if (cell_colour(cell) == BLACK) c = char(std::tolower(c));
            }
            grid[rank][file] = c;
        }
    add(burst, "edit");
    const bool clear = !chance(10);
    if (clear) {
        add(burst, "#");
        std::memset(grid, 0, sizeof grid);
        bool used[8][8] = {};
        for (int colour = 0; colour < 2; colour++) {
            if (colour == 1) add(burst, chance(50) ? "c" : "C");
            // One king (now and then none or two), then at most the pieces of a full army.
            const int kings = chance(90) ? 1 : pick(3);
            const int others = pick(15);
            for (int i = 0; i < kings + others; i++) {
                const char letter = i < kings ? 'K' : "QRRBBNNPPPPPPPP"[i - kings];
                // Each piece on a square of its own: the editor keeps track of slots, and a
                // king overwritten after a second one was placed leaves a board it refuses.
                int file, rank;
                do file = pick(8), rank = pick(8);
                while (used[rank][file]);
                used[rank][file] = true;
                std::string line = std::string(1, letter) + square_name(file, rank);
                if (chance(20)) line[0] = char(std::tolower(line[0]));
                add(burst, line);
                grid[rank][file] = colour == WHITE ? letter : char(std::tolower(letter));
                if (chance(15)) {
                    const char* odd[] = {"Pz9", "Q", "x", "Ba", "hello", "Ki9", "P h4", ""};
                    add(burst, odd[pick(int(sizeof odd / sizeof odd[0]))]);
                }
            }
        }
    } else if (chance(50)) {
        add(burst, "c");
    }
    add(burst, ".");

    // The edited board with the side to move kept, castling where king and rook stand at
    // home, and the en-passant square and clock of before, as the editor leaves them.
    std::string fen = fen_of_grid(grid, true);
    fen.resize(fen.find(' '));  // the placement alone
    std::string castling;
    if (grid[0][4] == 'K' && grid[0][7] == 'R') castling += 'K';
    if (grid[0][4] == 'K' && grid[0][0] == 'R') castling += 'Q';
    if (grid[7][4] == 'k' && grid[7][7] == 'r') castling += 'k';
    if (grid[7][4] == 'k' && grid[7][0] == 'r') castling += 'q';
    std::string ep = "-";
    if (ep_square >= 0) ep = square_name(file_of(ep_square) - 1, rank_of(ep_square) - 1);
    fen += std::string(side == WHITE ? " w " : " b ") + (castling.empty() ? "-" : castling) + " " +
           ep + " " + std::to_string(fifty) + " 1";
    if (load_position(fen)) {
        set_root(fen);
        model.draw_offered = false;
    } else {
        rebuild();
        burst.refusals++;
    }
}

std::string absurd_number() {
    const char* numbers[] = {"2147483647",
                             "-2147483648",
                             "99999999999999999999",
                             "0x7FFFFFFF",
                             "$FFFFFFFF",
                             "-1",
                             "abc",
                             "",
                             " 12",
                             "1e9",
                             "0",
                             "300000"};
    return numbers[pick(int(sizeof numbers / sizeof numbers[0]))];
}

// One command or block, chosen for the engine's mode; the model follows it.
void one_command(Burst& burst) {
    if (model.analyzing) {
        const int r = pick(100);
        if (r < 35) {
            opponent_move(burst);
        } else if (r < 47) {
            undo_like(burst, false);
        } else if (r < 51) {
            add(burst, "new");
            set_root(start_fen);
            model.engine_side = NONE;
            model.draw_offered = false;
        } else if (r < 57) {
            setboard(burst, chance(30));
        } else if (r < 61) {
            edit_block(burst);
        } else if (r < 69) {
            add(burst, ".");
        } else if (r < 73) {
            add(burst, "bk");
        } else if (r < 79) {
            add(burst, "ping " + std::to_string(pick(1000000)));
        } else if (r < 80) {
            // The benchmark ends the analysis and leaves its own position behind; during an
            // analysis search the input poll drops it instead, so "exit" makes sure.
            const std::string fen = fen_of_position();
            add(burst, "bench 1");
            add(burst, "exit");
            add(burst, "setboard " + fen);
            set_root(fen);
            model.analyzing = false;
            model.engine_side = NONE;
            model.searched = false;
        } else if (r < 82) {
            add(burst, "hint");
        } else if (r < 88) {
            add(burst, garbage_line());
        } else {
            add(burst, "exit");
            model.analyzing = false;
            model.engine_side = NONE;
        }
        return;
    }
    const int r = pick(1000);
    if (r < 230) {
        opponent_move(burst);
    } else if (r < 260) {
        illegal_move(burst);
    } else if (r < 320) {
        clocks_before_turn(burst);
        add(burst, "go");
        model.engine_side = side;
    } else if (r < 380) {
        add(burst, "force");
        model.engine_side = NONE;
    } else if (r < 410) {
        add(burst, "new");
        set_root(start_fen);
        model.engine_side = BLACK;
        model.draw_offered = false;
    } else if (r < 450) {
        undo_like(burst, false);
    } else if (r < 470) {
        undo_like(burst, true);
    } else if (r < 490) {
        side_command(burst, WHITE);
    } else if (r < 510) {
        side_command(burst, BLACK);
    } else if (r < 550) {
        setboard(burst, false);
    } else if (r < 590) {
        setboard(burst, true);
    } else if (r < 620) {
        edit_block(burst);
    } else if (r < 640) {
        add(burst, "level " + absurd_number() + " " + absurd_number() + " " + absurd_number());
        model.clocks_sane = false;
    } else if (r < 670) {
        add(burst, std::string(chance(50) ? "time " : "otim ") + absurd_number());
        model.clocks_sane = false;
    } else if (r < 690) {
        add(burst, "ping " + absurd_number());
    } else if (r < 700) {
        add(burst, "phash");
    } else if (r < 710) {
        add(burst, "score");
    } else if (r < 720) {
        add(burst, "try");
    } else if (r < 730) {
        add(burst, "bk");
    } else if (r < 780) {
        const char* plain[] = {"xboard", "protover 2", "post",  "nopost",
                               "random", "easy",       "hard",  "accepted setboard",
                               ".",      "computer",   "fritz", "name Opponent \x01\x7f"};
        add(burst, plain[pick(int(sizeof plain / sizeof plain[0]))]);
    } else if (r < 790) {
        add(burst, "draw");
        model.draw_offered = true;
    } else if (r < 800) {
        const char* results[] = {"result 1-0 {White mates}", "result 0-1 {Black mates}",
                                 "result 1/2-1/2 {Draw}", "result * {Adjourned}",
                                 "result 0-1 {White loses on time}"};
        add(burst, results[pick(5)]);
    } else if (r < 808) {
        if (model.searched && model.clocks_sane) add(burst, "hint");
    } else if (r < 810) {
        // The benchmark leaves its own position and search time behind.
        const std::string fen = fen_of_position();
        add(burst, "bench 1");
        add(burst, "setboard " + fen);
        set_root(fen);
        model.engine_side = NONE;
        model.searched = false;
    } else if (r < 850) {
        add(burst, "analyze");
        model.analyzing = true;
        model.engine_side = side;
    } else if (r < 865) {
        // The settings change how the engine searches, never the game.
        const char* settings[] = {"sd 4",
                                  "st 1",
                                  "sd 1",
                                  "memory 8",
                                  "cores 2",
                                  "nps 1000",
                                  "option X=1",
                                  "exclude all",
                                  "include all",
                                  "option Clear Hash",
                                  "option Aspiration Window=30"};
        add(burst, settings[pick(int(sizeof settings / sizeof settings[0]))]);
    } else {
        add(burst, garbage_line());
    }
}

Burst make_burst() {
    Burst burst;
    const int length = 1 + pick(chance(20) ? 40 : 8);
    for (int i = 0; i < length && !engine_to_move(); i++) {
        one_command(burst);
        if (burst.undo_fork) break;  // settle which way the undo went before going on
    }
    burst.turn = engine_to_move();
    burst.check_hash = !burst.turn && !model.analyzing;
    return burst;
}

// ---------------------------------------------------------------------------------------
// Sessions.

std::string random_config() {
    std::string config =
        "HASH=" + std::to_string(10 + pick(4)) + "\nPHASH=" + std::to_string(7 + pick(4)) + "\n";
    const char* extras[] = {"LOG=1",
                            "LEARNRESULT=1",
                            "NEVERPONDER=1",
                            "ICS=1",
                            "NORESIGN=1",
                            "RESIGNVALUE=300",
                            "DRAWMOVES=0",
                            "DRAWMARGIN=500",
                            "DRAWVALUE=-50",
                            "EARLYEVAL=0",
                            "ASPIRATIONWINDOWSIZE=1",
                            "OPERATORTIME=1",
                            "BOOK=fuzz.bk5"};
    for (const char* extra : extras)
        if (chance(20)) config += std::string(extra) + "\n";
    return config;
}

// A book whose records name the start position with moves legal or not.
std::string random_book() {
    set_root(start_fen);
    Move moves[max_moves_per_ply];
    const int count = legal_moves(moves, max_moves_per_ply);
    std::vector<uint8_t> bytes;
    const int records = 1 + pick(12);
    for (int i = 0; i < records; i++) {
        const uint32_t key = hash_key;
        const uint16_t move =
            chance(70) ? move_to_book_move(moves[pick(count)]) : uint16_t(rng() & 0x3F3F);
        const uint16_t weight = uint16_t(pick(3) == 0 ? 0 : pick(50001));
        for (int b = 0; b < 4; b++) bytes.push_back(uint8_t(key >> (8 * b)));
        bytes.push_back(uint8_t(move)), bytes.push_back(uint8_t(move >> 8));
        bytes.push_back(uint8_t(weight)), bytes.push_back(uint8_t(weight >> 8));
    }
    if (chance(20)) bytes.push_back(0x5A);  // a broken last record
    return std::string(bytes.begin(), bytes.end());
}

void report(Session& session, uint64_t seed) {
    std::error_code error;
    std::filesystem::create_directories(out_dir, error);
    const std::string base = out_dir + "/session-" + std::to_string(seed);
    std::ofstream(base + ".in", std::ios::binary) << session.input;
    std::ofstream(base + ".out", std::ios::binary) << session.engine.out;
    std::ofstream(base + ".err", std::ios::binary) << session.engine.err;
    for (const std::string& what : session.findings) {
        std::printf("FINDING (session seed %llu): %s\n", (unsigned long long)seed,
                    what.substr(0, 400).c_str());
        totals.findings++;
    }
    std::printf("  input, output and standard error: %s.in/.out/.err\n", base.c_str());
    std::fflush(stdout);
}

void run_session(uint64_t seed, std::chrono::steady_clock::time_point stop) {
    rng.seed(seed);
    model = Model{};
    set_root(start_fen);
    Session session;
    const char* config = nullptr;
    std::string config_text;
    if (chance(50)) {
        config_text = random_config();
        config = config_text.c_str();
        if (config_text.find("BOOK=fuzz.bk5") != std::string::npos)
            session.engine.files.push_back({"fuzz.bk5", random_book()});
    } else if (chance(30)) {
        session.engine.files.push_back({"tarkon.bk5", random_book()});
    }
    set_root(start_fen);
    if (!start_engine(session.engine, config)) {
        std::printf("cannot start the engine\n");
        std::exit(2);
    }
    totals.sessions++;

    const int bursts = 5 + pick(60);
    for (int i = 0; i < bursts && session.alive && std::chrono::steady_clock::now() < stop; i++) {
        Burst burst = make_burst();
        const int pong = session.ping++;
        if (burst.check_hash || burst.undo_fork) burst.text += "phash\n";
        burst.text += "ping " + std::to_string(pong) + "\n";
        send(session, burst.text);
        totals.bursts++;
        read_answer(session, burst, pong, burst.check_hash || burst.undo_fork);
        if (session.alive && burst.turn) {
            // Claims after the engine's move come before the next pong.
            Burst after;
            const int next = session.ping++;
            send(session, "ping " + std::to_string(next) + "\n");
            after.after_move = model.engine_side != NONE;
            read_answer(session, after, next, false);
        }
        if (sanitizer_report(session.engine.err)) finding(session, "a sanitizer report");
    }

    // The end: "quit", or the end of input with a ping still to answer.
    const bool by_quit = session.alive && chance(50);
    std::string last_pong;
    if (session.alive) {
        if (by_quit) {
            send(session, "quit\n");
        } else {
            last_pong = "pong " + std::to_string(session.ping);
            send(session, "ping " + std::to_string(session.ping) + "\n");
        }
    }
    const bool was_alive = session.alive;
    const engine_result result = finish_engine(session.engine, false, was_alive ? 30000 : 2000);
    if (was_alive) {
        if (result.timed_out)
            finding(session, by_quit ? "quit did not end the engine"
                                     : "the end of input did not end the engine");
        else if (result.exit_code != 0)
            finding(session, "exit status " + std::to_string(result.exit_code) + ", signal " +
                                 std::to_string(result.signal));
        if (!last_pong.empty() &&
            session.engine.out.find(last_pong + "\n", session.cursor) == std::string::npos)
            finding(session, "the ping before the end of input was not answered");
    }
    if (sanitizer_report(session.engine.err) &&
        (session.findings.empty() || session.findings.back() != "a sanitizer report"))
        finding(session, "a sanitizer report");
    if (!session.findings.empty()) report(session, seed);
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t seed = 1;
    int seconds = 20;
    long sessions = -1;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (arg == "--seed") {
            seed = std::strtoull(value, nullptr, 10), i++;
        } else if (arg == "--seconds") {
            seconds = std::atoi(value), i++;
        } else if (arg == "--sessions") {
            sessions = std::atol(value), i++;
        } else if (arg == "--out") {
            out_dir = value, i++;
        } else if (arg == "--verbose") {
            verbose = true;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--seed N] [--seconds S] [--sessions N] [--out DIR] "
                         "[--verbose]\n",
                         argv[0]);
            return 2;
        }
    }
    prepare_position_code();
    const auto start = std::chrono::steady_clock::now();
    const auto stop = start + std::chrono::seconds(seconds);
    // Session k of seed s has its own seed, so one session can be run again alone
    // (--sessions 1 with the seed printed for it).
    for (long k = 0; sessions < 0 || k < sessions; k++) {
        if (sessions < 0 && std::chrono::steady_clock::now() >= stop) break;
        run_session(seed + uint64_t(k), sessions < 0 ? stop : start + std::chrono::hours(24));
    }
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "protocol fuzz: seed %llu, %ld sessions, %ld bursts, %ld lines sent, %ld engine moves, "
        "%.0f s, %ld findings\n",
        (unsigned long long)seed, totals.sessions, totals.bursts, totals.lines, totals.engine_moves,
        elapsed, totals.findings);
    return totals.findings == 0 ? 0 : 1;
}
