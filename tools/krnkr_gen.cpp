// tarkon-krnkrgen: computes the king-rook-and-knight-against-king-and-rook table and writes
// it in the engine's record layout (KrnkrRecord, eval/endgame.h).
//   tarkon-krnkrgen <output file>        the checked-in table: data/krnkr.bin
// It takes about a minute on two cores; the engine's tests check the file it wrote by its
// hash, so a new file needs the new hash in tests/eval/krnkr_test.cpp.
//
// The table holds every position that the side with rook and knight (the attacker) wins
// with the lone rook's side (the defender) to move, keyed as krnkr_key() orients it, each
// key once, sorted by key.
//
// Metric: distance to mate in plies under best play (the winner mating as soon as it can,
// the loser as late as it can), through captures into the smaller endings, which are
// solved first by the same method:
//   - the defender takes the knight: king and rook against king and rook;
//   - the defender takes the attacking rook: king and knight against king and rook (only
//     a rare mate wins there);
//   - the attacker takes the defending rook: king, rook and knight against king, in which
//     the lone king taking the knight leaves king and rook against king;
//   - king and knight against king, and the endings where the defender keeps the only
//     rook, are draws; so is stalemate. No move counters: the fifty-move rule is ignored.
// A mated defender is at distance 0; with the defender to move the distance is even. The
// record's value is 4 + distance, so 4 is mate on the board, 6 mate next move and so on;
// the few distances above 66 plies are stored as 70, the largest value the byte may say.
//
// Method: retrograde analysis over an index in which the defending king stands in the
// triangle a1-d1-d4 (10 squares) and the other pieces anywhere: 10 * 64^4 positions for
// each side to move, one byte each. With the defending king on the diagonal both mirror
// images are kept, and every step that finds one of them treats the other alike.
//   1. A scan marks the positions that cannot occur, the mates (distance 0), the defender's
//      positions that can never be lost (stalemate, or a capture into a drawn ending), the
//      defender's positions with captures into won endings (to be tried again at the level
//      of the longest such win), and the attacker's captures of the defending rook, which
//      win with the distance of the smaller ending plus one.
//   2. Level by level: from every defender position lost at distance d, the attacker's
//      un-moves give the attacker positions won at d + 1 (unless won sooner). From every
//      attacker position won at d + 1, the defender's un-moves give candidates, and a
//      candidate whose every move leads to a win at d + 1 or less is lost at d + 2.
//   3. When a level brings nothing new and no capture waits for a later level, the rest
//      is drawn.
// Each level is computed from the levels before it alone, so the two threads that share
// the scans always reach the same table, byte for byte.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#include "eval/krnkr.h"
#include "position/board.h"

