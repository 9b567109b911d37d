#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "cards/browser_process.h"
#include "render/baked_record.h"

namespace tav {

// What one try of a card render takes: the card's document and how to lay it out.
struct CardShot {
    std::string_view key;       // "web:" and 16 hex digits
    std::string_view document;  // the whole HTML document (card_document)
    uint32_t css_width = 0;     // card_css_width
    bool animate = false;
    // How many pages may take an animation's frames side by side (card_page_count); at least 1.
    uint32_t pages = 1;
    // Called with 0 taken once the frame count is measured, then after each frame is taken, each
    // time after its progress is recorded (set_card_progress); may be empty.
    std::function<void(uint32_t frames_taken, uint32_t frame_count)> frame_taken = {};
    // Asked to stop: the try ends between frames with card_render_stopped.
    std::stop_token stop = {};
};

// One try in the browser: lays the document out at its width on the card page, lets it measure
// its height and length, takes every frame into this process's work folder for the key
// (card_work_source) and renames that folder to the key's own once it holds every frame and
// meta.json, so a finished folder is never seen half-written.
//
// The frames of an animated card are independent pictures, so they are taken on several pages
// side by side (the shot's `pages`, fewer when there are fewer frames). The card page lays the
// document out first and starts on the frames; the others, opened the first time they are needed
// and kept in the session, lay it out the same way meanwhile and join in. Each page takes the next
// frame not yet taken when it has finished one.
// Progress counts frames taken, whatever their order; a stop drops the frames still on their way.
//
// Gives the record written as meta.json. Any DevTools failure ends the try with its sentence;
// besides those: "No frame" (the page has no frame id), "No picture" (a screenshot without
// data), the Base64 decoder's sentence, and the system's for the folder, a frame or meta.json.
// Called with the browser session's lock held.
std::expected<Baked, std::string> capture_card(BrowserSession& browser, const CardShot& shot);

}  // namespace tav
