#include "platform/input.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

// Bytes read from fd 0 but not yet handed out. input_waiting must count them as input:
// poll() only sees what is still in the pipe.
static char read_buffer[65536];
static size_t buffer_next = 0;  // first byte not yet handed out
static size_t buffer_end = 0;   // one past the last byte read
// Set for good at end of input or at a read error.
static bool input_ended = false;

void ignore_interrupt_signals() {
    signal(SIGINT, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
}

bool stdin_ended() { return input_ended && buffer_next == buffer_end; }

bool input_waiting() {
    if (buffer_next < buffer_end || input_ended) return true;
    pollfd request = {0, POLLIN, 0};
    if (poll(&request, 1, 0) <= 0) return false;
    return (request.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Refills the empty buffer with one blocking read; sets input_ended when there is
// nothing more to read.
static void fill_buffer() {
    buffer_next = buffer_end = 0;
    for (;;) {
        ssize_t count = read(0, read_buffer, sizeof read_buffer);
        if (count > 0) {
            buffer_end = size_t(count);
            return;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Someone made our input non-blocking; wait for it as a blocking read would.
            pollfd request = {0, POLLIN, 0};
            poll(&request, 1, -1);
            continue;
        }
        input_ended = true;
        return;
    }
}

std::string read_stdin_line() {
    std::string line;
    for (;;) {
        if (buffer_next == buffer_end) {
            if (input_ended) break;
            fill_buffer();
            continue;
        }
        const char* start = read_buffer + buffer_next;
        size_t available = buffer_end - buffer_next;
        const char* stop = static_cast<const char*>(std::memchr(start, '\n', available));
        size_t length = stop ? size_t(stop - start) : available;
        line.append(start, length);
        buffer_next += length;
        if (stop) {
            buffer_next += 1;
            std::erase(line, '\r');
            return line;
        }
    }
    // A last line without a line feed still counts; the end comes on the next call.
    std::erase(line, '\r');
    if (line.empty()) return std::string(1, end_of_input_char);
    return line;
}

void wait_for_input(int milliseconds) {
    if (milliseconds <= 0 || buffer_next < buffer_end || input_ended) return;
    pollfd request = {0, POLLIN, 0};
    poll(&request, 1, milliseconds);
}

bool is_end_of_input(const std::string& line) {
    return line.size() == 1 && line[0] == end_of_input_char && stdin_ended();
}
