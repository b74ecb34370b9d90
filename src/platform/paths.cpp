#include "platform/paths.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

std::string executable_dir() {
    char link[PATH_MAX + 1];
    ssize_t length = readlink("/proc/self/exe", link, PATH_MAX);
    if (length <= 0) return ".";
    link[length] = '\0';

    // The link already names the file itself, but realpath also settles any symbolic
    // links in the directories on the way to it.
    std::string path = link;
    if (char* resolved = realpath(link, nullptr)) {
        path = resolved;
        free(resolved);
    }
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string beside_executable(const std::string& name) {
    std::string dir = executable_dir();
    if (dir == "/") return "/" + name;
    return dir + "/" + name;
}
