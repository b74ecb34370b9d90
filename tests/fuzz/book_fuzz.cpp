// libFuzzer target: the opening-book reader. The input's first byte chooses whether the
// records are sorted first and whether the game teaches the book; the rest is the file.
// Whatever the file holds, the book's choices are moves of the root list, the listing and
// learning survive, and learning keeps the file's size.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/book.h"
#include "driver/config.h"
#include "fuzz/position_check.h"
#include "position/board.h"
#include "position/makemove.h"
#include "position/movegen.h"

namespace {

// Path of the temporary file that every run writes its input to; it is set once in
// LLVMFuzzerInitialize and passed to the book code as book_file_name.
std::string book_file;

// An empty input still leaves an empty file; a failed open or a short write aborts the run.
void write_book(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(book_file.c_str(), "wb");
    if (!file || (size > 0 && std::fwrite(data, 1, size, file) != size)) std::abort();
    std::fclose(file);
}

// The size is found by seeking to the end; -1 when the file cannot be opened, which never matches
// a vector's size, so the check after learning fails.
long file_size() {
    FILE* file = std::fopen(book_file.c_str(), "rb");
    if (!file) return -1;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    return size;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // mkstemp creates the file once for all runs; only the name is kept, and the file is unlinked
    // at exit.
    char name[] = "/tmp/tarkon-book-fuzz-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    book_file = name;
    std::atexit([] { unlink(book_file.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepare_position_code();
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    std::vector<uint8_t> bytes(data + 1, data + size);
    // Only complete records count; bytes of a partial record after them stay in the file unsorted.
    const size_t whole = bytes.size() / sizeof(BookRecord);
    // Bit 1 sorts the complete records by key, with equal keys kept in file order, and then
    // requires the reader to take every one of them in.
    if (flags & 1) {
        std::vector<BookRecord> records(whole);
        if (whole) std::memcpy(records.data(), bytes.data(), whole * sizeof(BookRecord));
        std::stable_sort(records.begin(), records.end(),
                         [](const BookRecord& a, const BookRecord& b) { return a.key < b.key; });
        if (whole) std::memcpy(bytes.data(), records.data(), whole * sizeof(BookRecord));
    }
    write_book(bytes.data(), bytes.size());

    book_file_name = book_file;
    learn_result = (flags & 2) != 0;
    set_start_position();
    clear_undo_stack();
    clear_tt();
    clear_pawn_hash();
    open_book();
    if (flags & 1 && (!in_book || book.size() != whole)) {
        std::fprintf(stderr, "a sorted book of %zu records was not read whole\n", whole);
        std::abort();
    }

    for (int step = 0; step < 12 && in_book; step++) {
        gen_root_moves();
        book_listing();
        const int chosen = book_probe();
        // chosen equal to list_end[0] is allowed and means no book move, which ends the walk
        // below.
        if (chosen < list_start[0] || chosen > list_end[0]) {
            std::fprintf(stderr, "book_probe gave %d outside the root list\n", chosen);
            std::abort();
        }
        if (chosen == list_end[0] || !make_move(move_stack[chosen].move)) break;
        check_position("after a book move");
    }
    // Bit 2 also set learn_result before the book was opened, and bit 4 is passed to book_learn.
    if (flags & 2) {
        book_learn((flags & 4) != 0);
        if (file_size() != long(bytes.size())) {
            std::fprintf(stderr, "learning changed the book's size\n");
            std::abort();
        }
    }
    return 0;
}
