#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

namespace tav {

// Whether plain http may serve `url`: only on 127.0.0.1, and only while the service's `base` is
// such an address itself (a test's server). Everything else must be https.
bool plain_http_allowed(std::string_view base, std::string_view url);

// Runs curl (from the search path, arguments as a vector) on `url`: "-q" (the user's .curlrc is
// not read, so their curl settings change nothing), "-sfL", the time limit, "--max-filesize"
// `max_bytes`, https only (see plain_http_allowed), then `options`, then "--url" and the address.
// The answer comes on stdout; one of more than `max_bytes` (which curl lets through when the
// server gives no length) kills curl, and `output_dropped` is then not 0. The error is the
// system's sentence when curl cannot be started.
std::expected<ProcessResult, std::string> run_curl(std::string_view base, std::string_view url,
                                                   std::chrono::milliseconds max_time,
                                                   std::size_t max_bytes,
                                                   const std::vector<std::string>& options);

// Whether curl's exit code says the server was never reached or stopped answering (no name
// lookup, no connection, no TLS handshake, the time limit, a broken transfer), rather than that
// it answered with an error or something else failed.
bool curl_unreachable(int exit_code);

}  // namespace tav
