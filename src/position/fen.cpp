#include "position/fen.h"

#include <algorithm>
#include <cstdio>

#include "platform/text.h"
#include "position/makemove.h"
#include "position/move.h"

Solution solutions[max_solutions];

namespace {

int piece_type_of_letter(char c) {
    switch (c | 0x20) {
        case 'p':
            return PAWN;
        case 'n':
            return KNIGHT;
        case 'b':
            return BISHOP;
        case 'r':
            return ROOK;
        case 'q':
            return QUEEN;
        case 'k':
            return KING;
        default:
            return -1;
    }
}

int first_free_slot(int first, int last) {
    for (int slot = first; slot <= last; slot++)
        if (piece_square[slot] < 0) return slot;
    return -1;
}

// The slot a new piece of the colour takes; -1 when its side has none left for it.
int slot_for(int32_t colour, int32_t type) {
    const int base = 16 * colour;
    switch (type) {
        case KING:
            return piece_square[base] < 0 ? base : -1;
        case QUEEN:
            return piece_square[base + 1] < 0 ? base + 1 : first_free_slot(base + 8, base + 15);
        case ROOK:
            if (piece_square[base + 2] < 0) return base + 2;
            if (piece_square[base + 3] < 0) return base + 3;
            return first_free_slot(base + 8, base + 15);
        case PAWN:
            return first_free_slot(base + 8, base + 15);
        default:
            return first_free_slot(base + 4, base + 15);
    }
}

// Reads the piece placement into the cleared board; false on a piece with no slot left
// or no square on its rank (a rank that runs past the h-file).
bool read_placement(const std::string& line, size_t& i) {
    Square square = square_of(1, 8);
    int row = square / 16;
    for (; i < line.size() && line[i] != ' ' && square <= square_of(8, 1); i++) {
        const char c = line[i];
        if (c >= '0' && c <= '9') {
            square += c - '0';
        } else if (c == '/') {
            square = ((square - 1) & ~15) + 17;
            row = square / 16;
        } else if (int type = piece_type_of_letter(c); type >= 0) {
            const int32_t colour = (c >= 'a') ? BLACK : WHITE;
            if (!on_board(square) || square / 16 != row) return false;
            const int slot = slot_for(colour, type);
            if (slot < 0) return false;
            board[square] = make_cell(colour, type);
            piece_square[slot] = square;
            if (type == PAWN)
                pawn_material[colour] += piece_value[PAWN];
            else
                material[colour] += piece_value[type];
            if (type != PAWN && slot % 16 >= 8) promoted[colour] = 1;
            square++;
        }
    }
    return true;
}

// Reads a castling field into castle_rights and each right's rook: "K", "Q", "k", "q", and
// the rooks' file letters of Shredder-FEN ("HAha"). Read as Chess960's, a side letter means
// the outermost rook on that side of the king (X-FEN), and a field that names no rook of the
// side, or a king off its first rank, makes the position impossible: false. Otherwise the
// side letters mean the corner rooks, and rights that cannot be are dropped later.
bool read_castling(const std::string& field, bool any_layout, Square (&rooks)[castle_right_count]) {
    for (const char c : field) {
        const bool white = (c >= 'A' && c <= 'Z');
        const int32_t colour = white ? WHITE : BLACK;
        const char letter = char(c | 0x20);
        if (letter != 'k' && letter != 'q' && (letter < 'a' || letter > 'h')) continue;
        const int rank = colour == WHITE ? 1 : 8;
        const Square king = piece_square[16 * colour];
        const bool king_home = king >= 0 && rank_of(king) == rank;
        int right = 2 * colour;
        Square rook;
        if (letter == 'k' || letter == 'q') {
            right += letter == 'q';
            rook = standard_castle_rook[right];
            if (any_layout) {
                if (!king_home) return false;
                // The outermost rook on that side of the king.
                const int step = letter == 'k' ? -1 : 1;
                rook = -1;
                for (int file = letter == 'k' ? 8 : 1; file != file_of(king); file += step)
                    if (board[square_of(file, rank)] == make_cell(colour, ROOK)) {
                        rook = square_of(file, rank);
                        break;
                    }
                if (rook < 0) return false;
            }
        } else {
            const int file = letter - 'a' + 1;
            rook = square_of(file, rank);
            // A file letter always reads by the Chess960 rule.
            if (!king_home || file == file_of(king) || board[rook] != make_cell(colour, ROOK))
                return false;
            right += file < file_of(king);
        }
        if (castle_rights & (1 << right)) {
            if (rook != rooks[right] && any_layout) return false;
            continue;  // the first letter for a right counts
        }
        castle_rights |= 1 << right;
        rooks[right] = rook;
    }
    return true;
}

// The moves after a "bm" or "am" keyword, up to ";" or the end, into the next free entries.
void read_solutions(const std::string& ops, size_t at, bool best, int& count) {
    size_t i = at;
    while (i < ops.size() && ops[i] != ';' && count < max_solutions) {
        while (i < ops.size() && ops[i] == ' ') i++;
        size_t start = i;
        while (i < ops.size() && ops[i] != ' ' && ops[i] != ';') i++;
        if (i > start) solutions[count++] = {ops.substr(start, i - start), best};
    }
}

}  // namespace

