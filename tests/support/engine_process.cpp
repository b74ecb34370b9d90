#include "support/engine_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "driver/strength.h"

namespace fs = std::filesystem;

static bool write_file(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    return bool(file);
}

bool start_engine(engine_process& engine, const char* config, const std::vector<std::string>& args,
                  long address_space_limit) {
    // A write to an engine that has already ended must fail, not kill the test.
    signal(SIGPIPE, SIG_IGN);

    char dir_template[] = "/tmp/tarkon-test-XXXXXX";
    if (!mkdtemp(dir_template)) {
        ADD_FAILURE() << "mkdtemp failed";
        return false;
    }
    engine.dir = dir_template;
    std::string binary = engine.dir + "/tarkon";
    std::error_code error;
    fs::copy_file(TARKON_ENGINE_PATH, binary, error);
    if (error) {
        ADD_FAILURE() << "cannot copy " << TARKON_ENGINE_PATH << ": " << error.message();
        fs::remove_all(engine.dir, error);
        return false;
    }
    fs::permissions(binary, fs::perms::owner_all, fs::perm_options::add, error);
    if (config && !write_file(engine.dir + "/tarkon.cfg", config)) {
        ADD_FAILURE() << "cannot write tarkon.cfg";
        fs::remove_all(engine.dir, error);
        return false;
    }
    for (const auto& [name, bytes] : engine.files) {
        fs::create_directories(fs::path(engine.dir + "/" + name).parent_path(), error);
        if (!write_file(engine.dir + "/" + name, bytes)) {
            ADD_FAILURE() << "cannot write " << name;
            fs::remove_all(engine.dir, error);
            return false;
        }
    }
    for (const std::string& name : engine.dirs)
        fs::create_directory(engine.dir + "/" + name, error);
    for (const std::string& name : engine.fifos) mkfifo((engine.dir + "/" + name).c_str(), 0600);

    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 ||
        pipe2(err_pipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2 failed";
        fs::remove_all(engine.dir, error);
        return false;
    }

    // Everything the child needs is built before fork: after it only async-signal-safe
    // calls are allowed.
    std::vector<std::string> arg_text = {binary};
    arg_text.insert(arg_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : arg_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    rlimit limit = {rlim_t(address_space_limit), rlim_t(address_space_limit)};
    // The engine looks for its files in the user's directories too: a home of its own
    // inside the temporary directory keeps the tester's files out of the test and the
    // test's out of the tester's home.
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; variable++) {
        const std::string text = *variable;
        if (text.rfind("HOME=", 0) != 0 && text.rfind("XDG_", 0) != 0) environment.push_back(text);
    }
    environment.push_back("HOME=" + engine.dir + "/home");
    std::vector<char*> envp;
    for (std::string& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0) {
        if (dup2(in_pipe[0], 0) < 0 || dup2(out_pipe[1], 1) < 0 || dup2(err_pipe[1], 2) < 0)
            _exit(127);
        if (chdir(engine.dir.c_str()) != 0) _exit(127);
        if (address_space_limit > 0 && setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        close(in_pipe[1]);
        close(out_pipe[0]);
        close(err_pipe[0]);
        fs::remove_all(engine.dir, error);
        return false;
    }
    engine.pid = pid;
    engine.in_fd = in_pipe[1];
    engine.out_fd = out_pipe[0];
    engine.err_fd = err_pipe[0];
    fcntl(engine.in_fd, F_SETFL, O_NONBLOCK);
    return true;
}

static void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Writes what the pipe takes without blocking; an engine that stopped reading loses the rest.
static void flush_input(engine_process& engine) {
    while (engine.in_fd >= 0 && !engine.unsent.empty()) {
        ssize_t count = write(engine.in_fd, engine.unsent.data(), engine.unsent.size());
        if (count > 0) {
            engine.unsent.erase(0, size_t(count));
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else if (count < 0 && errno == EAGAIN) {
            return;
        } else {
            engine.unsent.clear();
            close_fd(engine.in_fd);
        }
    }
}

void send_input(engine_process& engine, const std::string& text) {
    engine.unsent += text;
    flush_input(engine);
}

// One round of waiting: feeds pending input and collects whatever output is ready,
// for at most wait_ms. False once both output pipes have ended.
static bool pump(engine_process& engine, int wait_ms) {
    pollfd fds[3];
    int count = 0;
    if (engine.out_fd >= 0) fds[count++] = {engine.out_fd, POLLIN, 0};
    if (engine.err_fd >= 0) fds[count++] = {engine.err_fd, POLLIN, 0};
    if (count == 0) return false;
    if (engine.in_fd >= 0 && !engine.unsent.empty()) fds[count++] = {engine.in_fd, POLLOUT, 0};
    if (poll(fds, nfds_t(count), wait_ms) <= 0) return true;
    for (int i = 0; i < count; i++) {
        if (fds[i].revents == 0) continue;
        if (fds[i].fd == engine.in_fd) {
            flush_input(engine);
            continue;
        }
        char buffer[65536];
        ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        bool is_out = fds[i].fd == engine.out_fd;
        if (got <= 0) {
            close_fd(is_out ? engine.out_fd : engine.err_fd);
        } else {
            (is_out ? engine.out : engine.err).append(buffer, size_t(got));
        }
    }
    return true;
}

static int remaining_ms(std::chrono::steady_clock::time_point deadline) {
    auto left = deadline - std::chrono::steady_clock::now();
    return int(
        std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
}

bool wait_for_output(engine_process& engine, const std::string& text, int timeout_ms, size_t from) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    auto found = [&] {
        return engine.out.size() > from && engine.out.find(text, from) != std::string::npos;
    };
    while (!found()) {
        int left = remaining_ms(deadline);
        if (left == 0 || !pump(engine, left)) return found();
    }
    return true;
}

static std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

engine_result finish_engine(engine_process& engine, bool keep_input_open, int timeout_ms) {
    engine_result result;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // Input is closed only once it is all written, so that nothing is cut off.
    for (;;) {
        if (!keep_input_open && engine.unsent.empty()) close_fd(engine.in_fd);
        int left = remaining_ms(deadline);
        if (left == 0) {
            result.timed_out = true;
            kill(engine.pid, SIGKILL);
            break;
        }
        if (!pump(engine, left)) break;
    }
    close_fd(engine.in_fd);
    close_fd(engine.out_fd);
    close_fd(engine.err_fd);

    int status = 0;
    while (waitpid(engine.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    engine.pid = -1;

    std::error_code error;
    if (!engine.keep_dir) fs::remove_all(engine.dir, error);
    result.lines = split_lines(engine.out);
    result.err = engine.err;
    return result;
}

engine_result run_engine_process(const std::string& input, const char* config,
                                 long address_space_limit) {
    engine_process engine;
    if (!start_engine(engine, config, {}, address_space_limit)) return {};
    send_input(engine, input);
    return finish_engine(engine);
}

std::vector<std::string> converse(engine_process& engine, const std::string& text, int timeout_ms) {
    const std::string pong = "pong " + std::to_string(engine.next_ping) + "\n";
    send_input(engine, text + "ping " + std::to_string(engine.next_ping++) + "\n");
    if (!wait_for_output(engine, pong, timeout_ms)) {
        ADD_FAILURE() << "no " << pong << "after: " << text.substr(0, 200);
        return {};
    }
    const size_t end = engine.out.find(pong, engine.answered);
    std::vector<std::string> lines =
        split_lines(engine.out.substr(engine.answered, end - engine.answered));
    engine.answered = end + pong.size();
    return lines;
}

const std::vector<std::string>& feature_lines() {
    // Built on first use: test tables of other files read it while they are initialised.
    static const std::vector<std::string> lines = {
        "feature analyze=1 setboard=1 ping=1 name=1 myname=\"Tarkon 0.90\" memory=1 exclude=1 "
        "sigint=0 nps=0 variants=\"normal,fischerandom\"",
        "feature option=\"Book -check 1\"",
        "feature option=\"Book File -file tarkon.bk5\"",
        "feature option=\"Book Learning -check 0\"",
        "feature option=\"Log Games -check 0\"",
        "feature option=\"Early Eval -spin 150 0 10000\"",
        "feature option=\"Aspiration Window -spin 25 1 10000\"",
        "feature option=\"MultiPV -spin 1 1 256\"",
        "feature option=\"Clear Hash -button\"",
        "feature option=\"Limit Strength -check 0\"",
        "feature option=\"Elo -spin " + std::to_string(default_elo) + " " +
            std::to_string(level_elo[0]) + " " + std::to_string(full_strength_elo) + "\"",
        "feature option=\"Skill Level -spin 20 0 20\"",
        "feature option=\"Strength Seed -spin 0 0 2147483647\"",
        "feature done=1",
    };
    return lines;
}

bool start_conversation(engine_process& engine, const char* config) {
    if (!start_engine(engine, config)) return false;
    const std::vector<std::string> start = converse(engine, "");
    // The start-up lines and the command loop's empty line.
    if (start.size() != 5 || !start[4].empty()) {
        ADD_FAILURE() << "unexpected start of conversation";
        return false;
    }
    return true;
}
