#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/descriptors.h"
#include "platform/file_stamp.h"

namespace tav {

// Files are written whole or not at all: the new content goes to a temporary file beside the
// target, named `.NAME.tmp-PID-RAND` (NAME the target's file name, PID this process's id, RAND 16
// lower-case hex digits), which is synced and renamed over the target; then the folder is synced.
// A temporary file that another program writes by its name may end in the target's extension
// (`.NAME.tmp-PID-RAND.EXT`), for a program that picks its format from the name.

// What a target that is a symbolic link stands for.
enum class LinkTarget {
    follow,   // the file the link finally names, as the file system resolves it; a dangling link
              // names the file to create. The link stays as it is.
    replace,  // the link itself, replaced by the new file
};

enum class TempName {
    plain,           // .NAME.tmp-PID-RAND
    same_extension,  // .NAME.tmp-PID-RAND.EXT, EXT the target's extension (when it has one)
};

// A new file on its way to its target. `begin` creates the temporary file, exclusively and
// without following links; it is filled through `fd()`; `commit` gives it the target's name.
// Destroyed without a commit, it removes the temporary file and the target stays as it was.
// The first time a run makes a temporary in a folder, and again when it does a minute or more
// later, the temporaries that dead writers left there are removed (remove_dead_temporaries).
// Failures are errno values or not_regular_file (errno_text.h).
// A new random temporary name beside `target` in the pattern above, `extension` appended as given;
// nothing is made.
std::filesystem::path temporary_name_beside(const std::filesystem::path& target,
                                            std::string_view extension = {});

class PendingFile {
  public:
    // A new file gets `mode` less the umask; a replaced regular file keeps its permissions. A
    // target whose links cannot be resolved (a loop, a folder on the way missing) is refused, and
    // so is one that is neither a regular file nor missing once they are: a folder (EISDIR), a
    // device, a FIFO or a socket (not_regular_file), which the rename would put the file in place
    // of. `commit` looks again.
    static std::expected<PendingFile, int> begin(const std::filesystem::path& target,
                                                 mode_t mode = 0666,
                                                 LinkTarget links = LinkTarget::follow,
                                                 TempName naming = TempName::plain);

    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&&) = delete;
    ~PendingFile();

    int fd() const { return fd_.get(); }
    // The file that is replaced: the target with its links resolved.
    const std::filesystem::path& target() const { return target_; }
    // The temporary file, for a writer that fills it by name (another program).
    const std::filesystem::path& temp_path() const { return temp_; }

    // Syncs the file (one whose descriptor was taken is its taker's to sync), renames it over the
    // target and syncs the folder. Every failure but the folder's sync leaves the target as it
    // was; that one comes after the rename, so the new file is in place then and `committed()`
    // says so.
    std::expected<void, int> commit();
    bool committed() const { return committed_; }

    // The file's descriptor, open for writing; after a commit it is the target's. The caller owns
    // it from then on, and it keeps any lock taken on it. Taken before the commit, it lets a writer
    // of many files keep them waiting without holding a descriptor each.
    UniqueFd take_fd() { return std::move(fd_); }

  private:
    PendingFile(std::filesystem::path target, std::filesystem::path temp, UniqueFd fd)
        : target_(std::move(target)), temp_(std::move(temp)), fd_(std::move(fd)) {}

    std::filesystem::path target_;
    std::filesystem::path temp_;
    UniqueFd fd_;
    bool committed_ = false;
};

// The file a PendingFile for `target` replaces, its links followed as `begin` follows them (a
// dangling link gives the file it would name); what `begin` would refuse fails the same way.
std::expected<std::filesystem::path, int> followed_target(const std::filesystem::path& target);

// Why a PendingFile for `target` (links followed) would be refused for what stands there now, as
// `begin` refuses it: 0 for a regular file or nothing, a dangling link's included. It only looks:
// whether the folder takes a new file is not tried.
int target_refusal(const std::filesystem::path& target);

// Replaces the file whole with the bytes, through a PendingFile that follows links. A new file
// gets 0666 less the umask, a replaced one keeps its permissions. On failure the target is as it
// was and no temporary file is left.
std::expected<void, std::string> write_file_atomic(const std::filesystem::path& target,
                                                   std::string_view bytes);

// The same, failing with the errno value, for a caller that words the sentence itself.
std::expected<void, int> write_file_atomic_errno(const std::filesystem::path& target,
                                                 std::string_view bytes);

// The same, giving the stamp of the file it wrote, by its own descriptor: another writer's
// rename after it is never taken for this one's.
std::expected<FileStamp, int> write_file_atomic_stamped(const std::filesystem::path& target,
                                                        std::string_view bytes);

// Leftovers of writers killed half-way: a regular file or a folder made by the process whose id is
// `pid` (its decimal digits, as names carry it) is one when that process is gone (kill(pid, 0)
// finds no process, so it cannot still be writing). `info` is its lstat.
bool is_dead_process_leftover(std::string_view pid, const struct stat& info);

// Removes the files of the temporary pattern in the folder that are leftovers of dead processes,
// by the PID in their names. Nothing else is touched; failures are passed over.
void remove_dead_temporaries(const std::filesystem::path& folder);

// Removes the temporary file of every PendingFile of this process that is neither committed nor
// dropped yet, for a program that ends without unwinding (_exit): nothing else would. Their
// commits fail from then on. Safe from any thread.
void remove_open_temporaries();

}  // namespace tav