bool position_playable() {
    // Board and piece lists agree: every piece has a slot of its colour, kings in the
    // king slots, pawns in pawn slots and never on the first or last rank.
    for (Square s = 0; s < 192; s++) {
        if (!on_board(s) || board[s] == EMPTY_CELL) continue;
        const int32_t slot = slot_of[s];
        if (slot < 0 || piece_square[slot] != s || cell_colour(board[s]) != slot / 16) return false;
        const int32_t type = cell_type(board[s]);
        if ((type == KING) != (slot % 16 == 0)) return false;
        if (type == PAWN && (slot % 16 < 8 || rank_of(s) == 1 || rank_of(s) == 8)) return false;
    }
    for (int slot = 0; slot < 32; slot++)
        if (piece_square[slot] >= 0 && slot_of[piece_square[slot]] != slot) return false;
    if (piece_square[0] < 0 || piece_square[16] < 0) return false;
    // The side that just moved may not have left its king in check.
    return !attacked(side, piece_square[16 * xside]);
}

namespace {

// A right needs its king on its first rank and its own rook on the rook's home square, on
// the side of the king that the right names; unless any layout may castle, also the king on
// e1 or e8 and the rook in the corner. Then the en-passant square is checked.
void drop_rights(bool any_layout) {
    for (int right = 0; right < castle_right_count; right++) {
        if (!(castle_rights & (1 << right))) continue;
        const int32_t colour = right / 2;
        const Square king = piece_square[16 * colour], rook = castle_rook[right];
        const bool short_side = right % 2 == 0;
        bool possible =
            king >= 0 && rank_of(king) == rank_of(rook) && board[rook] == make_cell(colour, ROOK) &&
            (short_side ? file_of(rook) > file_of(king) : file_of(rook) < file_of(king));
        if (!any_layout)
            possible = possible && king == standard_king_home[colour] &&
                       rook == standard_castle_rook[right];
        if (!possible) castle_rights &= ~(1 << right);
    }

    // An en-passant square needs the pawn that just stepped over it, with the square and
    // the one the pawn came from empty.
    if (ep_square < 0) return;
    const int forward = side == WHITE ? 16 : -16;  // from the square to the pawn that moved
    const int32_t pawn = make_cell(xside, PAWN);
    const int wanted_rank = side == WHITE ? 6 : 3;
    if (rank_of(ep_square) != wanted_rank || board[ep_square + forward] != pawn ||
        board[ep_square] != EMPTY_CELL || board[ep_square - forward] != EMPTY_CELL)
        ep_square = -1;
}

}  // namespace

void drop_impossible_rights() { drop_rights(chess960 || castling_960); }

