#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/paint_context.h"

namespace tav::test {

// A texture source that answers from two maps and remembers what it was asked.
class FakeTextures : public TextureSource {
  public:
    struct Load {
        std::string source;
        float frame = 0.0f;
        uint32_t width = 0;
        uint32_t height = 0;
        friend bool operator==(const Load&, const Load&) = default;
    };

    std::optional<ItemTexture> cached_texture(std::string_view key) override {
        asked.emplace_back(key);
        const auto found = cached.find(key);
        if (found == cached.end()) return std::nullopt;
        return found->second;
    }

    std::optional<ItemTexture> load_element_picture(std::string_view source, float frame,
                                                    uint32_t width, uint32_t height) override {
        loads.push_back({std::string(source), frame, width, height});
        const auto found = frames.find(source);
        if (found == frames.end()) return std::nullopt;
        return found->second;
    }

    std::map<std::string, ItemTexture, std::less<>> cached;  // by key
    std::map<std::string, ItemTexture, std::less<>> frames;  // by source, whatever the frame
    std::vector<std::string> asked;                          // keys, in order
    std::vector<Load> loads;                                 // in order
};

}  // namespace tav::test
