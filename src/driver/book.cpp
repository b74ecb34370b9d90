#include "driver/book.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <random>

#include "driver/config.h"
#include "driver/strength.h"
#include "driver/xboard_output.h"
#include "platform/clock.h"
#include "position/move.h"
#include "search/search.h"

std::vector<BookRecord> book;
std::string book_path;
FileHome book_home = FileHome::none;
int64_t book_first_record = 0;
int64_t book_learning_record = -1;
int32_t learn_score = 0;

namespace {

std::mt19937 book_random;
std::vector<BookRecord> candidates;  // the records of the position last looked up

enum class BookFile { read, missing, unusable };

// Reads the whole file. Only a readable regular file is a book: a directory opens but has
// no records, and a FIFO would hold the engine until someone writes to it.
BookFile read_book_file(const std::string& path, std::vector<BookRecord>& records, long& size) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return errno == ENOENT ? BookFile::missing : BookFile::unusable;
    if (!S_ISREG(status.st_mode)) return BookFile::unusable;
    // Opened without waiting, in case the file was swapped for a FIFO since the look.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return BookFile::unusable;
    FILE* file = fdopen(fd, "rb");
    if (!file) {
        close(fd);
        return BookFile::unusable;
    }
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        std::fclose(file);
        return BookFile::unusable;
    }
    size = long(status.st_size);
    records.resize(size > 0 ? size_t(size) / sizeof(BookRecord) : 0);
    const size_t got =
        records.empty() ? 0 : std::fread(records.data(), sizeof(BookRecord), records.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    records.resize(got);
    return failed ? BookFile::unusable : BookFile::read;
}

// Collects the records of the current position into candidates; false when it has none.
bool find_position() {
    candidates.clear();
    const int64_t n = int64_t(book.size());
    if (n == 0 || book[0].key > hash_key || book[size_t(n - 1)].key < hash_key) return false;
    int64_t lo = 0, hi = n - 1, found = -1;
    while (lo <= hi) {
        const int64_t mid = (lo + hi) / 2;
        if (book[size_t(mid)].key < hash_key)
            lo = mid + 1;
        else if (book[size_t(mid)].key > hash_key)
            hi = mid - 1;
        else {
            found = mid;
            break;
        }
    }
    if (found < 0) return false;
    while (found > 0 && book[size_t(found - 1)].key == hash_key) found--;
    book_first_record = found;
    // The candidate table grows with the book: any number of moves per position is read.
    for (int64_t i = found; i < n && book[size_t(i)].key == hash_key; i++)
        candidates.push_back(book[size_t(i)]);
    return true;
}

}  // namespace

void open_book() {
    book.clear();
    in_book = false;
    book_path = find_book(book_file_name, book_home);
    long size = 0;
    std::vector<BookRecord> records;
    const BookFile outcome =
        book_path.empty() ? BookFile::missing : read_book_file(book_path, records, size);
    if (outcome == BookFile::unusable) {
        std::fprintf(stderr, "Tarkon: the book %s is not a readable file; playing without it\n",
                     book_path.c_str());
        book_path.clear();
    } else if (outcome == BookFile::read) {
        bool sorted = true;
        for (size_t i = 1; i < records.size() && sorted; i++)
            sorted = records[i - 1].key <= records[i].key;
        if (!sorted) {
            std::fprintf(stderr,
                         "Tarkon: the book %s is not sorted by position; playing without it\n",
                         book_path.c_str());
            book_path.clear();  // and learning leaves it alone
        } else {
            if (size % long(sizeof(BookRecord)) != 0)
                std::fprintf(
                    stderr,
                    "Tarkon: the book %s ends in a broken record; using the %zu whole ones\n",
                    book_path.c_str(), records.size());
            book = std::move(records);
            book_misses = 0;
            in_book = true;
        }
    }
    book_random.seed(uint32_t(tick_count()));
    book_first_record = 0;
    book_learning_record = -1;
}

int book_probe() {
    if (!find_position()) return list_end[0];
    int64_t sum = 0;
    int weighted = 0;
    for (const BookRecord& record : candidates) {
        sum += record.weight;
        if (record.weight != 0) weighted++;
    }
    if (sum == 0) return list_end[0];

    int64_t r = std::uniform_int_distribution<int64_t>(1, sum)(book_random);
    size_t chosen = 0;
    for (; chosen < candidates.size(); chosen++) {
        r -= candidates[chosen].weight;
        if (r <= 0) break;
    }
    const Move wanted = book_move_to_move(candidates[chosen].move);
    for (int i = list_start[0]; i < list_end[0]; i++)
        if ((move_stack[i].move & 0xFFFF) == wanted) {
            if (weighted >= 2) book_learning_record = book_first_record + int64_t(chosen);
            return i;
        }
    return list_end[0];
}

void forget_book_learning() { book_learning_record = -1; }

bool book_listing() {
    if (chess960 || !find_position()) return false;
    int64_t sum = 0;
    for (const BookRecord& record : candidates) sum += record.weight;
    for (const BookRecord& record : candidates) {
        std::fputs(" ", stdout);
        print_move(book_move_to_move(record.move));
        const long share = sum == 0 ? 0 : std::lround(100.0 * record.weight / double(sum));
        std::printf("%5ld%%%10d\n", share, record.weight);
    }
    std::fflush(stdout);
    return true;
}

void book_learn(bool won) {
    // Chess960 games, and games at a limited level, say nothing of the book's lines.
    if (!learn_result || chess960 || book_learning_record < 0 || book_path.empty() ||
        strength_limited())
        return;
    std::string why;
    const std::string path = learning_book_path(book_path, book_home, why);
    if (path.empty()) {
        std::fprintf(stderr, "Tarkon: the book learns nothing from this game: %s\n", why.c_str());
        return;
    }
    if (path != book_path) {  // from now on the user's copy is the book
        book_path = path;
        book_home = FileHome::user;
    }
    FILE* file = std::fopen(book_path.c_str(), "r+b");
    if (!file) return;
    BookRecord record;
    const long offset = long(book_learning_record) * long(sizeof(BookRecord));
    if (std::fseek(file, offset, SEEK_SET) == 0 &&
        std::fread(&record, sizeof record, 1, file) == 1) {
        int32_t weight = record.weight;
        if (won && weight < max_book_weight) {
            weight += learn_score > 0 ? learn_score / 10 : 1;
            if (weight > max_book_weight) weight = max_book_weight;
        } else if (!won && weight > 0) {
            int32_t loss = learn_score < 0 ? -learn_score / 10 : 1;
            weight -= loss < weight ? loss : weight;
        }
        record.weight = uint16_t(weight);
        if (std::fseek(file, offset, SEEK_SET) == 0 &&
            std::fwrite(&record, sizeof record, 1, file) == 1 &&
            size_t(book_learning_record) < book.size())
            book[size_t(book_learning_record)] = record;
    }
    std::fclose(file);
}