namespace {

using Bitboard = uint64_t;

// Squares here count a1 = 0, b1 = 1 ... h8 = 63, as the table's key does.
constexpr Bitboard bit(int sq) { return sq < 0 ? 0 : Bitboard(1) << sq; }
constexpr int file64(int sq) { return sq & 7; }
constexpr int rank64(int sq) { return sq >> 3; }
int lowest(Bitboard b) { return __builtin_ctzll(b); }
int highest(Bitboard b) { return 63 - __builtin_clzll(b); }

Bitboard king_attacks[64], knight_attacks[64];
Bitboard rays[4][64];  // north, east (rising squares), south, west (falling squares)

void init_attacks() {
    const int king_steps[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                  {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    const int knight_steps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                    {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    const int ray_steps[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    auto inside = [](int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; };
    for (int sq = 0; sq < 64; sq++) {
        const int f = file64(sq), r = rank64(sq);
        for (const auto& step : king_steps)
            if (inside(f + step[0], r + step[1]))
                king_attacks[sq] |= bit(8 * (r + step[1]) + f + step[0]);
        for (const auto& step : knight_steps)
            if (inside(f + step[0], r + step[1]))
                knight_attacks[sq] |= bit(8 * (r + step[1]) + f + step[0]);
        for (int dir = 0; dir < 4; dir++)
            for (int tf = f + ray_steps[dir][0], tr = r + ray_steps[dir][1]; inside(tf, tr);
                 tf += ray_steps[dir][0], tr += ray_steps[dir][1])
                rays[dir][sq] |= bit(8 * tr + tf);
    }
}

Bitboard rook_attacks(int sq, Bitboard occupied) {
    Bitboard attacks = 0;
    for (int dir = 0; dir < 4; dir++) {
        Bitboard ray = rays[dir][sq];
        if (const Bitboard blockers = ray & occupied)
            ray ^= rays[dir][dir < 2 ? lowest(blockers) : highest(blockers)];
        attacks |= ray;
    }
    return attacks;
}

// The pieces, in key order; an ending without one of them leaves its square at -1.
enum Slot : int { D_KING, A_KING, A_KNIGHT, A_ROOK, D_ROOK };
constexpr int slots = 5;

struct Pos {
    int sq[slots];
};

Bitboard occupancy(const Pos& p) {
    Bitboard occupied = 0;
    for (int sq : p.sq) occupied |= bit(sq);
    return occupied;
}

bool attacker_hits(const Pos& p, int target, Bitboard occupied) {
    const Bitboard t = bit(target);
    if (king_attacks[p.sq[A_KING]] & t) return true;
    if (p.sq[A_KNIGHT] >= 0 && (knight_attacks[p.sq[A_KNIGHT]] & t)) return true;
    return p.sq[A_ROOK] >= 0 && (rook_attacks(p.sq[A_ROOK], occupied) & t);
}

// The defending rook's attack; the defending king never reaches the attacking king.
bool defending_rook_hits(const Pos& p, int target, Bitboard occupied) {
    return p.sq[D_ROOK] >= 0 && (rook_attacks(p.sq[D_ROOK], occupied) & bit(target));
}

// Every piece on its own square and the kings apart.
bool placeable(const Pos& p) {
    Bitboard seen = 0;
    for (int sq : p.sq) {
        if (sq < 0) continue;
        if (seen & bit(sq)) return false;
        seen |= bit(sq);
    }
    return !(king_attacks[p.sq[D_KING]] & bit(p.sq[A_KING]));
}

// The eight symmetries: bit 0 reflects files, bit 1 reflects ranks, bit 2 swaps file and
// rank (the reflection in the a1-h8 diagonal), in that order.
int transform[8][64];
int symmetry_of[64];  // the symmetry that brings the square into the triangle a1-d1-d4
constexpr int diagonal_reflection = 4;
int triangle_index[64];  // 0..9 on the triangle, -1 elsewhere
int triangle_squares[10];

void init_symmetry() {
    for (int s = 0; s < 8; s++)
        for (int sq = 0; sq < 64; sq++) {
            int f = file64(sq), r = rank64(sq);
            if (s & 1) f = 7 - f;
            if (s & 2) r = 7 - r;
            if (s & 4) std::swap(f, r);
            transform[s][sq] = 8 * r + f;
        }
    int count = 0;
    for (int sq = 0; sq < 64; sq++) {
        int f = file64(sq), r = rank64(sq), s = 0;
        if (f > 3) f = 7 - f, s |= 1;
        if (r > 3) r = 7 - r, s |= 2;
        if (r > f) s |= 4;
        symmetry_of[sq] = s;
        const bool in_triangle = file64(sq) <= 3 && rank64(sq) <= file64(sq);
        triangle_index[sq] = in_triangle ? count : -1;
        if (in_triangle) triangle_squares[count++] = sq;
    }
}

// Position codes, one byte per position and side to move.
constexpr uint8_t unresolved = 0;  // not yet lost (won); at the end: drawn
constexpr uint8_t never = 255;     // cannot occur, or can never be lost (won)
// Any other code is the distance in plies plus one.

// One ending: which pieces it has, its two arrays, and the endings its captures lead to.
struct Table {
    const char* name;
    bool has[slots];
    uint32_t size;
    std::vector<uint8_t> defender;  // the defender to move: lost at a distance, by index
    std::vector<uint8_t> attacker;  // the attacker to move: won at a distance, by index
    // The endings the captures leave, nullptr for a drawn one: the defender takes the
    // knight or the attacking rook (the attacker to move there), the attacker takes the
    // defending rook (the defender to move there).
    const Table* knight_taken;
    const Table* attacking_rook_taken;
    const Table* rook_taken;
    // Defender positions that must wait for a capture's distance: (that distance, index).
    std::vector<std::pair<int, uint32_t>> waiting;
};

uint32_t index_of(const Table& t, const Pos& p) {
    uint32_t index = triangle_index[p.sq[D_KING]];
    for (int s = 1; s < slots; s++)
        if (t.has[s]) index = index * 64 + p.sq[s];
    return index;
}

Pos position_of(const Table& t, uint32_t index) {
    Pos p;
    for (int s = slots - 1; s >= 1; s--) {
        p.sq[s] = t.has[s] ? int(index % 64) : -1;
        if (t.has[s]) index /= 64;
    }
    p.sq[D_KING] = triangle_squares[index];
    return p;
}

// The indices of the position's images with the defending king in the triangle: one, or
// two (mirror images in the diagonal) when that king stands on the diagonal.
int images(const Table& t, Pos p, uint32_t out[2]) {
    const int symmetry = symmetry_of[p.sq[D_KING]];
    if (symmetry)
        for (int& sq : p.sq)
            if (sq >= 0) sq = transform[symmetry][sq];
    out[0] = index_of(t, p);
    if (file64(p.sq[D_KING]) != rank64(p.sq[D_KING])) return 1;
    for (int& sq : p.sq)
        if (sq >= 0) sq = transform[diagonal_reflection][sq];
    out[1] = index_of(t, p);
    return out[1] == out[0] ? 1 : 2;
}

bool distance_code(uint8_t code) { return code != unresolved && code != never; }

// The attacker's code after a capture by the defender, which left child: unresolved when
// the ending it leaves is drawn.
uint8_t after_defender_capture(const Table& t, const Pos& child, int captured) {
    const Table* rest = captured == A_KNIGHT ? t.knight_taken : t.attacking_rook_taken;
    if (!rest) return unresolved;
    uint32_t at[2];
    images(*rest, child, at);
    return rest->attacker[at[0]];
}

// Calls visit(child, captured slot or -1) for each legal move of the defender; stops
// early when visit returns false, and then returns false.
template <typename Visit>
bool for_each_defender_move(const Pos& p, Visit visit) {
    const Bitboard occupied = occupancy(p);
    const int king = p.sq[D_KING], rook = p.sq[D_ROOK];
    auto play = [&](int slot, int to) {
        Pos child = p;
        child.sq[slot] = to;
        int captured = -1;
        for (int s : {A_KNIGHT, A_ROOK})
            if (child.sq[s] == to) captured = s, child.sq[s] = -1;
        if (attacker_hits(child, child.sq[D_KING], occupancy(child))) return true;
        return visit(child, captured);
    };
    for (Bitboard b = king_attacks[king] & ~bit(rook) & ~king_attacks[p.sq[A_KING]]; b; b &= b - 1)
        if (!play(D_KING, lowest(b))) return false;
    if (rook >= 0)
        for (Bitboard b = rook_attacks(rook, occupied) & ~bit(king) & ~bit(p.sq[A_KING]); b;
             b &= b - 1)
            if (!play(D_ROOK, lowest(b))) return false;
    return true;
}

// The distance of a lost defender position whose moves all lead to wins no longer than
// limit, or -1 when some move escapes or leads to a longer win.
int lost_within(const Table& t, const Pos& p, int limit) {
    int longest = -1;
    const bool all = for_each_defender_move(p, [&](const Pos& child, int captured) {
        uint8_t code;
        if (captured < 0) {
            uint32_t at[2];
            images(t, child, at);
            code = t.attacker[at[0]];
        } else {
            code = after_defender_capture(t, child, captured);
        }
        if (!distance_code(code) || code - 1 > limit) return false;
        longest = std::max(longest, code - 1);
        return true;
    });
    return all && longest >= 0 ? longest + 1 : -1;
}

// Runs body(first, last) over the index range split between two threads.
template <typename Body>
void in_parallel(uint32_t size, Body body) {
    const uint32_t half = size / 2;
    std::thread helper([&] { body(half, size); });
    body(0, half);
    helper.join();
}

// Lowers a code to value, never raising it; safe when both threads write the same value.
void lower_to(uint8_t& code, uint8_t value, std::atomic<uint64_t>& count) {
    std::atomic_ref<uint8_t> cell(code);
    uint8_t old = cell.load(std::memory_order_relaxed);
    while ((old == unresolved || (old != never && old > value)) &&
           !cell.compare_exchange_weak(old, value, std::memory_order_relaxed)) {
    }
    if (old == unresolved || (old != never && old > value)) count++;
}

// Step 1: the positions that cannot occur, the mates, the defender's positions that can
// never be lost and those waiting for a capture's distance, and the attacker's captures
// of the defending rook.
void classify(Table& t) {
    std::vector<std::pair<int, uint32_t>> waiting[2];
    auto body = [&](uint32_t first, uint32_t last) {
        std::vector<std::pair<int, uint32_t>>& mine = waiting[first == 0 ? 0 : 1];
        for (uint32_t index = first; index < last; index++) {
            const Pos p = position_of(t, index);
            if (!placeable(p)) {
                t.defender[index] = t.attacker[index] = never;
                continue;
            }
            const Bitboard occupied = occupancy(p);
            const int king = p.sq[D_KING];

            // The attacker to move: the defending king must not stand in check.
            if (attacker_hits(p, king, occupied)) {
                t.attacker[index] = never;
            } else if (t.rook_taken) {
                const int rook = p.sq[D_ROOK];
                auto takes = [&](int slot) {
                    const int sq = p.sq[slot];
                    if (sq < 0) return false;
                    if (slot == A_KING)
                        return (king_attacks[sq] & bit(rook)) && !(king_attacks[king] & bit(rook));
                    if (slot == A_KNIGHT) return (knight_attacks[sq] & bit(rook)) != 0;
                    return (rook_attacks(sq, occupied) & bit(rook)) != 0;
                };
                uint8_t best = unresolved;
                for (int slot : {A_KING, A_KNIGHT, A_ROOK}) {
                    if (!takes(slot)) continue;
                    Pos child = p;
                    child.sq[slot] = rook, child.sq[D_ROOK] = -1;
                    uint32_t at[2];
                    images(*t.rook_taken, child, at);
                    const uint8_t code = t.rook_taken->defender[at[0]];
                    if (distance_code(code) && (best == unresolved || code + 1 < best))
                        best = uint8_t(code + 1);
                }
                t.attacker[index] = best;
            }

            // The defender to move: the attacking king must not stand in check.
            if (defending_rook_hits(p, p.sq[A_KING], occupied)) {
                t.defender[index] = never;
                continue;
            }
            bool moves = false, escapes = false;
            int wait = -1;
            for_each_defender_move(p, [&](const Pos& child, int captured) {
                moves = true;
                if (captured < 0) return true;
                const uint8_t code = after_defender_capture(t, child, captured);
                if (distance_code(code)) {
                    wait = std::max(wait, code - 1);
                    return true;
                }
                escapes = true;
                return false;
            });
            if (!moves)
                t.defender[index] = attacker_hits(p, king, occupied) ? 1 : never;
            else if (escapes)
                t.defender[index] = never;
            else if (wait >= 0)
                mine.push_back({wait, index});
        }
    };
    in_parallel(t.size, body);
    t.waiting = waiting[0];
    t.waiting.insert(t.waiting.end(), waiting[1].begin(), waiting[1].end());
}

// From the defender positions lost at distance d (code d + 1), the attacker positions
// won at d + 1 by the un-moves that lead to them; returns how many it newly marked.
uint64_t attacker_level(Table& t, int d) {
    std::atomic<uint64_t> count{0};
    const uint8_t from = uint8_t(d + 1), to = uint8_t(d + 2);
    in_parallel(t.size, [&](uint32_t first, uint32_t last) {
        for (uint32_t index = first; index < last; index++) {
            if (t.defender[index] != from) continue;
            const Pos p = position_of(t, index);
            const Bitboard occupied = occupancy(p);
            const int king = p.sq[D_KING];
            for (int slot : {A_KING, A_KNIGHT, A_ROOK}) {
                const int sq = p.sq[slot];
                if (sq < 0) continue;
                Bitboard targets = slot == A_KING     ? king_attacks[sq] & ~king_attacks[king]
                                   : slot == A_KNIGHT ? knight_attacks[sq]
                                                      : rook_attacks(sq, occupied);
                for (targets &= ~occupied; targets; targets &= targets - 1) {
                    Pos before = p;
                    before.sq[slot] = lowest(targets);
                    if (attacker_hits(before, king, occupancy(before))) continue;
                    uint32_t at[2];
                    const int n = images(t, before, at);
                    for (int i = 0; i < n; i++) lower_to(t.attacker[at[i]], to, count);
                }
            }
        }
    });
    return count;
}

// From the attacker positions won at distance d + 1, the defender positions lost at
// d + 2: candidates by the defender's un-moves, and those waiting for a capture of that
// distance. Returns how many it marked.
uint64_t defender_level(Table& t, int d) {
    // Both threads may mark one position; they mark it alike.
    std::atomic<uint64_t> count{0};
    std::atomic<bool> out_of_order{false};
    const uint8_t from = uint8_t(d + 2), to = uint8_t(d + 3);
    auto try_candidate = [&](uint32_t index) {
        if (std::atomic_ref<uint8_t>(t.defender[index]).load(std::memory_order_relaxed) !=
            unresolved)
            return;
        const int distance = lost_within(t, position_of(t, index), d + 1);
        if (distance < 0) return;
        // A shorter loss would have been found at its own level.
        if (distance != d + 2) out_of_order = true;
        std::atomic_ref<uint8_t>(t.defender[index]).store(to, std::memory_order_relaxed);
        count++;
    };
    in_parallel(t.size, [&](uint32_t first, uint32_t last) {
        for (uint32_t index = first; index < last; index++) {
            if (t.attacker[index] != from) continue;
            const Pos p = position_of(t, index);
            const Bitboard occupied = occupancy(p);
            for (int slot : {D_KING, D_ROOK}) {
                const int sq = p.sq[slot];
                if (sq < 0) continue;
                Bitboard targets = slot == D_KING ? king_attacks[sq] & ~king_attacks[p.sq[A_KING]]
                                                  : rook_attacks(sq, occupied);
                for (targets &= ~occupied; targets; targets &= targets - 1) {
                    Pos before = p;
                    before.sq[slot] = lowest(targets);
                    if (defending_rook_hits(before, p.sq[A_KING], occupancy(before))) continue;
                    uint32_t at[2];
                    const int n = images(t, before, at);
                    for (int i = 0; i < n; i++) try_candidate(at[i]);
                }
            }
        }
    });
    for (const auto& [distance, index] : t.waiting)
        if (distance == d + 1) try_candidate(index);
    if (out_of_order) {
        std::fprintf(stderr, "%s: a loss found at %d plies is shorter\n", t.name, d + 2);
        std::exit(1);
    }
    return count;
}

// Counts positions by code; code_count[c] for c = 0..255.
void count_codes(const std::vector<uint8_t>& codes, uint64_t code_count[256]) {
    for (int c = 0; c < 256; c++) code_count[c] = 0;
    for (uint8_t code : codes) code_count[code]++;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Steps 1 to 3 for one ending; its smaller endings must be solved already.
void solve(Table& t) {
    const auto start = std::chrono::steady_clock::now();
    uint32_t size = 10;
    for (int s = 1; s < slots; s++)
        if (t.has[s]) size *= 64;
    t.size = size;
    t.defender.assign(size, unresolved);
    t.attacker.assign(size, unresolved);
    classify(t);

    // The last level at which a capture's distance may still bring something new.
    int last_capture = 0;
    for (uint8_t code : t.attacker)
        if (distance_code(code)) last_capture = std::max(last_capture, code - 1);
    for (const auto& waiting : t.waiting) last_capture = std::max(last_capture, waiting.first);

    int longest = 0;
    for (int d = 0;; d += 2) {
        if (d + 3 >= never) {
            std::fprintf(stderr, "%s: distances past the code range\n", t.name);
            std::exit(1);
        }
        const uint64_t won = attacker_level(t, d);
        const uint64_t lost = defender_level(t, d);
        if (lost > 0) longest = d + 2;
        if (won == 0 && lost == 0 && d + 1 >= last_capture) break;
    }

    uint64_t defender_codes[256], attacker_codes[256];
    count_codes(t.defender, defender_codes);
    count_codes(t.attacker, attacker_codes);
    uint64_t lost = 0, won = 0;
    for (int c = 1; c < never; c++) lost += defender_codes[c], won += attacker_codes[c];
    const uint64_t held = defender_codes[unresolved], not_won = attacker_codes[unresolved];
    std::printf(
        "%s: %u positions a side; the defender to move: %llu lost (the longest in %d "
        "plies), %llu drawn by play; the attacker to move: %llu won, %llu drawn by play; "
        "%.1f s\n",
        t.name, size, (unsigned long long)lost, longest, (unsigned long long)held,
        (unsigned long long)won, (unsigned long long)not_won, seconds_since(start));
}

// The engine's Square of a square counted from a1 = 0.
Square engine_square(int sq) { return square_of(file64(sq) + 1, rank64(sq) + 1); }

struct Entry {
    int32_t key;
    uint8_t value;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    init_attacks();
    init_symmetry();

    // The endings in the order they need each other; king and knight against king, and
    // the endings where the defender keeps the only rook, are drawn for the attacker.
    static Table krk{"KRK", {true, true, false, true, false}, 0, {}, {}, nullptr, nullptr, nullptr,
                     {}};
    static Table krnk{"KRNK", {true, true, true, true, false}, 0, {}, {}, &krk, nullptr, nullptr,
                      {}};
    static Table krkr{"KRKR", {true, true, false, true, true}, 0, {}, {}, nullptr, nullptr, &krk,
                      {}};
    static Table knkr{"KNKR", {true, true, true, false, true}, 0, {}, {}, nullptr, nullptr, nullptr,
                      {}};
    static Table krnkr{"KRNKR", {true, true, true, true, true}, 0, {}, {}, &krkr, &knkr, &krnk, {}};
    for (Table* t : {&krk, &krnk, &krkr, &knkr, &krnkr}) solve(*t);

    // Every lost position under its key; the two images of a diagonal king share one.
    std::vector<Entry> entries;
    uint64_t full_board = 0, clamped = 0;
    uint64_t by_distance[256] = {};
    for (uint32_t index = 0; index < krnkr.size; index++) {
        const uint8_t code = krnkr.defender[index];
        if (!distance_code(code)) continue;
        const Pos p = position_of(krnkr, index);
        const int distance = code - 1;
        by_distance[distance]++;
        // Off the diagonal one indexed position stands for eight on the board, on it for
        // four: its mirror image is indexed too.
        full_board += file64(p.sq[D_KING]) == rank64(p.sq[D_KING]) ? 4 : 8;
        if (distance > 66) clamped++;
        const int32_t key = krnkr_key(engine_square(p.sq[D_KING]), engine_square(p.sq[A_KING]),
                                      engine_square(p.sq[A_KNIGHT]), engine_square(p.sq[A_ROOK]),
                                      engine_square(p.sq[D_ROOK]), true);
        entries.push_back({key, uint8_t(std::min(4 + distance, 70))});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.key < b.key; });
    std::vector<Entry> unique;
    for (const Entry& e : entries) {
        if (!unique.empty() && unique.back().key == e.key) {
            if (unique.back().value != e.value) {
                std::fprintf(stderr, "key %d has two values, %d and %d\n", e.key,
                             unique.back().value, e.value);
                return 1;
            }
            continue;
        }
        unique.push_back(e);
    }

    FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    for (const Entry& e : unique) {
        const uint32_t key = uint32_t(e.key);
        const unsigned char record[8] = {uint8_t(key),
                                         uint8_t(key >> 8),
                                         uint8_t(key >> 16),
                                         uint8_t(key >> 24),
                                         e.value,
                                         0,
                                         0,
                                         0};
        std::fwrite(record, 1, sizeof record, out);
    }
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }

    std::printf("lost positions on the whole board: %llu\n", (unsigned long long)full_board);
    std::printf("distance (plies): positions indexed\n");
    for (int d = 0; d < 256; d++)
        if (by_distance[d]) std::printf("  %3d: %llu\n", d, (unsigned long long)by_distance[d]);
    std::printf("stored as 70 though longer: %llu\n", (unsigned long long)clamped);
    std::printf("%zu records written to %s in %.1f s\n", unique.size(), argv[1],
                seconds_since(start));
    return 0;
}
