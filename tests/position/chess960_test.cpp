// Chess960: castling of any king and rook files, its FEN forms and move texts, and leaf
// counts of a peer engine for positions of every kind of castling layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "position/board.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "position/movegen.h"
#include "position/perft.h"
#include "support/perft_positions.h"
#include "support/position_support.h"

namespace {

// Chess960 on, with castling written in the given form, for one test.
struct Chess960Game {
    explicit Chess960Game(int32_t form) {
        chess960 = true;
        castling_text = form;
    }
    ~Chess960Game() {
        chess960 = false;
        castling_text = CASTLING_AS_KING_MOVE;
    }
};

// The placement, side, castling and en-passant fields of a FEN line.
std::string first_four_fields(const std::string& fen) {
    std::istringstream in(fen);
    std::string field, fields;
    for (int i = 0; i < 4 && in >> field; i++) fields += (i ? " " : "") + field;
    return fields;
}

struct castling_case {
    const char* name;
    const char* fen;
    const char* move;   // the king taking its rook
    const char* after;  // first four FEN fields (X-FEN) after the move; nullptr: illegal
};

constexpr castling_case castling_cases[] = {
    {"king and rook adjacent swap squares", "4k3/8/8/8/8/8/8/5KR1 w K - 0 1", "f1g1",
     "4k3/8/8/8/8/8/8/5RK1 b - -"},
    {"king already on its target", "4k3/8/8/8/8/8/8/6KR w K - 0 1", "g1h1",
     "4k3/8/8/8/8/8/8/5RK1 b - -"},
    {"rook already on its target, king passes it", "4k3/8/8/8/8/8/8/3RK3 w Q - 0 1", "e1d1",
     "4k3/8/8/8/8/8/8/2KR4 b - -"},
    {"b-file rook, king stays", "4k3/8/8/8/8/8/8/1RK5 w Q - 0 1", "c1b1",
     "4k3/8/8/8/8/8/8/2KR4 b - -"},
    {"the rook may cross an attacked square", "4k3/8/8/8/4b3/8/8/R1K5 w Q - 0 1", "c1a1",
     "4k3/8/8/8/4b3/8/8/2KR4 b - -"},
    {"the king may not cross one", "4k3/4r3/8/8/8/8/8/1K5R w K - 0 1", "b1h1", nullptr},
    {"nor land on one", "4k3/6r1/8/8/8/8/8/1K5R w K - 0 1", "b1h1", nullptr},
    {"nor castle out of check", "5r2/8/8/8/8/2k5/8/5K1R w K - 0 1", "f1h1", nullptr},
    {"the leaving rook uncovers the king", "4k3/8/8/8/8/8/8/rRK5 w Q - 0 1", "c1b1", nullptr},
    {"Black, long, inner rook", "1r4kr/8/8/8/8/8/8/4K3 b kq - 0 1", "g8b8",
     "2kr3r/8/8/8/8/8/8/4K3 w - -"},
    {"Black, short, king stays", "1r4kr/8/8/8/8/8/8/4K3 b kq - 0 1", "g8h8",
     "1r3rk1/8/8/8/8/8/8/4K3 w - -"},
    {"the inner of two rooks", "4k3/8/8/8/8/8/8/RR2K3 w B - 0 1", "e1b1",
     "4k3/8/8/8/8/8/8/R1KR4 b - -"},
    {"the outer rook, the inner in the way", "4k3/8/8/8/8/8/8/RR2K3 w Q - 0 1", "e1a1", nullptr},
};

TEST(chess960, castling_cases) {
    Chess960Game game(CASTLING_AS_ROOK_CAPTURE);
    for (const castling_case& c : castling_cases) {
        SCOPED_TRACE(c.name);
        setup(c.fen);
        const PositionImage before = take_image();
        const Move move = find_move(c.move);
        bool played = move != 0 && make_move(move);
        EXPECT_EQ(played, c.after != nullptr);
        if (!played) {
            EXPECT_TRUE(take_image() == before);
            continue;
        }
        EXPECT_EQ(first_four_fields(position_fen(false)), c.after);
        EXPECT_EQ(hash_key, compute_hash_key());
        unmake_move();
        EXPECT_TRUE(take_image() == before);
        EXPECT_EQ(castle_rights, before.castle_rights);
    }
}

// Moving the king drops both rights of its side, moving or losing a rook its own.
struct rights_case {
    const char* fen;
    const char* move;
    const char* castling_after;
};

constexpr rights_case rights_cases[] = {
    {"4k3/8/8/8/4b3/8/8/1R2K2R b KQ - 0 1", "e4b1", "K"},
    {"4k3/8/8/8/4b3/8/8/1R2K2R w KQ - 0 1", "b1b2", "K"},
    {"4k3/8/8/8/4b3/8/8/1R2K2R w KQ - 0 1", "h1h2", "Q"},
    {"4k3/8/8/8/4b3/8/8/1R2K2R w KQ - 0 1", "e1e2", "-"},
    {"1r2k1r1/8/8/8/8/8/8/1R2K1R1 w KQkq - 0 1", "g1g8", "Qq"},
};

TEST(chess960, rights_follow_the_rooks_and_the_king) {
    Chess960Game game(CASTLING_AS_ROOK_CAPTURE);
    for (const rights_case& c : rights_cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        setup(c.fen);
        const Move move = find_move(c.move);
        ASSERT_TRUE(move != 0 && make_move(move));
        std::istringstream fields(position_fen(false));
        std::string field;
        for (int i = 0; i < 3; i++) fields >> field;
        EXPECT_EQ(field, c.castling_after);
    }
}

// How a FEN's castling field reads in Chess960, and what the engine writes back in X-FEN and
// in Shredder-FEN.
struct fen_case {
    const char* fen;
    const char* x_fen;     // castling field written back
    const char* shredder;  // the same with the rooks' files
};

constexpr fen_case fen_cases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "KQkq", "HAha"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", "KQkq", "HAha"},
    {"qrnbnkbr/pppppppp/8/8/8/8/PPPPPPPP/QRNBNKBR w HBhb - 0 1", "KQkq", "HBhb"},
    {"qrnbnkbr/pppppppp/8/8/8/8/PPPPPPPP/QRNBNKBR w KQkq - 0 1", "KQkq", "HBhb"},
    // Two rooks on one side: the inner one's right needs its file in X-FEN too.
    {"4k3/8/8/8/8/8/8/RR2K3 w B - 0 1", "B", "B"},
    {"4k3/8/8/8/8/8/8/RR2K3 w Q - 0 1", "Q", "A"},
    {"r1r1k3/8/8/8/8/8/8/4K3 b c - 0 1", "c", "c"},
    {"5rkr/8/8/8/8/8/8/5RKR w Hh - 0 1", "Kk", "Hh"},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "-", "-"},
};

