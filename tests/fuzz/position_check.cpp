#include "fuzz/position_check.h"

#include <cstdio>
#include <cstdlib>

#include "driver/config.h"
#include "eval/pawn_hash.h"
#include "position/board.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "search/tt.h"

const char* const sample_fens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "4k3/1P6/8/3pP3/8/8/6p1/4K3 w - d6 0 1",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1",
    "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
    "7k/8/8/8/8/8/8/K7 w - - 99 120",
    "k7/8/8/8/8/8/QQQQQQQQ/QK6 b - - 0 1",
};
const int sample_fen_count = int(sizeof sample_fens / sizeof sample_fens[0]);

void prepare_position_code() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    init_distance_tables();
    hash_mask = (1u << 10) - 1;
    pawn_hash_mask = (1u << 7) - 1;
    if (!allocate_tt() || !allocate_pawn_hash()) std::abort();
}

static std::string describe(const char* what, int where) {
    return std::string(what) + " (" + std::to_string(where) + ")";
}

std::string position_fault() {
    if (side != WHITE && side != BLACK) return describe("side", side);
    if (xside != 1 - side) return describe("xside", xside);
    if (castle_rights < 0 || castle_rights > 15) return describe("castle_rights", castle_rights);
    if (ep_square != -1) {
        const int ep_rank = side == WHITE ? 6 : 3;
        if (!on_board(ep_square) || rank_of(ep_square) != ep_rank || board[ep_square] != EMPTY_CELL)
            return describe("ep_square", ep_square);
    }
    if (fifty < 0) return describe("fifty", fifty);
    if (game_ply < 0 || game_ply > undo_capacity) return describe("game_ply", game_ply);

    int32_t pieces[2] = {0, 0}, pawns[2] = {0, 0};
    for (Square s = 0; s < 192; s++) {
        const int32_t cell = board[s];
        if (!on_board(s)) {
            if (cell != OFFBOARD_CELL) return describe("cell off the board", s);
            continue;
        }
        if (cell == EMPTY_CELL) {
            if (slot_of[s] != -1) return describe("slot on an empty square", s);
            continue;
        }
        const int32_t colour = cell_colour(cell), type = cell_type(cell);
        if ((colour != WHITE && colour != BLACK) || type < PAWN || type > KING)
            return describe("cell", s);
        const int32_t slot = slot_of[s];
        if (slot < 0 || slot >= 32 || piece_square[slot] != s) return describe("slot_of", s);
        if (slot / 16 != colour) return describe("slot of the other colour", s);
        if (type == KING && slot % 16 != 0) return describe("king outside its slot", s);
        if (type != KING && slot % 16 == 0) return describe("king slot holds no king", s);
        if (type == PAWN && slot % 16 < 8) return describe("pawn outside the pawn slots", s);
        if (type == PAWN && (rank_of(s) == 1 || rank_of(s) == 8))
            return describe("pawn on a back rank", s);
        if (type != PAWN && slot % 16 >= 8 && promoted[colour] == 0)
            return describe("promoted piece not flagged", s);
        if (type == PAWN)
            pawns[colour] += piece_value[PAWN];
        else
            pieces[colour] += piece_value[type];
    }
    for (int slot = 0; slot < 32; slot++) {
        const Square s = piece_square[slot];
        if (s == -1) continue;
        if (!on_board(s) || slot_of[s] != slot) return describe("piece_square", slot);
    }
    for (int colour = 0; colour < 2; colour++) {
        if (piece_square[16 * colour] < 0) return describe("king missing", colour);
        if (material[colour] != pieces[colour]) return describe("material", colour);
        if (pawn_material[colour] != pawns[colour]) return describe("pawn_material", colour);
    }
    if (hash_key != compute_hash_key()) return "hash_key differs from the recomputed key";
    if (pawn_key != compute_pawn_key()) return "pawn_key differs from the recomputed key";
    if (key_history[game_ply] != hash_key) return "key_history disagrees with hash_key";
    if (pawn_key_history[game_ply] != pawn_key) return "pawn_key_history disagrees with pawn_key";
    return "";
}

void check_position(const char* where) {
    const std::string fault = position_fault();
    if (fault.empty()) return;
    std::fprintf(stderr, "position invariant broken %s: %s\n", where, fault.c_str());
    for (int rank = 8; rank >= 1; rank--) {
        for (int file = 1; file <= 8; file++) {
            const int32_t cell = board[square_of(file, rank)];
            char c = '.';
            if (cell != EMPTY_CELL && cell_type(cell) <= KING) {
                c = piece_letters[cell_type(cell)];
                if (cell_colour(cell) == BLACK) c = char(c - 'A' + 'a');
            }
            std::fputc(c, stderr);
        }
        std::fputc('\n', stderr);
    }
    std::fprintf(stderr, "side %d castle %d ep %d fifty %d game_ply %d\n", side, castle_rights,
                 ep_square, fifty, game_ply);
    std::abort();
}

std::string fen_of_position() {
    std::string fen;
    for (int rank = 8; rank >= 1; rank--) {
        int gap = 0;
        for (int file = 1; file <= 8; file++) {
            const int32_t cell = board[square_of(file, rank)];
            if (cell == EMPTY_CELL) {
                gap++;
                continue;
            }
            if (gap) fen += char('0' + gap), gap = 0;
            const char letter = piece_letters[cell_type(cell)];
            fen += cell_colour(cell) == WHITE ? letter : char(letter - 'A' + 'a');
        }
        if (gap) fen += char('0' + gap);
        if (rank > 1) fen += '/';
    }
    fen += side == WHITE ? " w " : " b ";
    std::string castling;
    if (castle_rights & 1) castling += 'K';
    if (castle_rights & 2) castling += 'Q';
    if (castle_rights & 4) castling += 'k';
    if (castle_rights & 8) castling += 'q';
    fen += castling.empty() ? "-" : castling;
    if (ep_square >= 0) {
        fen += ' ';
        fen += char('a' - 1 + file_of(ep_square));
        fen += char('0' + rank_of(ep_square));
    } else {
        fen += " -";
    }
    return fen + " " + std::to_string(fifty) + " 1";
}

int legal_moves(Move* moves, int capacity) {
    gen_moves();
    int count = 0;
    for (int i = list_start[ply]; i < list_end[ply] && count < capacity; i++) {
        const Move move = move_stack[i].move;
        if (!make_move(move)) continue;
        unmake_move();
        moves[count++] = move;
    }
    return count;
}
