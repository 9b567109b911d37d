#pragma once

#include "mcp/protocol/http_message.h"

namespace tav {

// Whether a request comes from a page or program of this computer: an `origin` header, when
// present, must be one of the local bases (http://127.0.0.1, http://localhost,
// https://127.0.0.1, https://localhost, http://[::1]) alone or followed by ":", and a `host`
// header, when present, must name 127.0.0.1, localhost or [::1] (any port). Both are compared
// trimmed and lower-cased. This blocks DNS rebinding: a page of another site carries its own
// Origin, or a Host that is not local.
bool request_is_local(const HttpRequest& request);

}  // namespace tav
