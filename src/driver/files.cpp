#include "driver/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/paths.h"

bool portable_use = false;

namespace {

std::string base_name(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Copies source into dir as a new file of the same name. The bytes go to a temporary file
// first and are linked into place only when complete, so a crash never leaves half a book,
// and a copy that appeared meanwhile is kept, not overwritten.
std::string copy_into(const std::string& source, const std::string& dir, std::string& why) {
    const std::string target = dir + "/" + base_name(source);
    const int in = open(source.c_str(), O_RDONLY | O_NONBLOCK);
    if (in < 0) {
        why = "cannot read " + source + ": " + std::strerror(errno);
        return "";
    }
    std::string temporary = target + ".XXXXXX";
    const int out = mkstemp(temporary.data());
    if (out < 0) {
        why = "cannot write in " + dir + ": " + std::strerror(errno);
        close(in);
        return "";
    }
    bool copied = true;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            copied = false;
            break;
        }
        for (ssize_t done = 0; done < got && copied;) {
            const ssize_t put = write(out, buffer + done, size_t(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) copied = false;
            done += put > 0 ? put : 0;
        }
        if (!copied) break;
    }
    close(in);
    copied = copied && fchmod(out, 0644) == 0 && fsync(out) == 0;
    copied = close(out) == 0 && copied;
    if (!copied) {
        why = "cannot copy " + source + " to " + target + ": " + std::strerror(errno);
        unlink(temporary.c_str());
        return "";
    }
    const bool linked = link(temporary.c_str(), target.c_str()) == 0 || errno == EEXIST;
    const int link_error = errno;
    unlink(temporary.c_str());
    if (!linked) {
        why = "cannot make " + target + ": " + std::strerror(link_error);
        return "";
    }
    return target;
}

// The user's directory of that kind, made when missing; "" when there is none (said in
// why).
std::string made_user_dir(UserDir which, const char* variable, std::string& why) {
    const std::string dir = user_dir(which);
    if (dir.empty())
        why = std::string("neither ") + variable + " nor HOME names a directory for it";
    else if (!make_user_dir(dir))
        why = "cannot make the directory " + dir + ": " + std::strerror(errno);
    else
        return dir;
    return "";
}

}  // namespace

FILE* open_config() {
    portable_use = false;
    if (FILE* file = std::fopen(beside_executable("tarkon.cfg").c_str(), "r")) {
        portable_use = true;
        return file;
    }
    const std::string user = user_dir(UserDir::config);
    if (!user.empty())
        if (FILE* file = std::fopen((user + "/tarkon.cfg").c_str(), "r")) return file;
    return std::fopen((installed_data_dir() + "/tarkon.cfg").c_str(), "r");
}

std::string find_book(const std::string& name, FileHome& home) {
    home = FileHome::none;
    if (name.empty()) {  // names the directory beside the executable, which is no book
        home = FileHome::beside_executable;
        return beside_executable(name);
    }
    if (name[0] == '/') {
        const std::string path = find_absolute(name);
        struct stat status;
        if (stat(path.c_str(), &status) != 0) return "";
        home = FileHome::absolute;
        return path;
    }
    const struct {
        std::string dir;
        FileHome home;
    } places[] = {{executable_dir(), FileHome::beside_executable},
                  {user_dir(UserDir::data), FileHome::user},
                  {installed_data_dir(), FileHome::installed}};
    for (const auto& place : places) {
        const std::string path = find_in_dir(place.dir, name);
        if (!path.empty()) {
            home = place.home;
            return path;
        }
    }
    return "";
}

std::string game_log_path(const std::string& name, std::string& why) {
    if (!name.empty() && name[0] == '/') return find_absolute(name);
    if (portable_use) {
        const std::string path = find_in_dir(executable_dir(), name);
        return path.empty() ? beside_executable(name) : path;
    }
    const std::string dir = made_user_dir(UserDir::state, "XDG_STATE_HOME", why);
    return dir.empty() ? dir : dir + "/" + name;
}

std::string learning_book_path(const std::string& path, FileHome home, std::string& why) {
    if (home != FileHome::installed) return path;
    const std::string dir = made_user_dir(UserDir::data, "XDG_DATA_HOME", why);
    return dir.empty() ? dir : copy_into(path, dir, why);
}

std::string file_search_order() {
    const std::string installed = installed_data_dir();
    return "Files, each from the first place that has it:\n"
           "  tarkon.cfg   beside the executable, then $XDG_CONFIG_HOME/tarkon (default\n"
           "               ~/.config/tarkon), then " +
           installed +
           "\n"
           "  the book     (BOOK=, default tarkon.bk5) beside the executable, then\n"
           "               $XDG_DATA_HOME/tarkon (default ~/.local/share/tarkon), then\n"
           "               " +
           installed +
           "\n"
           "  tarkon.log   (LOG=1) beside the executable when tarkon.cfg is there, otherwise\n"
           "               $XDG_STATE_HOME/tarkon (default ~/.local/state/tarkon)\n"
           "Book learning (LEARNRESULT=1) writes the book it read, or its first lesson copies\n"
           "an installed book to $XDG_DATA_HOME/tarkon. A suite's files are relative to the\n"
           "working directory.\n";
}
