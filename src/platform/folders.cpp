/*
 * Works out where the user's folders lie and creates the private ones. The data, cache, config,
 * documents and videos lookups prefer the user's own setting and otherwise use a path under
 * home_dir. documents_dir and videos_dir go through user_dir, which finds its file by
 * config_home_dir, so XDG_CONFIG_HOME affects them too. Only ensure_private_dir and
 * private_temp_dir create anything, and they report failures as sentences.
 */
#include "platform/folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include <fmt/core.h>

#include "platform/descriptors.h"
#include "platform/errno_text.h"
#include "platform/file_io.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

// An environment variable that holds an absolute path. As the XDG rules say, an empty or relative
// value is ignored.
std::optional<fs::path> absolute_env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return std::nullopt;
    return fs::path(value);
}

// The value of one `KEY="value"` line of user-dirs.dirs when the line sets `key`. Inside the quotes
// a backslash escapes the next character as the shell's double quotes do.
std::optional<std::string> user_dirs_value(std::string_view line, std::string_view key) {
    auto skip_blanks = [&line] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
    };
    skip_blanks();
    if (!line.starts_with(key)) return std::nullopt;
    line.remove_prefix(key.size());
    skip_blanks();
    // A longer name that merely begins with key stops here: looking for XDG_VIDEOS_DIR, a line
    // setting XDG_VIDEOS_DIR_OLD has an underscore where the equals sign must come.
    if (!line.starts_with('=')) return std::nullopt;
    line.remove_prefix(1);
    skip_blanks();
    if (!line.starts_with('"')) return std::nullopt;
    line.remove_prefix(1);
    std::string value;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') return value;
        // Only a dollar sign, backquote, double quote or backslash drops the backslash before it:
        // \$5 gives $5, while \n stays two characters. The escaped character is appended below
        // without being tested as a closing quote.
        if (line[i] == '\\' && i + 1 < line.size() &&
            std::string_view("$`\"\\").find(line[i + 1]) != std::string_view::npos) {
            ++i;
        }
        value += line[i];
    }
    return std::nullopt;  // no closing quote
}

// The folder that user-dirs.dirs gives for `key`. A value is "$HOME", "$HOME/..." or an absolute
// path; only that leading $HOME is expanded. The last line for a key wins, as when a shell reads
// it.
std::optional<fs::path> user_dir(std::string_view key) {
    const fs::path path = config_home_dir() / "user-dirs.dirs";
    const UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    std::string contents;
    if (!file || !read_all(file.get(), contents)) return std::nullopt;
    std::optional<fs::path> found;
    std::string_view rest = contents;
    while (!rest.empty()) {
        // On a last line without a newline, find gives npos and min turns that into the length
        // left; the skip past the newline is clamped too, so remove_prefix stays within rest.
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        std::optional<std::string> value = user_dirs_value(line, key);
        if (!value) continue;
        std::string_view text = *value;
        std::string dir;
        // Character 5 is the one after $HOME, so $HOMEWORK isn't taken for it. With a home of
        // /home/u, $HOME/Films becomes /home/u/Films.
        if (text.starts_with("$HOME") && (text.size() == 5 || text[5] == '/')) {
            dir = home_dir().string() + std::string(text.substr(5));
        } else if (text.starts_with('/')) {
            dir = text;
        } else {
            continue;
        }
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        found = fs::path(dir);
    }
    return found;
}

}  // namespace

fs::path home_dir() {
    if (std::optional<fs::path> home = absolute_env("HOME")) return *home;
    long size_hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_hint > 0 ? static_cast<std::size_t>(size_hint) : 4096);
    passwd entry{};
    passwd* found = nullptr;
    int error;
    // The strings that entry points to are stored in buffer, and ERANGE means they didn't fit, so
    // it doubles, say from 4096 to 8192, and the call is repeated. A user without an entry gives
    // no error but a null found, hence both tests below.
    while ((error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE) {
        buffer.resize(buffer.size() * 2);
    }
    if (error == 0 && found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return "/";
}

fs::path data_home_dir() {
    return absolute_env("XDG_DATA_HOME").value_or(home_dir() / ".local/share") / "Tavrolin";
}

fs::path cache_home_dir() {
    return absolute_env("XDG_CACHE_HOME").value_or(home_dir() / ".cache");
}

fs::path config_home_dir() {
    return absolute_env("XDG_CONFIG_HOME").value_or(home_dir() / ".config");
}

fs::path documents_dir() {
    return user_dir("XDG_DOCUMENTS_DIR").value_or(home_dir() / "Documents");
}

fs::path videos_dir() {
    return user_dir("XDG_VIDEOS_DIR").value_or(home_dir() / "Videos");
}

std::optional<fs::path> program_folder() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error || !program.has_parent_path()) return std::nullopt;
    return program.parent_path();
}

std::expected<void, std::string> ensure_private_dir(const fs::path& dir) {
    fs::path so_far;
    // The path /a/b/ yields the parts /, a, b and an empty one, which is skipped. Trying mkdir
    // first and looking only on EEXIST means that a folder another process makes at the same
    // moment is accepted.
    for (const fs::path& part : dir) {
        so_far /= part;
        if (part.empty() || mkdir(so_far.c_str(), 0700) == 0) continue;
        int error = errno;
        struct stat info;
        if (error == EEXIST) {
            // stat follows links, so a link to a folder counts as one; whatever else holds the
            // name is reported as ENOTDIR.
            if (stat(so_far.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
            error = ENOTDIR;
        }
        return std::unexpected(
            fmt::format("Couldn't create the folder {}: {}.", dir.string(), errno_text(error)));
    }
    return {};
}

std::expected<fs::path, std::string> private_temp_dir() {
    const uid_t uid = geteuid();
    fs::path dir = fmt::format("/tmp/Tavrolin-{}", uid);
    struct stat info;
    if (std::optional<fs::path> runtime = absolute_env("XDG_RUNTIME_DIR")) {
        // Failing this test is no error: dir keeps its /tmp path.
        if (stat(runtime->c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == uid) {
            dir = *runtime / "Tavrolin";
        }
    }
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        const int error = errno;
        return std::unexpected(fmt::format("Couldn't create the temporary folder {}: {}.",
                                           dir.string(), errno_text(error)));
    }
    // Whatever was already there must be our own real folder: never one another user planted.
    if (lstat(dir.c_str(), &info) != 0) {
        const int error = errno;
        return std::unexpected(fmt::format("Couldn't check the temporary folder {}: {}.",
                                           dir.string(), errno_text(error)));
    }
    const char* problem = nullptr;
    // lstat described the name itself, so a link fails here even when it leads to a folder of
    // ours. The mask 077 covers the group and other bits: 0700 passes, while 0750 leaves 050 and
    // is refused.
    if (!S_ISDIR(info.st_mode)) {
        problem = "it is not a plain folder";
    } else if (info.st_uid != uid) {
        problem = "another user owns it";
    } else if ((info.st_mode & 077) != 0) {
        problem = "other users have access to it";
    }
    if (problem != nullptr) {
        return std::unexpected(
            fmt::format("The temporary folder {} isn't safe to use: {}.", dir.string(), problem));
    }
    return dir;
}

}  // namespace tav
