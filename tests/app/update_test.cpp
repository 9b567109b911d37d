/*
 * Drives whole editor frames through update() and looks at what a frame leaves behind: the app's
 * state, the undo stack and the answers written into the GuiCtx. A test readies the app and the
 * context from next_frame, passes a FrameDrawing whose hooks stand for the panels, then calls
 * update once a frame. App and context live in the fixture, so the frame count, pending edits and
 * a screenshot request carry over from one call to the next. Order matters here, as a close
 * request, a held pointer or playback decides whether an edit is recorded in that frame.
 */
#include "app/update.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/edit_history.h"
#include "gfx/png.h"
#include "render/fonts/font_registry.h"
#include "tests/app/editor_fixture.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// Hooks that log which panel drew, with its rectangle.
struct PanelLog {
    std::vector<std::string> names;
    std::vector<gfx::Rect> rects;

    // The hooks keep a pointer to this log, so the log must stay where it is for as long as the
    // returned FrameDrawing is used.
    FrameDrawing drawing() {
        auto hook = [this](std::string name) {
            return [this, name](EditorApp&, GuiCtx&, const gfx::Rect& rect) {
                names.push_back(name);
                rects.push_back(rect);
            };
        };
        // The board's hook has a type of its own because it also returns the viewport it drew in.
        BoardHook board = [this](EditorApp&, GuiCtx&, const gfx::Rect& rect) {
            names.push_back("board");
            rects.push_back(rect);
            return BoardViewport{.rect = rect};
        };
        return {hook("top bar"), hook("timeline"), hook("add panel"), hook("inspector"), board};
    }
};

WindowPicture translucent_picture(uint32_t width, uint32_t height) {
    WindowPicture picture{width, height, std::vector<uint8_t>(std::size_t{width} * height * 4)};
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
        // Red 200 at alpha 10, with green and blue left at 0, so a saved file shows whether the
        // colour was kept while the alpha was raised.
        picture.rgba[i] = 200;
        picture.rgba[i + 3] = 10;
    }
    return picture;
}

TEST(EditorFrame, RunsItsStepsInOrder) {
    test::EditorFixture f;
    test::TempDir temp;
    f.app->screenshot = temp.path() / "shot.png";
    // The counter goes up before the later steps read it, so this one update is frame 120.
    f.app->frames = 119;
    f.app->project.title = "not yet recorded";
    PanelLog log;
    FrameDrawing drawing = log.drawing();
    // Filled while the board draws, the last hook in the order; values read after update() could
    // not tell whether they were set before or after the panels.
    struct Seen {
        uint32_t frames = 0;
        bool screenshot_wanted = false;
        bool close_cancelled = false;
        bool recorded = false;
    } seen;
    // Replaces the logging hook, so it adds its own name to keep the log complete. The pop_back is
    // an edit made in the drawing step, which gives the later undo step something to record.
    drawing.board = [&](EditorApp& app, GuiCtx& ctx, const gfx::Rect&) {
        log.names.push_back("board");
        seen = {app.frames, ctx.screenshot_wanted, ctx.cancel_close, !app.undo_stack.empty()};
        app.project.elements.pop_back();
        return BoardViewport{};
    };
    GuiCtx& ctx = f.next_frame(1.0);
    ctx.close_requested = true;
    update(*f.app, ctx, drawing);

    // Frame counter, then screenshot mode (frame 120 asks), then the close request (which
    // recorded the pending edit and, unsaved, cancelled), then the panels in table order, then
    // the undo step (the board's removal recorded) and the title.
    EXPECT_EQ(seen.frames, 120u);
    EXPECT_TRUE(seen.screenshot_wanted);
    EXPECT_TRUE(seen.close_cancelled);
    EXPECT_TRUE(seen.recorded);
    EXPECT_EQ(log.names,
              (std::vector<std::string>{"top bar", "timeline", "add panel", "inspector", "board"}));
    // One step for the title edit, recorded by the close request, and one for the item the board
    // removed; the committed copy then holds 5 - 1 = 4 items.
    EXPECT_EQ(f.app->undo_stack.size(), 2u);
    EXPECT_EQ(f.app->committed.elements.size(), 4u);
    EXPECT_EQ(ctx.new_title, "Untitled animation \u2022 \u00b7 Tavrolin");
}

