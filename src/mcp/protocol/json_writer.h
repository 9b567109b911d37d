#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tav {

// Appends the value as nlohmann's dump(indent, ' ', false, error_handler_t::replace) writes it,
// byte for byte, but copies runs of plain string bytes at once: the agent's replies carry long
// texts (a project summary inside a JSON-RPC line) that nlohmann would escape byte by byte.
void append_json(std::string& out, const nlohmann::json& value, int indent);

// Appends the text as a quoted JSON string, escaped as nlohmann does without ensure_ascii; text
// that is not valid UTF-8 is handed to nlohmann, which writes U+FFFD for the bad bytes.
void append_utf8_json_string(std::string& out, std::string_view text);

}  // namespace tav
