// The standard-input reader. Its buffer is process state, so every check runs in a forked
// child with a fresh buffer and its own fd 0; the child reports a mismatch as text.
#include "platform/input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/child.h"

// Makes fd 0 the read end of a new pipe; returns the write end, or -1.
static int stdin_from_pipe() {
    int ends[2];
    if (pipe(ends) != 0 || dup2(ends[0], 0) != 0) return -1;
    close(ends[0]);
    return ends[1];
}

static std::string shown(const std::string& line) {
    if (line.size() > 40) return "<" + std::to_string(line.size()) + " bytes>";
    std::string text;
    for (char c : line) text += c == end_of_input_char ? std::string("^Z") : std::string(1, c);
    return "\"" + text + "\"";
}

// "" when the next line read is expected, else what went wrong.
static std::string expect_line(const std::string& expected) {
    std::string line = read_stdin_line();
    return line == expected ? "" : "read " + shown(line) + ", expected " + shown(expected) + "; ";
}

const std::string end_line(1, end_of_input_char);

struct lines_case {
    std::string input;
    std::vector<std::string> lines;  // what the reader hands out, end of input included
};

TEST(read_stdin_line, lines_and_end_of_input) {
    const lines_case cases[] = {
        {"e2e4\r\nquit\r\n", {"e2e4", "quit", end_line}},
        {"a\r\r\n\nb", {"a", "", "b", end_line}},  // a last line without a line feed
        {"", {end_line}},
        {"abc\x1a"
         "def\nghi\n",
         {"abc\x1a"
          "def",
          "ghi", end_line}},  // character 26 is an ordinary byte in a pipe
        {"x\n\x1a\ny\n", {"x", end_line, "y", end_line}},
        {std::string(1 << 20, 'm') + "\nnext\n", {std::string(1 << 20, 'm'), "next", end_line}},
    };
    for (const lines_case& c : cases) {
        SCOPED_TRACE(shown(c.input));
        EXPECT_EQ(in_child([&c] {
                      if (!stdin_from_text(c.input)) return std::string("no input file");
                      std::string failures;
                      for (size_t i = 0; i < c.lines.size(); i++) {
                          failures += expect_line(c.lines[i]);
                          // Of the lines holding 26, only the last stands for the real end.
                          if (c.lines[i] == end_line && stdin_ended() != (i + 1 == c.lines.size()))
                              failures +=
                                  "stdin_ended wrong after line " + std::to_string(i) + "; ";
                      }
                      // The end is handed out for good.
                      failures += expect_line(end_line);
                      failures += expect_line(end_line);
                      return failures;
                  }),
                  "");
    }
}

// "" when input_waiting says expected, else what went wrong.
static std::string expect_waiting(bool expected, const char* when) {
    if (input_waiting() == expected) return "";
    return std::string("input_waiting ") + (expected ? "false" : "true") + " " + when + "; ";
}

TEST(input_waiting, sees_the_pipe_the_buffer_and_the_end) {
    EXPECT_EQ(in_child([] {
                  int writer = stdin_from_pipe();
                  if (writer < 0) return std::string("no pipe");
                  std::string failures = expect_waiting(false, "on an empty open pipe");
                  if (write(writer, "a\n", 2) != 2) return std::string("write failed");
                  failures += expect_waiting(true, "with a line in the pipe");
                  failures += expect_line("a");
                  failures += expect_waiting(false, "after the only line was read");
                  // "c" stays in the reader's buffer while the pipe itself is empty.
                  if (write(writer, "b\nc", 3) != 3) return std::string("write failed");
                  failures += expect_line("b");
                  failures += expect_waiting(true, "with a partial line buffered");
                  close(writer);
                  failures += expect_line("c");
                  failures += expect_waiting(true, "once the pipe is closed");
                  failures += expect_line(end_line);
                  failures += expect_waiting(true, "after the end was read");
                  return failures;
              }),
              "");
}

TEST(input_waiting, a_closed_pipe_counts_as_input) {
    EXPECT_EQ(in_child([] {
                  int writer = stdin_from_pipe();
                  if (writer < 0) return std::string("no pipe");
                  close(writer);
                  return expect_waiting(true, "on a closed pipe") + expect_line(end_line);
              }),
              "");
}
