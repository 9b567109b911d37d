#include "model/arrow_turn.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/unicode.h"

namespace tav {
namespace {

// |sin| of the rotation up to which an arrow counts as pointing sideways (about 45°).
constexpr float sideways_sine = 0.7f;

}  // namespace

bool turn_arrow_down(Element& item) {
    const Drawing* drawing = std::get_if<Drawing>(&item.kind);
    if (!drawing || to_lower(drawing->name).find("arrow") == std::string::npos) return false;
    // A rotation that is not a number is not known to be sideways.
    if (!(std::fabs(std::sin(item.rotation * (std::numbers::pi_v<float> / 180.0f))) <=
          sideways_sine)) {
        return false;
    }
    item.rotation += 90.0f;
    if (item.reveal == Reveal::FromRight) {
        item.reveal = Reveal::MoveIn;
    } else if (item.reveal == Reveal::FromLeft) {
        item.reveal = Reveal::SlideDown;
    }
    return true;
}

}  // namespace tav
