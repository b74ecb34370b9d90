// support/engine_process.h: runs the real engine binary as a GUI would, over pipes, in a
// fresh temporary directory that also holds its "tarkon.cfg" and, as "home", the HOME of
// its environment (no XDG variables are passed on).
#pragma once
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

// A started engine. Output is collected into out and err as it is read.
struct engine_process {
    pid_t pid = -1;
    int in_fd = -1;         // the engine's standard input; -1 once closed
    int out_fd = -1;        // its standard output; -1 at end of file
    int err_fd = -1;        // its standard error; -1 at end of file
    std::string dir;        // the temporary directory holding the copied binary
    std::string unsent;     // input not yet taken by the pipe
    std::string out, err;   // everything read so far
    size_t answered = 0;    // length of out already handed to the conversation
    bool keep_dir = false;  // leave the temporary directory for the test to look into
    int next_ping = 900000;
    std::vector<std::pair<std::string, std::string>>
        files;                       // path below dir and bytes to put there
    std::vector<std::string> dirs;   // empty directories to make beside it
    std::vector<std::string> fifos;  // named pipes to make beside it
};

struct engine_result {
    std::vector<std::string> lines;  // standard output split at line feeds
    std::string err;                 // standard error as one text
    int exit_code = -1;              // exit status, -1 unless the engine exited normally
    int signal = 0;                  // the signal that ended it, 0 when none
    bool timed_out = false;          // killed by the helper because it did not end in time
};

// Copies the engine into a new temporary directory, with config as its "tarkon.cfg" unless
// nullptr, and starts it there with the parameters args and at most address_space_limit
// bytes of address space (0: no limit). False, with a test failure, when that fails.
bool start_engine(engine_process& engine, const char* config = nullptr,
                  const std::vector<std::string>& args = {}, long address_space_limit = 0);
// Queues text for the engine's standard input and writes as much as the pipe takes.
void send_input(engine_process& engine, const std::string& text);
// Reads output until standard output contains text at or after offset from; false after
// timeout_ms.
bool wait_for_output(engine_process& engine, const std::string& text, int timeout_ms = 20000,
                     size_t from = 0);
// Writes the rest of the input, closes standard input unless keep_input_open, reads until
// the engine ends (killing it after timeout_ms), and removes the temporary directory.
engine_result finish_engine(engine_process& engine, bool keep_input_open = false,
                            int timeout_ms = 20000);
// The whole run in one call: start, send input, close standard input, collect.
engine_result run_engine_process(const std::string& input, const char* config = nullptr,
                                 long address_space_limit = 0);

// Sends text (whole lines) followed by "ping N" with a fresh N, and waits for "pong N".
// Returns the output lines after the previous conversation's pong and before this one;
// fails the test when no pong comes within timeout_ms.
std::vector<std::string> converse(engine_process& engine, const std::string& text,
                                  int timeout_ms = 20000);
// The engine's answer to "protover 2" with the default settings: its features, one line
// for each of its options, and "done".
const std::vector<std::string>& feature_lines();
// Starts the engine and reads past its start-up lines; false, with a test failure, when
// it does not start.
bool start_conversation(engine_process& engine, const char* config = nullptr);
