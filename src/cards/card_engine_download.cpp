#include "cards/card_engine_download.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "base/try.h"
#include "cards/browser_search.h"
#include "cards/browser_session.h"
#include "cards/card_engine_source.h"
#include "platform/curl.h"
#include "platform/errno_text.h"
#include "platform/json_nesting.h"
#include "platform/unpack.h"
#include "render/card_frames.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

using nlohmann::json;

constexpr std::string_view list_path =
    "/chrome-for-testing/last-known-good-versions-with-downloads.json";
constexpr std::string_view platform_name = "linux64";
constexpr std::string_view archive_name = "download.zip";

constexpr std::chrono::seconds list_time{30};
constexpr std::chrono::seconds archive_time{1800};
// The list is some tens of KiB and a headless shell archive about 100 MiB; past these limits an
// answer is not what was asked for.
constexpr std::size_t list_bytes = std::size_t{4} << 20;
constexpr std::size_t archive_bytes = std::size_t{512} << 20;
// The list nests five levels; anything much deeper is not the list.
constexpr int deepest_list_nesting = 64;

std::unexpected<std::string> fail(std::string_view message) {
    return std::unexpected(std::string(message));
}

// The link's authority: all between "://" and the next '/', '?' or '#', user part and port
// included, so that "https://a.com@b.com/" gives "a.com@b.com" and can never pass for "a.com".
std::string_view url_authority(std::string_view url) {
    const std::size_t scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos) return {};
    url.remove_prefix(scheme_end + 3);
    return url.substr(0, url.find_first_of("/?#"));
}

// The link comes from outside, so it may lead curl only over https (plain http only while the list
// itself is a test's 127.0.0.1 server) and only to the archive host. The engine folder's name
// never comes from the list.
bool safe_archive_url(const CardEngineSource& source, std::string_view url) {
    return (url.starts_with("https://") || plain_http_allowed(source.list_base, url)) &&
           url_authority(url) == source.archive_host;
}

// The "url" of the first "linux64" entry under channels.Stable.downloads["chrome-headless-shell"];
// none when a step of that path is missing or that url is not text.
std::optional<std::string> linux_archive_url(const json& list) {
    const json* at = &list;
    for (const char* key : {"channels", "Stable", "downloads", "chrome-headless-shell"}) {
        if (!at->is_object()) return std::nullopt;
        const auto next = at->find(key);
        if (next == at->end()) return std::nullopt;
        at = &*next;
    }
    if (!at->is_array()) return std::nullopt;
    for (const json& entry : *at) {
        if (!entry.is_object()) continue;
        const auto platform = entry.find("platform");
        if (platform == entry.end() || !platform->is_string() ||
            platform->get_ref<const std::string&>() != platform_name) {
            continue;
        }
        const auto url = entry.find("url");
        if (url == entry.end() || !url->is_string()) return std::nullopt;
        return url->get<std::string>();
    }
    return std::nullopt;
}

std::expected<std::string, std::string> fetch_archive_url(const CardEngineSource& source) {
    const std::string list_url = source.list_base + std::string(list_path);
    const auto got = run_curl(source.list_base, list_url, list_time, list_bytes, {});
    if (!got) return std::unexpected("curl isn't available: " + got.error());
    // curl's exit status is not looked at: a failed transfer leaves no JSON behind.
    json list(json::value_t::discarded);
    if (got->output_dropped == 0 && json_nesting_within(got->output, deepest_list_nesting)) {
        list = json::parse(got->output, nullptr, false);
    }
    if (list.is_discarded()) {
        return fail("Couldn't reach the card engine download. Check the internet connection.");
    }
    std::optional<std::string> url = linux_archive_url(list);
    if (!url || !safe_archive_url(source, *url)) {
        return fail("No card engine download for this computer.");
    }
    return std::move(*url);
}

std::expected<void, std::string> fetch_archive(const CardEngineSource& source,
                                               const std::string& url, const fs::path& archive) {
    const ProcessResult got = TAV_TRY(
        run_curl(source.list_base, url, archive_time, archive_bytes, {"-o", archive.string()}));
    if (got.exit_code != 0) {
        std::error_code ignored;
        fs::remove(archive, ignored);
        return fail(
            "The card engine download failed. Check the internet connection and try again.");
    }
    return {};
}

// unzip keeps the archive's modes but python's zipfile drops them, and the shell must run. A link
// is left alone, so nothing outside the engine folder is changed; a failure shows when the browser
// fails to start.
void make_runnable(const fs::path& shell) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(shell, error);
    if (error || !fs::is_regular_file(status) ||
        (status.permissions() & fs::perms::owner_exec) != fs::perms::none) {
        return;
    }
    fs::permissions(shell, fs::perms::owner_exec, fs::perm_options::add, error);
}

}  // namespace

void forget_failed_cards() {
    forget_browser_search();
    forget_failed_card_renders();
}

std::expected<std::string, std::string> download_card_engine() {
    if (own_card_engine()) {
        forget_failed_cards();
        return card_engine_name().value_or("");
    }

    const CardEngineSource source = card_engine_source();
    const std::string url = TAV_TRY(fetch_archive_url(source));
    const fs::path engine = card_engine_dir();
    std::error_code error;
    fs::create_directories(engine, error);
    if (error) return std::unexpected(errno_text(error.value()) + ".");

    const fs::path archive = engine / archive_name;
    TAV_TRY(fetch_archive(source, url, archive));
    const bool unpacked = unpack_archive(archive, engine, true);
    fs::remove(archive, error);
    if (!unpacked) return fail("Couldn't unpack the card engine.");
    const std::optional<fs::path> shell = own_card_engine();
    if (!shell) return fail("The download didn't contain the card engine.");
    make_runnable(*shell);

    forget_failed_cards();
    close_card_engine();
    return card_engine_name().value_or("");
}

}  // namespace tav