// A text item's family from the fonts folder is read in frame 1, joins the registry in frame 2
// with a repaint at once, and the frame's fonts are made anew from the new definitions.
TEST(EditorFrame, AFontsFolderFamilyIsRegisteredThenPaintedFromTheNextFrame) {
    test::TempDir data;
    // Set before the editor exists, so that a lookup of the data folder finds the temporary one.
    const test::ScopedEnv env{"XDG_DATA_HOME", data.path().string()};
    const std::string family = "Frame Hack Family";
    const std::filesystem::path fonts = data.path() / "Tavrolin" / "fonts";
    std::filesystem::create_directories(fonts);
    test::write_file(fonts / (family + ".ttf"),
                     test::read_file("/usr/share/fonts/truetype/hack/Hack-Regular.ttf"));
    test::EditorFixture editor;
    editor.app->fonts = create_font_manager([] {});
    editor.app->project.elements.push_back(
        new_element(editor.app->project, Text{"Hello", 40.0f, family}, {0, 0}));
    std::optional<FontContext> slot;
    slot.emplace(editor.app->fonts.definitions);
    // The context holds only a pointer, so the slot must outlive the updates below, which may
    // replace the FontContext inside it.
    editor.ctx.font_slot = &slot;
    const auto first_definitions = slot->definitions;

    update(*editor.app, editor.next_frame(1.0), {});
    EXPECT_FALSE(is_registered_font(family));
    EXPECT_NE(editor.app->fonts.definitions, first_definitions);

    update(*editor.app, editor.next_frame(2.0), {});
    EXPECT_TRUE(is_registered_font(family));
    EXPECT_EQ(editor.ctx.repaint_at, 2.0);
    EXPECT_EQ(slot->definitions, editor.app->fonts.definitions);
    EXPECT_TRUE(editor.app->fonts.pending.empty());
}

TEST(EditorFrame, WhilePlayingTheEditingStepsWait) {
    test::EditorFixture f;
    f.app->playing = true;
    // An edit that a normal frame would record, and that would put the unsaved mark in the title.
    f.app->project.title = "changed";
    PanelLog log;
    update(*f.app, f.next_frame(1.0), log.drawing());
    EXPECT_EQ(f.app->frames, 1u);
    EXPECT_TRUE(log.names.empty());
    EXPECT_TRUE(f.app->undo_stack.empty());
    EXPECT_FALSE(f.ctx.new_title);
}

TEST(EditorFrame, ADragOfTenFramesIsOneStepAtRelease) {
    test::EditorFixture f;
    FrameDrawing drawing;
    drawing.board = [](EditorApp& app, GuiCtx& ctx, const gfx::Rect&) {
        if (ctx.pointer_held) app.project.elements[1].pos.x += 1;
        return BoardViewport{};
    };
    // The hook moves item 1 by 1 a frame, from 380 to 390. The unsaved flag is up from the first
    // frame, though the undo step waits for the release.
    for (int frame = 0; frame < 10; ++frame) {
        GuiCtx& ctx = f.next_frame(frame * 0.016);
        ctx.pointer_held = true;
        update(*f.app, ctx, drawing);
        EXPECT_TRUE(f.app->undo_stack.empty()) << frame;
        EXPECT_TRUE(f.app->unsaved) << frame;
    }
    // The hook moves nothing now, so the recorded step holds the ten moves together: the project
    // stays at 390 and the undo entry has the 380 from before the drag.
    GuiCtx& release = f.next_frame(0.2);
    release.pointer_held = false;
    update(*f.app, release, drawing);
    ASSERT_EQ(f.app->undo_stack.size(), 1u);
    EXPECT_EQ(f.app->project.elements[1].pos.x, 390.0f);
    EXPECT_EQ(f.app->undo_stack[0].elements[1].pos.x, 380.0f);

    // A text field holding the focus defers the step the same way.
    GuiCtx& typing = f.next_frame(0.3);
    typing.text_focus = true;
    f.app->project.title = "typed";
    update(*f.app, typing, drawing);
    EXPECT_EQ(f.app->undo_stack.size(), 1u);
    // Cleared by hand on the context that next_frame hands out again, so the next frame is free to
    // record.
    typing.text_focus = false;
    update(*f.app, f.next_frame(0.4), drawing);
    EXPECT_EQ(f.app->undo_stack.size(), 2u);
}

TEST(EditorFrame, SetsTheTitleOnlyWhenItChanges) {
    test::EditorFixture f;
    const FrameDrawing none;
    update(*f.app, f.next_frame(0), none);
    EXPECT_EQ(f.ctx.new_title, "Untitled animation \u00b7 Tavrolin");
    update(*f.app, f.next_frame(1), none);
    EXPECT_FALSE(f.ctx.new_title);
    // With a path the title shows the file's name without its extension; project.title serves only
    // as the edit that brings the unsaved mark.
    f.app->path = "/films/intro.tavrodoc";
    f.app->project.title = "changed";
    update(*f.app, f.next_frame(2), none);
    EXPECT_EQ(f.ctx.new_title, "intro \u2022 \u00b7 Tavrolin");
}

