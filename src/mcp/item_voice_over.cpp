#include "mcp/item_voice_over.h"

namespace tav {

std::expected<float, std::string> make_item_voice_over(McpSession&, std::size_t, std::string_view,
                                                       std::string_view, std::string_view) {
    return std::unexpected(std::string("Voice-overs aren't built yet."));
}

}  // namespace tav