bool load_position(const std::string& line) {
    for (Solution& solution : solutions) solution = {"", true};

    PositionSnapshot saved;
    save_position(saved);
    for (int s = 0; s < 192; s++) board[s] = on_board(s) ? EMPTY_CELL : OFFBOARD_CELL;
    for (int slot = 0; slot < 32; slot++) piece_square[slot] = -1;
    for (int c = 0; c < 2; c++) material[c] = pawn_material[c] = promoted[c] = 0;
    fifty = 0, ep_square = -1, ply = 0, game_ply = 0, castle_rights = 0;

    size_t i = 0;
    while (i < line.size() && line[i] == ' ') i++;
    const bool placed = read_placement(line, i);
    const size_t fields = i;

    // Side to move: the first colour letter after the placement.
    while (i < line.size() && (line[i] | 0x20) != 'w' && (line[i] | 0x20) != 'b') i++;
    side = (i < line.size() && (line[i] | 0x20) == 'b') ? BLACK : WHITE;
    xside = 1 - side;

    // Castling rights, from two characters after the side letter to the next blank.
    i += 2;
    const size_t castling_at = std::min(i, line.size());
    while (i < line.size() && line[i] != ' ') i++;
    const std::string castling = line.substr(castling_at, std::min(i, line.size()) - castling_at);
    // Shredder-FEN's file letters are Chess960's, whatever the game.
    bool any_layout = chess960;
    for (const char c : castling) any_layout |= (c | 0x20) >= 'a' && (c | 0x20) <= 'h';
    Square rooks[castle_right_count] = {H1, A1, H8, A8};
    const bool rights_read = read_castling(castling, any_layout, rooks);

    // En passant: a file letter and the digit 3 or 6, up to the next blank.
    int file = 0;
    for (i++; i < line.size() && line[i] != ' '; i++) {
        const char c = line[i];
        if (c >= 'a' && c <= 'h') file = c - 'a';
        if (c == '3') ep_square = file + square_of(1, 3);
        if (c == '6') ep_square = file + square_of(1, 6);
    }

    // Half-move clock.
    while (i < line.size() && line[i] == ' ') i++;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; i++)
        if (fifty < 10000) fifty = 10 * fifty + (line[i] - '0');

    // Solution moves: only the first operation counts.
    std::string ops = line.substr(fields);
    if (size_t semicolon = ops.find(';'); semicolon != std::string::npos) ops.resize(semicolon + 1);
    int count = 0;
    if (size_t at = ops.find("bm"); at != std::string::npos)
        read_solutions(ops, at + 2, true, count);
    if (size_t at = ops.find("am"); at != std::string::npos)
        read_solutions(ops, at + 2, false, count);

    rebuild_slot_of();
    if (!placed || !rights_read || !position_playable()) {
        restore_position(saved);
        return false;
    }
    for (int right = 0; right < castle_right_count; right++) castle_rook[right] = rooks[right];
    drop_rights(any_layout);
    set_castling_layout(rooks);
    store_root_keys();
    return true;
}

std::string position_fen(bool shredder) {
    std::string fen;
    for (int rank = 8; rank >= 1; rank--) {
        int empty = 0;
        for (int file = 1; file <= 8; file++) {
            const int32_t cell = cell_at(file, rank);
            if (cell == EMPTY_CELL) {
                empty++;
                continue;
            }
            if (empty) fen += char('0' + empty);
            empty = 0;
            const char letter = piece_letters[cell_type(cell)];
            fen += cell_colour(cell) == WHITE ? letter : char(letter | 0x20);
        }
        if (empty) fen += char('0' + empty);
        if (rank > 1) fen += '/';
    }
    fen += side == WHITE ? " w " : " b ";

    std::string castling;
    for (int right = 0; right < castle_right_count; right++) {
        if (!(castle_rights & (1 << right))) continue;
        const int32_t colour = right / 2;
        const Square rook = castle_rook[right];
        // Outermost: no other rook of the side between it and the edge.
        bool outermost = true;
        const int edge = right % 2 == 0 ? 8 : 1, step = right % 2 == 0 ? 1 : -1;
        for (int file = file_of(rook) + step; file != edge + step; file += step)
            if (cell_at(file, rank_of(rook)) == make_cell(colour, ROOK)) outermost = false;
        char letter = shredder || !outermost ? char('A' - 1 + file_of(rook)) : "KQ"[right % 2];
        castling += colour == WHITE ? letter : char(letter | 0x20);
    }
    fen += castling.empty() ? "-" : castling;
    fen += " ";
    if (ep_square >= 0)
        fen += std::string{char('a' - 1 + file_of(ep_square)), char('0' + rank_of(ep_square))};
    else
        fen += "-";
    fen += " " + std::to_string(fifty) + " " + std::to_string(1 + game_ply / 2);
    return fen;
}

