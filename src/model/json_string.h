#pragma once

#include <string>
#include <string_view>

namespace tav {

// `text` as a JSON string in quotation marks: \" \\ \b \t \n \f \r, \u00xx for the other control
// characters, every other byte as it is; runs of plain bytes are copied at once.
void append_json_string(std::string& out, std::string_view text);

}  // namespace tav
