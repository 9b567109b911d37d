#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace tav {

// The user's home: $HOME when it is an absolute path, else the password database's entry, else /.
std::filesystem::path home_dir();

// $XDG_DATA_HOME/Tavrolin, by default ~/.local/share/Tavrolin. Only the path: nothing is created.
std::filesystem::path data_home_dir();

// $XDG_CACHE_HOME, by default ~/.cache.
std::filesystem::path cache_home_dir();

// $XDG_CONFIG_HOME, by default ~/.config.
std::filesystem::path config_home_dir();

// The user's folders as user-dirs.dirs names them (in $XDG_CONFIG_HOME, by default ~/.config),
// else ~/Documents and ~/Videos.
std::filesystem::path documents_dir();
std::filesystem::path videos_dir();

// The folder of this program's own file (/proc/self/exe), where the files it ships lie; none when
// that link cannot be read.
std::optional<std::filesystem::path> program_folder();

// Creates the folder and its missing parents, each new one 0700; an existing folder is kept as
// it is.
std::expected<void, std::string> ensure_private_dir(const std::filesystem::path& dir);

// A folder for temporary files that only this user can reach: $XDG_RUNTIME_DIR/Tavrolin when that
// variable names a folder of ours, else /tmp/Tavrolin-<uid>. Created 0700; refused when it is a
// link, belongs to another user or lets others in.
std::expected<std::filesystem::path, std::string> private_temp_dir();

}  // namespace tav
