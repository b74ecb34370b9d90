#include "support/child.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

std::string in_child(const std::function<std::string()>& body) {
    int report[2];
    if (pipe(report) != 0) return "pipe failed";
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        close(report[0]);
        alarm(10);
        std::string failure = body();
        if (write(report[1], failure.data(), failure.size()) < 0) _exit(2);
        _exit(0);
    }
    close(report[1]);
    std::string failure;
    char buffer[4096];
    ssize_t count;
    while ((count = read(report[0], buffer, sizeof buffer)) > 0)
        failure.append(buffer, size_t(count));
    close(report[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        return failure + " (child ended by signal " + std::to_string(WTERMSIG(status)) + ")";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return failure + " (child failed)";
    return failure;
}

bool stdin_from_text(const std::string& text) {
    FILE* file = std::tmpfile();
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size()) return false;
    std::rewind(file);
    return dup2(fileno(file), 0) == 0;
}
