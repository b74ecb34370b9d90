// tarkon-book: makes an opening book for Tarkon from games and opening lines, or lists one.
//
//   tarkon-book [--max-ply N] [--min-count N] -o BOOK FILE...
//   tarkon-book --dump BOOK
//
// A FILE ending in ".pgn" holds games in PGN; any other FILE holds opening lines, one line
// of moves in standard algebraic notation per row, "#" starting a comment row. Every move
// is read with the engine's own reader and must be legal. The book keeps, for every
// position of the first N plies (default 16), each move played from it at least the given
// number of times (default 1), weighted by how often it was played and, for games, by how
// well it scored for the side that played it. Records are sorted by position key, at most
// 61 a position (the heaviest), with weights up to 50000.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "driver/book_format.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "position/movegen.h"

namespace {

constexpr const char* start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr size_t max_moves_per_position = 61;

struct MoveStats {
    double count = 0;   // times played
    double points = 0;  // points the side that played it scored with it (games only)
    int games = 0;      // games with a known result behind those points
};

// (position key, book move) -> statistics.
std::map<std::pair<uint32_t, uint16_t>, MoveStats> stats;
int book_plies = 16;
int min_count = 1;
int problems = 0;

// The legal move the algebraic text names; 0 when none or more than one does.
Move find_san(const std::string& text, int& matches) {
    ply = 0;
    gen_moves();
    Move found = 0;
    matches = 0;
    for (int i = list_start[0]; i < list_end[0]; i++) {
        const Move move = move_stack[i].move;
        if (!san_matches(move, text) || !make_move(move)) continue;
        unmake_move();
        found = move;
        matches++;
    }
    return matches == 1 ? found : 0;
}

// Plays the moves of one game or line from the initial position into the statistics.
// result: 1 White won, 0 Black won, 0.5 drawn, negative unknown.
void add_line(const std::vector<std::string>& moves, double result, const std::string& where) {
    load_position(start_fen);
    for (size_t i = 0; i < moves.size() && int(i) < book_plies; i++) {
        int matches = 0;
        const Move move = find_san(moves[i], matches);
        if (move == 0) {
            std::fprintf(stderr, "%s: \"%s\" at ply %zu is %s; the rest of this line is left out\n",
                         where.c_str(), moves[i].c_str(), i + 1,
                         matches == 0 ? "no legal move" : "ambiguous");
            problems++;
            return;
        }
        if (move_flags(move) & FLAG_PROMOTION) {
            std::fprintf(stderr, "%s: %s at ply %zu promotes, which a book move cannot say\n",
                         where.c_str(), moves[i].c_str(), i + 1);
            problems++;
            return;
        }
        MoveStats& s = stats[{hash_key, move_to_book_move(move)}];
        s.count += 1;
        if (result >= 0) {
            s.points += side == WHITE ? result : 1 - result;
            s.games++;
        }
        make_move(move);
        ply = 0;
    }
}

// Splits a text into moves, dropping move numbers, results, annotations and check marks.
void add_moves_from_text(const std::string& text, std::vector<std::string>& moves) {
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) i++;
        size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) i++;
        std::string token = text.substr(start, i - start);
        // "12." or "12..." before a move, possibly joined to it.
        size_t digits = 0;
        while (digits < token.size() && std::isdigit(static_cast<unsigned char>(token[digits])))
            digits++;
        if (digits > 0 && digits < token.size() && token[digits] == '.') {
            while (digits < token.size() && token[digits] == '.') digits++;
            token = token.substr(digits);
        }
        if (token.empty() || token[0] == '$' || token == "1-0" || token == "0-1" ||
            token == "1/2-1/2" || token == "*")
            continue;
        while (!token.empty() && std::strchr("+#!?", token.back())) token.pop_back();
        if (!token.empty()) moves.push_back(token);
    }
}

bool read_file(const char* name, std::string& text) {
    FILE* file = std::fopen(name, "rb");
    if (!file) return false;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    std::fclose(file);
    return true;
}

void read_lines_file(const char* name, const std::string& text) {
    size_t start = 0;
    int row = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        row++;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> moves;
        add_moves_from_text(line, moves);
        if (!moves.empty()) add_line(moves, -1, std::string(name) + ":" + std::to_string(row));
    }
}

