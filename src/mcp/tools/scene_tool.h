#pragma once

#include <nlohmann/json.hpp>

#include "mcp/tools/mcp_session.h"

namespace tav {

// set_scene: the settings of the whole video, applied to the session's project one property at a
// time in a fixed order (title, background with its ink swap, hand, music, music_volume,
// zoom_out_at_end, end_hold_secs, click_to_advance, shape with its refit (cards too wide for it
// laid out narrower and, when the card engine is here, rendered first), voice_pacing,
// hand_asset, hand_size, camera_style, motion, caption_style, beat_sync, punch_in, hand_look,
// sleeve, texture, camera_drift, captions, sfx, sfx_volume, left_handed, hand_shadow, vignette,
// hand_photo, tighten_voice_pauses), then saved. A value of the wrong JSON type is passed over; an
// unknown word fails the call at its step with its options. Numbers are stored as given: call_tool
// holds each to its schema's range (model/setting_limits.h) before this runs. The reply is the
// project summary with "tightened_voice_pauses", the number of pauses shortened, after the save,
// which gives a session without a path its path. A row of the tool table run by call_tool, which
// puts the session back when the call fails.
ToolResult set_scene_tool(McpSession& session, const nlohmann::json& args);
// The own properties of its input schema, a fresh object on every call.
nlohmann::json set_scene_properties();

}  // namespace tav