TEST(EditorFrame, PanelsGetTheirRectanglesOfTheWindow) {
    test::EditorFixture f;
    PanelLog log;
    f.ctx.window_size = {1000, 700};
    update(*f.app, f.next_frame(0), log.drawing());
    ASSERT_EQ(log.rects.size(), 5u);
    // The board is logged fifth. Its rectangle is given as two corners: in the 1000 by 700 window
    // it is 506 wide and 504 high, which leaves 222 and 272 at the sides, 46 above and 150 below.
    EXPECT_EQ(log.rects[4], (gfx::Rect{{222, 46}, {728, 550}}));
}

TEST(ScreenshotMode, SavesAnOpaquePictureAtFrame120AndClosesDespiteUnsavedChanges) {
    test::EditorFixture f;
    test::TempDir temp;
    // Neither folder exists yet, so saving has to make them.
    const fs::path out = temp.path() / "new" / "folder" / "shot.png";
    f.app->screenshot = out;
    f.app->project.title = "unsaved";
    const FrameDrawing none;
    for (uint32_t frame = 1; frame < 120; ++frame) {
        update(*f.app, f.next_frame(frame), none);
        ASSERT_FALSE(f.ctx.screenshot_wanted) << frame;
        // These frames ask for a repaint, since without input the count might otherwise never
        // reach 120.
        ASSERT_TRUE(f.ctx.repaint_at) << frame;
    }
    update(*f.app, f.next_frame(120), none);
    EXPECT_TRUE(f.ctx.screenshot_wanted);
    // The picture comes a frame or two later; it is asked for only once.
    update(*f.app, f.next_frame(121), none);
    EXPECT_FALSE(f.ctx.screenshot_wanted);
    EXPECT_FALSE(f.ctx.close);

    GuiCtx& ctx = f.next_frame(122);
    ctx.screenshot = translucent_picture(4, 3);
    update(*f.app, ctx, none);
    EXPECT_TRUE(ctx.close);
    EXPECT_TRUE(f.app->close_allowed);
    ASSERT_TRUE(fs::exists(out));
    const auto png = gfx::read_png(out);
    ASSERT_TRUE(png) << png.error();
    EXPECT_EQ(png->width, 4u);
    EXPECT_EQ(png->bytes[0], 200);
    // Alpha is the fourth byte of a pixel, hence the start at 3 and the step of 4.
    for (std::size_t i = 3; i < png->bytes.size(); i += 4)
        ASSERT_EQ(png->bytes[i], 255) << i;

    // The close that follows is let through.
    GuiCtx& closing = f.next_frame(123);
    closing.close_requested = true;
    update(*f.app, closing, none);
    EXPECT_FALSE(closing.cancel_close);
}

TEST(ScreenshotMode, APictureThatCantBeSavedStillCloses) {
    test::TempDir temp;
    test::write_file(temp.path() / "file", "");
    // The first path has an extension that isn't saved, the second a plain file where a folder is
    // needed. For the latter exists() gives false and doesn't throw.
    for (const fs::path& out : {temp.path() / "shot.tiff", temp.path() / "file" / "shot.png"}) {
        test::EditorFixture f;
        f.app->screenshot = out;
        // Stands for the request made at frame 120, so a picture can arrive in the very first
        // update.
        f.app->screenshot_asked = true;
        GuiCtx& ctx = f.next_frame(1);
        ctx.screenshot = translucent_picture(2, 2);
        update(*f.app, ctx, {});
        EXPECT_TRUE(ctx.close) << out;
        EXPECT_FALSE(fs::exists(out)) << out;
    }
}

TEST(CloseRequest, KeepsTheWindowOpenOnlyWithUnsavedChanges) {
    struct Case {
        const char* what;
        bool edited;
        bool unsaved;
        bool cancelled;
    };
    for (const Case c : {Case{"nothing changed", false, false, false},
                         Case{"an edit not yet recorded", true, false, true},
                         Case{"saved before, unsaved now", false, true, true}}) {
        test::EditorFixture f;
        if (c.edited) f.app->project.title = "edited";
        f.app->unsaved = c.unsaved;
        GuiCtx& ctx = f.next_frame(1);
        ctx.close_requested = true;
        ctx.pointer_held = true;  // the frame's own commit waits; the close must not
        update(*f.app, ctx, {});
        EXPECT_EQ(ctx.cancel_close, c.cancelled) << c.what;
        EXPECT_EQ(ctx.close, !c.cancelled) << c.what;
        EXPECT_EQ(f.app->pending_action.has_value(), c.cancelled) << c.what;
        if (c.cancelled) {
            EXPECT_EQ(*f.app->pending_action, FileAction::Quit);
        }
        // The edit not yet recorded is committed by the close itself, hence one undo entry; the
        // case that starts unsaved has nothing new to record and is cancelled on the flag alone.
        EXPECT_EQ(f.app->undo_stack.size(), c.edited ? 1u : 0u) << c.what;
    }
}

}  // namespace
}  // namespace tav
