#include "mcp/tools/call_guard.h"

#include <cerrno>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include <fmt/core.h>

#include "mcp/tools/session_save.h"
#include "model/project_text.h"
#include "platform/writer_lock.h"
#include "process/crash_report.h"

namespace tav {
namespace {

// What a failed call puts back.
struct SessionCopy {
    Project project;
    std::optional<std::filesystem::path> path;
    std::uint64_t saves = 0;
    std::optional<FileStamp> file_stamp;
    std::string file_sha256;
};

// Brings the session up to another program's save of its file before a call that changes it.
std::expected<void, std::string> catch_up_with_file(McpSession& session, SessionUse use) {
    if ((use != SessionUse::changes && use != SessionUse::edits) || !session_file_changed(session))
        return {};
    const std::filesystem::path path = *session.path;
    if (use == SessionUse::edits) return std::unexpected(file_changed_message(path));
    std::expected<ProjectFileRead, std::string> read = read_project_file(path);
    if (!read) return std::unexpected(file_changed_message(path));
    take_project_read(session, path, std::move(*read));
    return {};
}

// Puts the copy back into the session, and the file as it was when the call had saved. A failed
// write-back leaves the file newer than the session; the session's next save replaces it.
void roll_back(McpSession& session, SessionCopy&& before) {
    const bool saved = session.saves != before.saves;
    // The call is over: its stop must not refuse the write-back.
    session.watch = {};
    const std::optional<std::filesystem::path> made = session.path;
    session.project = std::move(before.project);
    session.path = std::move(before.path);
    // A write-back goes over the call's own save: the version that save left is the one kept.
    if (!saved || !session.path) {
        session.file_stamp = before.file_stamp;
        session.file_sha256 = std::move(before.file_sha256);
    }
    if (!saved) return;
    if (session.path) {
        (void)save_session_project(session);
    } else if (made) {
        std::error_code ignored;
        std::filesystem::remove(*made, ignored);
    }
}

}  // namespace

ToolResult call_with_rollback(McpSession& session, std::string_view name, SessionUse use,
                              const std::function<ToolResult(McpSession&)>& handler) {
    if (session.watch.stopped()) return std::unexpected(std::string(call_cancelled));
    // A call that changes the project holds its file's writers back from its look at the file
    // to its save, so that no save comes in between unseen. Any other failure to take the lock
    // is the save's to tell.
    const bool changes = use == SessionUse::changes || use == SessionUse::edits;
    if (changes && session.path) {
        std::expected<WriterLock, int> lock =
            WriterLock::take(*session.path, [&] { return session.watch.stopped(); });
        if (!lock && lock.error() == ECANCELED) return std::unexpected(std::string(call_cancelled));
        if (lock) session.writer_lock = std::move(*lock);
    }
    std::optional<SessionCopy> before;
    if (use != SessionUse::reads) {
        before = SessionCopy{session.project, session.path, session.saves, session.file_stamp,
                             session.file_sha256};
    }
    ToolResult result;
    try {
        if (std::expected<void, std::string> caught_up = catch_up_with_file(session, use);
            !caught_up) {
            result = std::unexpected(std::move(caught_up.error()));
        } else {
            result = handler(session);
        }
    } catch (...) {
        report_caught_exception(std::current_exception());
        result = std::unexpected(fmt::format(
            "The {} tool stopped unexpectedly. A crash report was saved in Tavrolin's logs folder.",
            name));
    }
    if (!result && session.watch.stopped()) result = std::unexpected(std::string(call_cancelled));
    settle_call_files(session.call_files, result.has_value());
    if (!result && before) roll_back(session, std::move(*before));
    session.writer_lock.reset();
    return result;
}

}  // namespace tav
