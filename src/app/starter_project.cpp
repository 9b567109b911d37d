/*
 * Builds a small sample board on top of new_project. The helper places, scales and fills one item
 * and appends it; the caller then changes the reveal, emphasis or rotation where new_element's
 * values are not wanted.
 */
#include "app/starter_project.h"

#include <optional>
#include <utility>

namespace tav {
namespace {

Element& add(Project& project, Kind kind, Vec2 pos, float scale, std::optional<Rgb> fill) {
    Element item = new_element(project, std::move(kind), pos);
    item.scale = scale;
    item.fill = fill;
    return project.elements.emplace_back(std::move(item));
}

}  // namespace

Project starter_project() {
    Project project = new_project();
    add(project, Text{"Big ideas,\nsimply drawn", 64, "Clean"}, {-420, -250}, 1.0f, std::nullopt);
    add(project, Drawing{"Light bulb"}, {380, -220}, 1.3f, Rgb{255, 205, 64});
    // The reference points into the project's list, and a later add may move the items, so each
    // item is finished before the next is added.
    Element& arrow = add(project, Drawing{"Arrow"}, {0, 80}, 0.9f, Rgb{90, 160, 230});
    arrow.reveal = Reveal::FromLeft;
    Element& rocket = add(project, Drawing{"Rocket"}, {480, 250}, 1.2f, Rgb{235, 92, 80});
    rocket.reveal = Reveal::Pop;
    rocket.emphasis = Emphasis::Float;
    rocket.rotation = 15.0f;
    Element& slogan = add(project, Text{"Start small. Launch fast.", 44, "Clean"}, {-380, 260},
                          1.0f, std::nullopt);
    slogan.reveal = Reveal::Typewriter;
    slogan.emphasis = Emphasis::Underline;
    project.title = "Big ideas";
    return project;
}

}  // namespace tav
