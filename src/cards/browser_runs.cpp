/*
 * Leaves a small JSON record for a started browser and uses such records later to clean up after
 * program runs that ended without doing so. Writing builds the record from the process ids and
 * profile path and stores it in the run folder. Sweeping walks that folder and takes each record
 * through a chain of checks: the owner must be gone, the profile path must lie in the expected
 * place, and the browser process must still match. Only then is anything killed or deleted, the
 * record itself last.
 */
#include "cards/browser_runs_p.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "platform/atomic_file.h"
#include "platform/descriptors.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/json_nesting.h"
#include "platform/process.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

using nlohmann::json;

// A record is a few hundred bytes of one flat object.
constexpr std::uintmax_t largest_record = 64 * 1024;
constexpr int deepest_record_nesting = 4;
constexpr std::string_view profile_prefix = "profile-";
constexpr std::string_view profile_switch = "--user-data-dir=";

std::optional<json> read_record(const fs::path& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    // The size limit comes before the read, so an oversized file is turned away without being
    // loaded.
    if (error || size > largest_record) return std::nullopt;
    const UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    std::string text;
    if (!file || !read_all(file.get(), text)) return std::nullopt;
    if (!json_nesting_within(text, deepest_record_nesting)) return std::nullopt;
    // With exceptions off, a parse failure yields a discarded value, which the is_object test
    // below turns away too.
    json record = json::parse(text, nullptr, false);
    if (!record.is_object()) return std::nullopt;
    return record;
}

// The low 32 bits of a non-negative whole number under `key`; 0 when there is none.
std::uint32_t id_bits(const json& record, std::string_view key) {
    const auto found = record.find(key);
    // The parser stores non-negative integers as unsigned, so -5, 12.0 and "12" all count as no
    // id.
    if (found == record.end() || !found->is_number_unsigned()) return 0;
    return static_cast<std::uint32_t>(found->get<std::uint64_t>());
}

// Bits past a process id's range name no process.
pid_t process_id(std::uint32_t bits) {
    // Without the range test 4294967295 would become -1 in the cast; here it becomes 0.
    return bits <= INT_MAX ? static_cast<pid_t>(bits) : 0;
}

bool runs_with_profile(pid_t pid, const fs::path& profile) {
    const UniqueFd file(open(fmt::format("/proc/{}/cmdline", pid).c_str(), O_RDONLY | O_CLOEXEC));
    std::string arguments;
    if (!file || !read_all(file.get(), arguments)) return false;
    const std::string wanted = std::string(profile_switch) + profile.string();
    std::string_view rest = arguments;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\0');
        // The kernel separates arguments with NUL bytes. Comparing whole arguments keeps a wanted
        // profile-1 from matching a process that runs with profile-12.
        if (rest.substr(0, end) == wanted) return true;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return false;
}

bool is_profile_folder(const fs::path& profile) {
    // Normalising first resolves dots, so web/profile-a/../../x is judged as x and refused.
    const fs::path normal = profile.lexically_normal();
    return normal.parent_path() == browser_web_dir().lexically_normal() &&
           normal.filename().native().starts_with(profile_prefix);
}

void sweep_record(const fs::path& path) {
    const std::optional<json> record = read_record(path);
    if (!record) return;
    const std::uint32_t owner = id_bits(*record, "owner");
    if (owner == 0 || process_alive(process_id(owner))) return;

    const pid_t browser = process_id(id_bits(*record, "browser"));
    const auto profile_value = record->find("profile");
    if (profile_value != record->end() && profile_value->is_string() &&
        !profile_value->get_ref<const std::string&>().empty()) {
        const fs::path profile = profile_value->get<std::string>();
        if (is_profile_folder(profile)) {
            // An id of 0 means none was recorded, and 1 must never get through: kill(-1) signals
            // every process the user may signal. The kill precedes the removal so that the browser
            // does not go on using a folder being deleted.
            if (browser > 1 && getpgid(browser) == browser && runs_with_profile(browser, profile)) {
                ::kill(-browser, SIGKILL);
            }
            std::error_code ignored;
            fs::remove_all(profile, ignored);
        }
    }
    std::error_code ignored;
    // Also reached when the profile was absent or refused, so a record whose owner is gone is not
    // examined again at each sweep.
    fs::remove(path, ignored);
}

}  // namespace

fs::path browser_web_dir() {
    return data_home_dir() / "web";
}

fs::path browser_run_dir() {
    return browser_web_dir() / "run";
}

fs::path browser_run_record_path(pid_t browser) {
    return browser_run_dir() / fmt::format("{}.json", browser);
}

std::string browser_run_record_json(const BrowserRunRecord& record) {
    const nlohmann::ordered_json object = {
        {"browser", static_cast<std::uint32_t>(record.browser)},
        {"owner", static_cast<std::uint32_t>(record.owner)},
        {"profile", record.profile.string()},
    };
    // The replace handler matters for paths that are not valid UTF-8: the default one would throw.
    return object.dump(-1, ' ', false, json::error_handler_t::replace);
}

void write_browser_run_record(const BrowserRunRecord& record) {
    if (!ensure_private_dir(browser_run_dir())) return;
    (void)write_file_atomic(browser_run_record_path(record.browser),
                            browser_run_record_json(record));
}

void sweep_browser_runs() {
    std::error_code error;
    // A folder that cannot be opened sets the error and gives the end iterator, so the body never
    // runs.
    for (fs::directory_iterator entry(browser_run_dir(), error), end; !error && entry != end;
         entry.increment(error)) {
        sweep_record(entry->path());
    }
}

}  // namespace tav