TEST(chess960, fen_castling_fields) {
    Chess960Game game(CASTLING_AS_ROOK_CAPTURE);
    for (const fen_case& c : fen_cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        std::istringstream x_fen(position_fen(false)), shredder(position_fen(true));
        std::string field;
        for (int i = 0; i < 3; i++) x_fen >> field;
        EXPECT_EQ(field, c.x_fen);
        for (int i = 0; i < 3; i++) shredder >> field;
        EXPECT_EQ(field, c.shredder);
        // The line written reads back as the same position and rights.
        const PositionImage read = take_image();
        ASSERT_TRUE(load_position(position_fen(false)));
        EXPECT_TRUE(take_image() == read);
    }
}

// Castling letters that name no rook, or a king that cannot castle, make the position
// impossible in Chess960; the position on the board stays as it was.
TEST(chess960, impossible_castling_fields_are_refused) {
    Chess960Game game(CASTLING_AS_ROOK_CAPTURE);
    const char* refused[] = {
        "4k3/8/8/8/8/8/8/4K3 w K - 0 1",      // no rook on the king's side
        "4k3/8/8/8/8/8/8/R3K3 w K - 0 1",     // the only rook is on the other side
        "4k3/8/8/8/8/8/8/4K2R w G - 0 1",     // no rook on the g-file
        "4k3/8/8/8/8/8/8/4K2R w E - 0 1",     // the king's own file
        "4k3/8/8/8/8/8/4K3/7R w K - 0 1",     // king off its first rank
        "4k3/8/8/8/8/8/8/4K2R w h - 0 1",     // Black has no rook there
        "4k3/8/8/8/8/8/8/R3K1RR w KG - 0 1",  // two rooks for one right
    };
    setup("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    const PositionImage before = take_image();
    for (const char* fen : refused) {
        SCOPED_TRACE(fen);
        EXPECT_FALSE(load_position(fen));
        EXPECT_TRUE(take_image() == before);
    }
}

// Outside Chess960 the standard game's rule holds: "KQkq" means the corner rooks and is
// dropped without king and rook at home; a Shredder-FEN file letter is Chess960's anyway.
TEST(chess960, standard_game_reads_castling_as_before) {
    struct standard_case {
        const char* fen;
        int32_t rights;
        bool layout_960;
    };
    const standard_case cases[] = {
        {"4k3/8/8/8/8/8/8/5K1R w K - 0 1", 0, false},
        {"4k3/8/8/8/8/8/8/4K1R1 w K - 0 1", 0, false},
        {"4k3/8/8/8/8/8/8/4K2R w H - 0 1", WHITE_SHORT, false},
        {"4k3/8/8/8/8/8/8/5KR1 w G - 0 1", WHITE_SHORT, true},
    };
    for (const standard_case& c : cases) {
        SCOPED_TRACE(c.fen);
        setup(c.fen);
        EXPECT_EQ(castle_rights, c.rights);
        EXPECT_EQ(castling_960, c.layout_960);
    }
}

// A Chess960 position with the standard placement is the standard position: same key, the
// standard masks, the standard castling path.
TEST(chess960, standard_placement_is_the_standard_position) {
    setup(perft_positions::start);
    const uint32_t standard_key = hash_key;
    const PositionImage standard = take_image();
    Chess960Game game(CASTLING_AS_ROOK_CAPTURE);
    for (const char* fen : {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1"}) {
        SCOPED_TRACE(fen);
        setup(fen);
        EXPECT_EQ(hash_key, standard_key);
        EXPECT_TRUE(take_image() == standard);
        EXPECT_FALSE(castling_960);
        for (int s = 0; s < 192; s++) ASSERT_EQ(castle_masks.v[s], standard_castle_masks.v[s]);
    }
}

// The three ways castling is written, and what is read as castling in Chess960.
TEST(chess960, castling_texts) {
    struct text_case {
        int32_t form;
        const char* short_text;
        const char* long_text;
    };
    const text_case cases[] = {
        {CASTLING_AS_KING_MOVE, "b1g1", "b1c1"},
        {CASTLING_AS_ROOK_CAPTURE, "b1h1", "b1a1"},
        {CASTLING_AS_O_O, "O-O", "O-O-O"},
    };
    Chess960Game game(CASTLING_AS_ROOK_CAPTURE);
    setup("4k3/8/8/8/8/8/8/RK5R w KQ - 0 1");
    gen_moves();
    Move short_castle = 0, long_castle = 0;
    for (const MoveEntry& entry : current_list())
        if (move_flags(entry.move) & FLAG_CASTLE)
            (move_to(entry.move) == G1 ? short_castle : long_castle) = entry.move;
    ASSERT_NE(short_castle, 0u);
    ASSERT_NE(long_castle, 0u);
    for (const text_case& c : cases) {
        castling_text = c.form;
        EXPECT_EQ(move_to_text(short_castle), c.short_text);
        EXPECT_EQ(move_to_text(long_castle), c.long_text);
    }
    for (const char* text : {"O-O", "0-0", "o-o", "b1h1", "b1g1"}) {
        EXPECT_TRUE(names_castling(short_castle, text)) << text;
        EXPECT_FALSE(names_castling(long_castle, text)) << text;
    }
    for (const char* text : {"O-O-O", "0-0-0", "b1a1", "b1c1"}) {
        EXPECT_TRUE(names_castling(long_castle, text)) << text;
        EXPECT_FALSE(names_castling(short_castle, text)) << text;
    }
}

// Every position of the file to the deepest depth within a node budget; the file's deeper
// counts are reproduced by tarkon-perft (README).
TEST(chess960, perft_counts_of_a_peer_engine) {
#ifdef TARKON_SANITIZED
    constexpr uint64_t budget = 20000;
#else
    constexpr uint64_t budget = 1000000;
#endif
    Chess960Game game(CASTLING_AS_ROOK_CAPTURE);
    std::ifstream file(TARKON_SOURCE_DIR "/tests/data/perft960.epd");
    ASSERT_TRUE(file.good());
    std::string line;
    int positions = 0;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t counts_at = line.find(';');
        const std::string fen = line.substr(0, counts_at);
        SCOPED_TRACE(fen);
        int depth = 0;
        uint64_t nodes = 0;
        std::istringstream counts(line.substr(counts_at));
        std::string tag;
        uint64_t count = 0;
        while (counts >> tag >> count)
            if (count <= budget) depth = std::stoi(tag.substr(2)), nodes = count;
        setup(fen);
        EXPECT_EQ(perft(depth), nodes) << "depth " << depth;
        positions++;
    }
    EXPECT_EQ(positions, 46);
}

// The perft tool reads a Shredder-FEN as Chess960's, "KQ" so with --chess960 (else as the
// standard game's corner rooks, dropped here), and divides castling as the king taking its
// rook.
TEST(chess960, perft_tool) {
    struct tool_case {
        const char* arguments;
        std::vector<std::string> lines;  // lines the output must hold
    };
    const tool_case cases[] = {
        {"'4k3/8/8/8/8/8/8/RK5R w HA - 0 1' 1 --divide", {"b1h1 1", "b1a1 1", "nodes 25"}},
        {"'4k3/8/8/8/8/8/8/RK5R w KQ - 0 1' 1 --chess960", {"nodes 25"}},
        {"'4k3/8/8/8/8/8/8/RK5R w KQ - 0 1' 1", {"nodes 23"}},
    };
    for (const tool_case& c : cases) {
        SCOPED_TRACE(c.arguments);
        FILE* tool = popen((std::string(TARKON_PERFT_PATH) + " " + c.arguments).c_str(), "r");
        ASSERT_NE(tool, nullptr);
        std::vector<std::string> output;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, tool)) {
            std::string line = buffer;
            if (!line.empty() && line.back() == '\n') line.pop_back();
            output.push_back(line);
        }
        EXPECT_EQ(pclose(tool), 0);
        for (const std::string& wanted : c.lines)
            EXPECT_NE(std::find(output.begin(), output.end(), wanted), output.end()) << wanted;
    }
}

}  // namespace
