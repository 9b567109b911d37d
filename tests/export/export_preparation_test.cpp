#include "export/export_preparation.h"

#include <string>

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(NeedsVectorEngine, VectorItemsGalleryHandsAndVectorHandPictures) {
    const auto project = [](HandLook look, std::optional<std::string> hand_picture, Kind kind) {
        Project p = new_project();
        p.hand_look = look;
        if (hand_picture) p.hand_photo = HandPhoto{.path = *hand_picture};
        p.elements.push_back(new_element(p, std::move(kind), {960.0f, 540.0f}));
        return p;
    };
    const struct {
        const char* name;
        Project project;
        bool needed;
    } cases[] = {
        {"a drawing with a drawn hand", project(HandLook::Classic, {}, Drawing{"Sun"}), false},
        {"a vector item", project(HandLook::Classic, {}, Vector{.path = "art.svg"}), true},
        {"a gallery hand", project(HandLook::Asset, {}, Drawing{"Sun"}), true},
        {"an own SVG hand", project(HandLook::Photo, "hand.SVG", Drawing{"Sun"}), true},
        {"an own PNG hand", project(HandLook::Photo, "hand.png", Drawing{"Sun"}), false},
        {"a picture item", project(HandLook::Cartoon, {}, Image{.path = "a.svg"}), false},
    };
    for (const auto& [name, p, needed] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(needs_vector_engine(p), needed);
    }
}

}  // namespace
}  // namespace tav
