/*
 * Decides from the Origin and Host headers whether a request is local: each value is normalized,
 * then matched against fixed loopback names, and an absent header passes.
 */
#include "mcp/protocol/request_locality.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/unicode.h"

namespace tav {
namespace {

bool origin_is_local(std::string_view value) {
    constexpr std::string_view local_bases[] = {"http://127.0.0.1", "http://localhost",
                                                "https://127.0.0.1", "https://localhost",
                                                "http://[::1]"};
    const std::string origin = to_lower(trim(value));
    return std::ranges::any_of(local_bases, [&](std::string_view base) {
        return origin == base || (origin.starts_with(base) && origin[base.size()] == ':');
    });
}

bool host_is_local(std::string_view value) {
    const std::string host = to_lower(trim(value));
    // Without a colon rfind gives npos and the whole host is kept; localhost:8080 is cut to
    // localhost.
    const std::string_view name = std::string_view(host).substr(0, host.rfind(':'));
    return name == "127.0.0.1" || name == "localhost" || name == "[::1]";
}

}  // namespace

bool request_is_local(const HttpRequest& request) {
    const auto origin = request.headers.find("origin");
    if (origin != request.headers.end() && !origin_is_local(origin->second)) return false;
    const auto host = request.headers.find("host");
    return host == request.headers.end() || host_is_local(host->second);
}

}  // namespace tav
