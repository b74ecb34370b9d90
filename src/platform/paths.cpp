#include "platform/paths.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#ifndef TARKON_DATA_FROM_BINARY
#define TARKON_DATA_FROM_BINARY "../share/games/tarkon"
#endif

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

std::string installed_data_dir() {
    std::filesystem::path dir = std::filesystem::path(executable_dir()) / TARKON_DATA_FROM_BINARY;
    std::string text = dir.lexically_normal().string();
    if (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

std::string user_dir(UserDir which) {
    static const char* const variables[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"};
    static const char* const defaults[] = {"/.config", "/.local/share", "/.local/state"};
    const int kind = int(which);
    // The base directory rules ignore a relative value, as if the variable were unset.
    const char* base = getenv(variables[kind]);
    if (base && base[0] == '/') return std::string(base) + "/tarkon";
    const char* home = getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + defaults[kind] + "/tarkon";
    return "";
}

bool make_user_dir(const std::string& dir) {
    if (dir.empty() || dir[0] != '/') return false;
    for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string part = dir.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat status;
    return stat(dir.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           access(dir.c_str(), W_OK | X_OK) == 0;
}

std::string find_in_dir(const std::string& dir, const std::string& name) {
    if (dir.empty() || name.empty()) return "";
    const std::string prefix = dir == "/" ? dir : dir + "/";
    struct stat status;
    if (stat((prefix + name).c_str(), &status) == 0) return prefix + name;
    std::string found;
    if (DIR* listing = opendir(dir.c_str())) {
        while (const dirent* entry = readdir(listing))
            if (strcasecmp(entry->d_name, name.c_str()) == 0) {
                found = prefix + entry->d_name;
                break;
            }
        closedir(listing);
    }
    return found;
}

std::string find_absolute(const std::string& path) {
    struct stat status;
    if (path.empty() || path[0] != '/' || stat(path.c_str(), &status) == 0) return path;
    std::string found = "/";
    size_t start = 1;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string part = path.substr(start, slash - start);
        start = slash + 1;
        if (part.empty()) continue;
        const std::string next = find_in_dir(found, part);
        if (next.empty()) return path;
        found = next;
    }
    return found;
}
