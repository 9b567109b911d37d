/*
 * Downloads by running the curl program as a background child and handing back its collected
 * result. The addresses decide which protocols curl may use, before any argument is built; a
 * caller can later sort a failed exit code into unreachable or otherwise.
 */
#include "platform/curl.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <optional>

#include <fmt/core.h>

#include "platform/errno_text.h"

namespace tav {
namespace {

bool is_local_http(std::string_view url) {
    constexpr std::string_view local = "http://127.0.0.1";
    return url.starts_with(local) &&
           (url.size() == local.size() || url[local.size()] == ':' || url[local.size()] == '/');
}

}  // namespace

bool plain_http_allowed(std::string_view base, std::string_view url) {
    return is_local_http(base) && is_local_http(url);
}

bool curl_unreachable(int exit_code) {
    // CURLE_COULDNT_RESOLVE_PROXY, _RESOLVE_HOST, _CONNECT, _OPERATION_TIMEDOUT,
    // _SSL_CONNECT_ERROR, _GOT_NOTHING, _SEND_ERROR, _RECV_ERROR.
    constexpr std::array<int, 8> unreachable = {5, 6, 7, 28, 35, 52, 55, 56};
    return std::ranges::find(unreachable, exit_code) != unreachable.end();
}

std::expected<ProcessResult, std::string> run_curl(std::string_view base, std::string_view url,
                                                   std::chrono::milliseconds max_time,
                                                   std::size_t max_bytes,
                                                   const std::vector<std::string>& options) {
    const std::optional<std::filesystem::path> curl = find_program("curl");
    if (!curl) return std::unexpected(errno_text(ENOENT) + ".");
    // The leading "=" makes this the whole permitted set, not an addition to curl's defaults.
    // Redirects get the same set, as -L would otherwise follow them under curl's own rules.
    const std::string protocols = plain_http_allowed(base, url) ? "=http,https" : "=https";
    // Milliseconds become fractional seconds: 1500 is passed as "1.5".
    ProcessRequest request{
        // curl takes "-q" only as its first argument.
        .args = {curl->string(), "-q", "-sfL", "--max-time",
                 fmt::format("{:g}", static_cast<double>(max_time.count()) / 1000.0),
                 "--max-filesize", std::to_string(max_bytes), "--proto", protocols, "--proto-redir",
                 protocols},
        .max_output = max_bytes,
        .priority = ChildPriority::background};
    request.args.insert(request.args.end(), options.begin(), options.end());
    // As the value of --url, an address starting with a dash isn't read as an option.
    request.args.emplace_back("--url");
    request.args.emplace_back(url);
    return run_process(request);
}

}  // namespace tav
