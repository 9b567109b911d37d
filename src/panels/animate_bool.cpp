#include "panels/animate_bool.h"

#include <algorithm>

namespace tav {
namespace {

// Stored for an id not animated yet; no eased value is ever negative.
constexpr float unset = -1.0f;

}  // namespace

float animate_bool(GuiCtx& ctx, ImGuiID id, bool value) {
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const float target = value ? 1.0f : 0.0f;
    const float last = storage.GetFloat(id, unset);
    float now = target;
    if (last != unset) {
        const float step = ImGui::GetIO().DeltaTime / bool_animation_seconds;
        now = last < target ? std::min(last + step, target) : std::max(last - step, target);
    }
    storage.SetFloat(id, now);
    if (now != target) repaint_now(ctx);
    return now;
}

}  // namespace tav