bool san_matches(Move move, const std::string& text) {
    auto at = [&](size_t k) { return k < text.size() ? text[k] : '\0'; };
    auto is_file = [](char c) { return c >= 'a' && c <= 'h'; };
    auto is_rank = [](char c) { return c >= '1' && c <= '8'; };

    int32_t wanted_type;
    size_t i = 1;
    switch (at(0)) {
        case 'N':
            wanted_type = KNIGHT;
            break;
        case 'B':
            wanted_type = BISHOP;
            break;
        case 'R':
            wanted_type = ROOK;
            break;
        case 'Q':
            wanted_type = QUEEN;
            break;
        case 'K':
        case 'O':
        case 'o':
        case '0':
            wanted_type = KING;
            break;
        default:
            if (!is_file(at(0))) return false;
            wanted_type = PAWN;
            i = 0;
    }

    int from_file = 0, from_rank = 0, to_file = 0, to_rank = 0, promotion = 0;
    if (at(i) == 'x' || at(i) == 'X') {
        i++;
    } else if (!(is_file(at(i)) && is_rank(at(i + 1)))) {
        if (is_file(at(i))) from_file = at(i++) - 'a' + 1;
        if (is_rank(at(i))) from_rank = at(i++) - '0';
        if (at(i) == 'x' || at(i) == 'X') i++;
    }
    if (is_file(at(i))) {
        to_file = at(i++) - 'a' + 1;
        if (is_rank(at(i))) to_rank = at(i++) - '0';
    }
    const char p = at(i) == '=' ? at(i + 1) : at(i);
    switch (p) {
        case 'N':
        case 'n':
            promotion = KNIGHT;
            break;
        case 'B':
        case 'b':
            promotion = BISHOP;
            break;
        case 'R':
        case 'r':
            promotion = ROOK;
            break;
        case 'Q':
        case 'q':
            promotion = QUEEN;
            break;
    }

    const int home_rank = side == WHITE ? 1 : 8;
    auto castles = [&](const char* a, const char* b, const char* c) {
        return contains(text, a) || contains(text, b) || contains(text, c);
    };
    // Castling names the king's target; in a Chess960 layout the king starts anywhere.
    const int king_file = castling_960 ? 0 : 5;
    if (castles("o-o-o", "O-O-O", "0-0-0")) {
        from_file = king_file, to_file = 3, from_rank = to_rank = home_rank;
        if (castling_960 && !(move_flags(move) & FLAG_CASTLE)) return false;
    } else if (castles("o-o", "O-O", "0-0")) {
        from_file = king_file, to_file = 7, from_rank = to_rank = home_rank;
        if (castling_960 && !(move_flags(move) & FLAG_CASTLE)) return false;
    }

    const Square from = move_from(move), to = move_to(move);
    if (from_file && file_of(from) != from_file) return false;
    if (from_rank && rank_of(from) != from_rank) return false;
    if (to_file && file_of(to) != to_file) return false;
    if (to_rank && rank_of(to) != to_rank) return false;
    if (move_promotion(move) != promotion) return false;
    return cell_type(board[from]) == wanted_type;
}
