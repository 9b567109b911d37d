#include "mcp/tools/session_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include <fmt/core.h>

#include "model/media_references.h"
#include "platform/atomic_file.h"
#include "platform/errno_text.h"
#include "platform/file_stamp.h"
#include "platform/folders.h"
#include "platform/sha256.h"
#include "platform/writer_lock.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// Names tried after agent-{secs}.tavrodoc before the folder counts as full.
constexpr int agent_name_attempts = 1000;

std::int64_t agent_name_seconds() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    return std::max<std::int64_t>(0, std::chrono::floor<std::chrono::seconds>(since_epoch).count());
}

// Documents/Tavrolin, made when missing; the private temporary folder when that can't be had.
// When neither can, the Documents path all the same: the file's creation then tells why.
fs::path agent_folder() {
    const fs::path folder = documents_dir() / "Tavrolin";
    std::error_code error;
    fs::create_directories(folder, error);
    if (fs::is_directory(folder, error)) return folder;
    if (std::expected<fs::path, std::string> temp = private_temp_dir()) return *temp;
    return folder;
}

// A new file of the session's own: agent-{secs}.tavrodoc, else agent-{secs}-2.tavrodoc, -3...,
// created empty and exclusively, so that two sessions that first save in the same second never
// share a file.
std::expected<fs::path, int> reserve_agent_file() {
    const fs::path folder = agent_folder();
    const std::int64_t secs = agent_name_seconds();
    for (int number = 1; number <= agent_name_attempts; ++number) {
        const fs::path path =
            folder / (number == 1 ? fmt::format("agent-{}.tavrodoc", secs)
                                  : fmt::format("agent-{}-{}.tavrodoc", secs, number));
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return path;
        }
        if (errno != EEXIST) return std::unexpected(errno);
    }
    return std::unexpected(EEXIST);
}

}  // namespace

std::expected<void, std::string> save_session_project(McpSession& session) {
    if (session.watch.stopped()) return std::unexpected(std::string(call_cancelled));
    bool reserved = false;
    if (!session.path) {
        const std::expected<fs::path, int> path = reserve_agent_file();
        if (!path) return std::unexpected(os_error_text(path.error()));
        session.path = *path;
        reserved = true;
    }
    // The empty file only held the name for this write.
    const auto unreserve = [&] {
        if (!reserved) return;
        std::error_code ignored;
        fs::remove(*session.path, ignored);
        session.path.reset();
    };
    // Its made media are named from the file's folder.
    const std::expected<std::string, std::string> text =
        project_file_text(session.project, *session.path);
    if (!text) {
        unreserve();
        return std::unexpected(text.error());
    }
    // No other writer of the file runs from the look for its save to this one's rename: the
    // call's own lock when it guards this file, else one taken for this save.
    std::optional<WriterLock> own_lock;
    if (!session.writer_lock || !guards(*session.writer_lock, *session.path)) {
        // One lock at a time, so that two sessions never wait for each other's.
        session.writer_lock.reset();
        std::expected<WriterLock, int> taken =
            WriterLock::take(*session.path, [&] { return session.watch.stopped(); });
        if (!taken) {
            unreserve();
            if (taken.error() == ECANCELED) return std::unexpected(std::string(call_cancelled));
            return std::unexpected(os_error_text(taken.error()));
        }
        own_lock = std::move(*taken);
    }
    // A file reserved just now is this session's own, whatever version it kept of another.
    if (!reserved && session_file_changed(session))
        return std::unexpected(file_changed_message(*session.path));
    // Past the last point where the call may stop: its new clips take their names.
    if (std::expected<void, std::string> committed = commit_pending_files(session.call_files);
        !committed) {
        unreserve();
        return std::unexpected(std::move(committed.error()));
    }
    const std::expected<FileStamp, int> written = write_file_atomic_stamped(*session.path, *text);
    if (!written) {
        unreserve();
        return std::unexpected(os_error_text(written.error()));
    }
    ++session.saves;
    session.file_stamp = *written;
    session.file_sha256 = sha256_hex(*text);
    // The call's changes are in the file: what it does after (a render) holds no writer back.
    session.writer_lock.reset();
    return {};
}

bool session_file_changed(McpSession& session) {
    return session.path && session.file_stamp &&
           file_changed_since(*session.path, *session.file_stamp, session.file_sha256);
}

std::string file_changed_message(const std::filesystem::path& path) {
    return fmt::format(
        "{} was changed by another program since this session read it; call open_project to load "
        "it, then try again.",
        path.string());
}

ToolResult save_then_answer(McpSession& session, nlohmann::json answer) {
    if (std::expected<void, std::string> saved = save_session_project(session); !saved)
        return std::unexpected(std::move(saved.error()));
    return answer;
}

}  // namespace tav
