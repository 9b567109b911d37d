/*
 * Turns the frame's key presses into editor actions in two stages: read_keys condenses them into a
 * KeyAsks, then player_keys or editing_keys acts on it, according to app.playing. Ctrl shortcuts
 * are removed from ctx.keys as they are read, whereas Delete, Backspace, Space and Escape are only
 * looked at and stay there. A focused text field ends the step before any of this, apart from one
 * undo case.
 */
#include "app/key_step.h"

#include <algorithm>

#include "app/edit_history.h"
#include "app/file_actions.h"
#include "app/fresh_item.h"
#include "app/inspector_actions.h"
#include "app/playback.h"
#include "app/sound_preview.h"

namespace tav {
namespace {

// What this frame's keys ask for.
struct KeyAsks {
    bool undo = false;
    bool redo = false;
    bool save = false;
    bool remove = false;
    bool duplicate = false;
    bool space = false;
    bool escape = false;
};

bool is_ctrl(const KeyPress& press, int key) {
    return press.ctrl && press.key == key;
}

// Takes the presses that match out of the frame's keys, so no widget drawn later sees them.
template <typename Match>
bool take(GuiCtx& ctx, Match match) {
    // Erases every match, so two presses of one shortcut in a frame act once.
    return std::erase_if(ctx.keys, match) > 0;
}

bool is_undo(const KeyPress& press) {
    return is_ctrl(press, keys::z) && !press.shift;
}

// Modifiers are ignored here, so Shift+Space counts as Space.
bool pressed(const GuiCtx& ctx, int key) {
    return std::ranges::any_of(ctx.keys, [key](const KeyPress& press) { return press.key == key; });
}

KeyAsks read_keys(GuiCtx& ctx) {
    KeyAsks asks;
    asks.undo = take(ctx, is_undo);
    // When Ctrl+Shift+Z was found, the || skips the second take, and a Ctrl+Y of the same frame
    // stays in the keys.
    asks.redo = take(ctx, [](const KeyPress& p) { return is_ctrl(p, keys::z) && p.shift; }) ||
                take(ctx, [](const KeyPress& p) { return is_ctrl(p, keys::y) && !p.shift; });
    asks.save = take(ctx, [](const KeyPress& p) { return is_ctrl(p, keys::s); });
    asks.remove = pressed(ctx, keys::delete_key) || pressed(ctx, keys::backspace);
    asks.duplicate = take(ctx, [](const KeyPress& p) { return is_ctrl(p, keys::d); });
    asks.space = pressed(ctx, keys::space);
    asks.escape = pressed(ctx, keys::escape);
    return asks;
}

void player_keys(EditorApp& app, const GuiCtx& ctx, const KeyAsks& asks) {
    // Escape wins over Space in the same frame.
    if (asks.escape) {
        stop_sound_preview(app);
        app.playing = false;
    } else if (asks.space) {
        app.running = !app.running;
        if (app.running) {
            play_sound_preview(app, ctx, app.play_time);
        } else {
            stop_sound_preview(app);
        }
    }
}

void editing_keys(EditorApp& app, GuiCtx& ctx, const KeyAsks& asks) {
    if (asks.redo) {
        redo(app);
    } else if (asks.undo) {
        undo(app);
    }
    if (asks.save) save_file(app, ctx, std::nullopt);
    if (asks.remove && app.selection) delete_selected_item(app);
    if (asks.duplicate) duplicate_selected(app);
    if (asks.space && !app.project.elements.empty()) start_playback(app, ctx, 0.0f);
    if (asks.escape) app.selection.reset();
}

}  // namespace

void key_step(EditorApp& app, GuiCtx& ctx) {
    if (ctx.text_focus) {
        // The window lets Ctrl+Z past the field only while fresh_item_step allowed it.
        if (!app.playing && fresh_item_untouched(app) && take(ctx, is_undo)) undo(app);
        return;
    }
    // Read before the branch, so the Ctrl shortcuts are taken out, without effect, while playing
    // or while a question is pending.
    const KeyAsks asks = read_keys(ctx);
    if (app.playing) {
        player_keys(app, ctx, asks);
    } else if (!app.pending_action && !app.export_window.open) {
        editing_keys(app, ctx, asks);
    }
}

}  // namespace tav
