#include "mcp/call_guard.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include <fmt/core.h>

#include "cli/crash_report.h"
#include "mcp/session_save.h"

namespace tav {
namespace {

// What a failed call puts back.
struct SessionCopy {
    Project project;
    std::optional<std::filesystem::path> path;
    std::uint64_t saves = 0;
};

// Puts the copy back into the session, and the file as it was when the call had saved. A failed
// write-back leaves the file newer than the session; the session's next save replaces it.
void roll_back(McpSession& session, SessionCopy&& before) {
    const bool saved = session.saves != before.saves;
    // The call is over: its stop must not refuse the write-back.
    session.watch = {};
    const std::optional<std::filesystem::path> made = session.path;
    session.project = std::move(before.project);
    session.path = std::move(before.path);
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
    std::optional<SessionCopy> before;
    if (use == SessionUse::changes) {
        before = SessionCopy{session.project, session.path, session.saves};
    }
    ToolResult result;
    try {
        result = handler(session);
    } catch (...) {
        report_caught_exception(std::current_exception());
        result = std::unexpected(fmt::format(
            "The {} tool stopped unexpectedly. A crash report was saved in Tavrolin's logs folder.",
            name));
    }
    if (!result && session.watch.stopped()) result = std::unexpected(std::string(call_cancelled));
    if (!result && before) roll_back(session, std::move(*before));
    return result;
}

}  // namespace tav