void read_pgn_file(const char* name, const std::string& text) {
    std::string movetext;
    double result = -1;
    bool set_up = false;  // the game starts from another position: the book cannot use it
    int games = 0;
    int depth = 0;  // nesting of variations and comments to skip
    auto finish_game = [&]() {
        std::vector<std::string> moves;
        add_moves_from_text(movetext, moves);
        if (!moves.empty()) {
            games++;
            if (!set_up)
                add_line(moves, result, std::string(name) + ": game " + std::to_string(games));
        }
        movetext.clear();
        result = -1;
        set_up = false;
    };
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (depth == 0 && !line.empty() && line[0] == '[') {
            if (!movetext.empty()) finish_game();
            if (line.rfind("[FEN ", 0) == 0) set_up = true;
            if (line.rfind("[Result \"", 0) == 0) {
                if (line.find("\"1-0\"") != std::string::npos) result = 1;
                if (line.find("\"0-1\"") != std::string::npos) result = 0;
                if (line.find("\"1/2-1/2\"") != std::string::npos) result = 0.5;
            }
            continue;
        }
        for (char c : line) {
            if (c == '{' || c == '(') depth++;
            if (depth == 0 && c != ';') movetext += c;
            if ((c == '}' || c == ')') && depth > 0) depth--;
            if (depth == 0 && c == ';') break;  // a comment to the end of the line
        }
        movetext += ' ';
    }
    if (!movetext.empty()) finish_game();
}

// Weight: how often the move was played, raised or lowered by up to half by its score.
uint16_t weight_of(const MoveStats& s) {
    double weight = s.count;
    if (s.games > 0) weight *= 0.5 + s.points / s.games;
    if (weight < 1) weight = 1;
    if (weight > max_book_weight) weight = max_book_weight;
    return uint16_t(weight + 0.5);
}

int write_book(const char* name) {
    std::vector<BookRecord> records;
    for (const auto& [key, s] : stats)
        if (s.count >= min_count) records.push_back({key.first, key.second, weight_of(s)});
    // By key, and within a position the heaviest first.
    std::stable_sort(records.begin(), records.end(), [](const BookRecord& a, const BookRecord& b) {
        if (a.key != b.key) return a.key < b.key;
        return a.weight > b.weight;
    });
    std::vector<BookRecord> kept;
    size_t run = 0;
    for (size_t i = 0; i < records.size(); i++) {
        run = i > 0 && records[i].key == records[i - 1].key ? run + 1 : 0;
        if (run < max_moves_per_position) kept.push_back(records[i]);
    }
    if (kept.size() < records.size())
        std::fprintf(stderr, "tarkon-book: %zu moves beyond %zu a position left out\n",
                     records.size() - kept.size(), max_moves_per_position);
    FILE* file = std::fopen(name, "wb");
    if (!file ||
        (!kept.empty() &&
         std::fwrite(kept.data(), sizeof(BookRecord), kept.size(), file) != kept.size()) ||
        std::fclose(file) != 0) {
        std::fprintf(stderr, "tarkon-book: cannot write %s\n", name);
        return 1;
    }
    std::printf("%s: %zu moves in %zu positions\n", name, kept.size(),
                size_t(std::unique(records.begin(), records.end(),
                                   [](const BookRecord& a, const BookRecord& b) {
                                       return a.key == b.key;
                                   }) -
                       records.begin()));
    return 0;
}

int dump_book(const char* name) {
    std::string text;
    if (!read_file(name, text)) {
        std::fprintf(stderr, "tarkon-book: cannot read %s\n", name);
        return 1;
    }
    if (text.size() % sizeof(BookRecord) != 0)
        std::fprintf(stderr, "tarkon-book: %s ends in a broken record\n", name);
    const size_t count = text.size() / sizeof(BookRecord);
    for (size_t i = 0; i < count; i++) {
        BookRecord record;
        std::memcpy(&record, text.data() + i * sizeof record, sizeof record);
        std::printf("%08x %s %5u\n", record.key,
                    move_to_text(book_move_to_move(record.move)).c_str(), record.weight);
    }
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: tarkon-book [--max-ply N] [--min-count N] -o BOOK FILE...\n"
                 "       tarkon-book --dump BOOK\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    init_distance_tables();
    const char* output = nullptr;
    std::vector<const char*> inputs;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        if (arg == "--dump" && i + 1 < argc) return dump_book(argv[i + 1]);
        if ((arg == "--max-ply" || arg == "--min-count" || arg == "-o") && i + 1 >= argc)
            return usage();
        if (arg == "--max-ply")
            book_plies = std::atoi(argv[++i]);
        else if (arg == "--min-count")
            min_count = std::atoi(argv[++i]);
        else if (arg == "-o")
            output = argv[++i];
        else if (arg[0] == '-')
            return usage();
        else
            inputs.push_back(argv[i]);
    }
    if (!output || inputs.empty() || book_plies < 1 || min_count < 1) return usage();
    for (const char* input : inputs) {
        std::string text;
        if (!read_file(input, text)) {
            std::fprintf(stderr, "tarkon-book: cannot read %s\n", input);
            return 1;
        }
        const size_t length = std::strlen(input);
        if (length > 4 && strcasecmp(input + length - 4, ".pgn") == 0)
            read_pgn_file(input, text);
        else
            read_lines_file(input, text);
    }
    const int status = write_book(output);
    if (problems > 0) {
        std::fprintf(stderr, "tarkon-book: %d lines could not be read whole\n", problems);
        return status != 0 ? status : 1;
    }
    return status;
}
