// The Drawing hand section drawn headless, and its tiles, swatches and preview painted into a
// recording painter. This process has no vector engine.
#include "panels/hand_section.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/same_project.h"
#include "app/settings_rules.h"
#include "gfx/recording.h"
#include "panels/hand_tiles.h"
#include "render/gallery_hands.h"
#include "render/thorvg/thorvg_slot.h"
#include "tests/panels/headless_ui.h"
#include "tests/platform/fake_dialog_programs.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// The centre is x (10 + 88) / 2 = 49 and y (20 + 82) / 2 = 51, and the placement tests below spell
// out positions from those two numbers. Change this rectangle and they must follow.
constexpr gfx::Rect tile_rect{{10.0f, 20.0f}, {88.0f, 82.0f}};  // 78 × 62
constexpr gfx::Color32 accent_colour{232, 112, 46, 255};
constexpr gfx::Color32 grey_glyph{120, 120, 120, 255};

// The text a galley shows, as UTF-32.
std::u32string galley_text(const gfx::TextShape& text) {
    // Rows are joined without a separator, so a label that wraps still compares equal to its plain
    // text.
    std::u32string shown;
    for (const gfx::Row& row : text.galley->rows)
        for (const gfx::Glyph& glyph : row.glyphs)
            shown += glyph.chr;
    return shown;
}

// The position is the galley's top-left corner, so half its size leads to the centre whatever the
// font measures.
Vec2 text_centre(const gfx::TextShape& text) {
    return text.pos + text.galley->size / 2.0f;
}

// The box around every point of the shapes painted from `first` on.
gfx::Rect painted_bounds(const gfx::Painter& painter, std::size_t first) {
    // The box starts inside out, with min at the largest float and max at the lowest, so the first
    // point sets all four sides. If nothing was painted from `first` on, it comes back still
    // inverted.
    gfx::Rect box{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
                  {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
    // `grow` widens a point into a square around it. Circles pass their radius; the other shapes
    // pass 0, so stroke widths do not count towards the box.
    const auto take = [&](Vec2 p, float grow) {
        box.min = {std::min(box.min.x, p.x - grow), std::min(box.min.y, p.y - grow)};
        box.max = {std::max(box.max.x, p.x + grow), std::max(box.max.y, p.y + grow)};
    };
    const std::vector<gfx::ClippedShape>& shapes = painter.shapes();
    for (std::size_t i = first; i < shapes.size(); ++i) {
        std::visit(
            [&](const auto& shape) {
                using T = std::decay_t<decltype(shape)>;
                // A shape kind without a branch here, such as text, adds nothing to the box and
                // raises no error. The marker test relies on this to leave the tile's label out. A
                // new kind of painted shape needs its own branch before its extent counts.
                if constexpr (std::is_same_v<T, gfx::CircleShape>) {
                    take(shape.center, shape.radius);
                } else if constexpr (std::is_same_v<T, gfx::SegmentShape>) {
                    take(shape.a, 0.0f);
                    take(shape.b, 0.0f);
                } else if constexpr (std::is_same_v<T, gfx::PolylineShape> ||
                                     std::is_same_v<T, gfx::ConvexPolygonShape>) {
                    for (const Vec2 p : shape.points)
                        take(p, 0.0f);
                } else if constexpr (std::is_same_v<T, gfx::Mesh>) {
                    for (const gfx::Vertex& v : shape.vertices)
                        take(v.pos, 0.0f);
                } else if constexpr (std::is_same_v<T, gfx::RectShape> ||
                                     std::is_same_v<T, gfx::TexturedRectShape>) {
                    take(shape.rect.min, 0.0f);
                    take(shape.rect.max, 0.0f);
                }
            },
            shapes[i].shape);
    }
    return box;
}

// A headless editor with its data folder and home in a temporary folder.
struct HandRun {
    // The order of these members matters. The three variables take their values from this folder's
    // path, and the interface and the editor are built after the variables are set. Destruction
    // runs the other way, so the folder goes last.
    test::TempDir temp;
    test::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
    test::ScopedEnv home{"HOME", (temp.path() / "home").string()};
    test::ScopedEnv config{"XDG_CONFIG_HOME", (temp.path() / "config").string()};
    test::HeadlessUi ui{{272, 1000}};
    EditorApp app;

    HandRun() {
        // The dialog test expects its start folder to be home/Documents, so it has to exist before
        // a dialog is opened.
        fs::create_directories(temp.path() / "home" / "Documents");
        app.project.hand = Pen::Marker;
        app.project.hand_look = HandLook::Classic;
    }

    std::string frame(double time = 3.0) {
        // The section sees this as the current time, so a repaint it asks for is measured from
        // here: at 3.0 the pen test expects 3.06.
        ui.ctx.input_time = time;
        return ui.logged_texts([&] { drawing_hand_section(app, ui.ctx); });
    }

    // Clicks the tile `label` in the next frame, as the keyboard would, and draws two frames.
    void pick(std::string_view label) {
        // The window can be looked up by name only once a frame has drawn it. The activation is
        // then held for the next frame, which carries out the click, and the last frame draws the
        // section with the changed project.
        frame();
        ImGuiWindow* window = ImGui::FindWindowByName("panel");
        // The tile's id is its label hashed on top of the "hand_tiles" scope, so the seed must
        // match the scope the section draws the tiles in. The label goes through ui_text first,
        // because a label like "My own…" has to hash in the form the widget was given.
        ImGui::ActivateItem(ImHashStr(ui_text(label), 0, window->GetIDNoKeepAlive("hand_tiles")));
        frame();
        frame();
    }

    // Clicks a widget of the window's own scope.
    void click(std::string_view label) {
        // The same three steps as in pick(), but the id comes straight from the window, so this
        // finds only widgets drawn outside a pushed id scope.
        frame();
        test::HeadlessUi::activate(label);
        frame();
        frame();
    }

    // The tile is painted straight into a recorder without an ImGui frame, so a test can change
    // the project between two calls and compare the recorded shapes.
    gfx::Painter painted_tile(const HandChoice& tile, bool selected = false) {
        gfx::Painter painter(tile_rect, 1.0f);
        paint_hand_tile(painter, app, ui.ctx, tile_rect, tile, selected);
        return painter;
    }
};

HandChoice gallery_tile(const HandAsset& hand) {
    return {hand.id, hand.label, HandLook::Asset, hand.credit};
}

TEST(HandTiles, FillAndOutlineFollowTheSelection) {
    HandRun run;
    const HandChoice own{{}, "My own…", HandLook::Photo, "Your own picture, SVG or Lottie hand"};
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        const gfx::Painter painter = run.painted_tile(own, selected);
        // The tile's background is painted before anything else, which makes it the first
        // rectangle in either state.
        const auto rects = gfx::shapes_of<gfx::RectShape>(painter);
        ASSERT_FALSE(rects.empty());
        EXPECT_EQ(rects[0].rect, tile_rect);
        EXPECT_EQ(rects[0].corner_radius, 8.0f);
        const gfx::Color32 fill = selected ? gfx::Color32{253, 232, 218, 255} : gfx::white;
        const gfx::Stroke outline =
            selected ? gfx::Stroke{2.0f, accent_colour} : gfx::Stroke{1.0f, {215, 215, 215, 255}};
        EXPECT_EQ(rects[0].fill, fill);
        EXPECT_EQ(rects[0].stroke, outline);
    }
}

TEST(HandTiles, PreviewsAndLabelsStandWhereTheyBelong) {
    HandRun run;
    // The branch for vector hands below expects the fallback glyph, which holds only while no
    // engine is loaded, so the test stops here otherwise.
    ASSERT_FALSE(thorvg_loaded()) << "this process has no vector engine";
    const float middle_x = 49.0f;
    const float middle_y = 51.0f;
    const std::span<const HandAsset> gallery = gallery_hands();
    for (const HandAsset& hand : gallery) {
        SCOPED_TRACE(hand.id);
        const gfx::Painter painter = run.painted_tile(gallery_tile(hand));
        const auto texts = gfx::shapes_of<gfx::TextShape>(painter);
        const auto pictures = gfx::shapes_of<gfx::TexturedRectShape>(painter);
        if (!hand.png.empty()) {
            // The photo's top-left part, where hand and marker meet, in 52 × 40.
            ASSERT_EQ(pictures.size(), 1u);
            // The picture is centred 6 above the tile's middle, at (49, 45), which gives a
            // rectangle from (23, 25) to (75, 65).
            EXPECT_EQ(pictures[0].rect, (gfx::Rect{{middle_x - 26.0f, middle_y - 6.0f - 20.0f},
                                                   {middle_x + 26.0f, middle_y - 6.0f + 20.0f}}));
            EXPECT_EQ(pictures[0].uv, (gfx::Rect{{0.0f, 0.0f}, {0.7f, 0.28f}}));
            ASSERT_EQ(texts.size(), 1u);
        } else {
            // Without the engine a vector hand shows the writing hand glyph.
            EXPECT_TRUE(pictures.empty());
            // The glyph comes first and the label second, while a photo tile has the label alone.
            // That is why the label is read from the back of the list in both cases.
            ASSERT_EQ(texts.size(), 2u);
            EXPECT_EQ(galley_text(texts[0]), U"✍");
            EXPECT_EQ(texts[0].tint, grey_glyph);
            const Vec2 centre = text_centre(texts[0]);
            EXPECT_NEAR(centre.x, middle_x, 0.01f);
            EXPECT_NEAR(centre.y, middle_y - 6.0f, 0.01f);
            EXPECT_TRUE(fs::exists(gallery_hand_path(hand))) << "the picture file is written";
        }
        const gfx::TextShape& label = texts.back();
        // Each byte of the label is widened to one character, which matches the galley only while
        // gallery labels are plain ASCII. A label with an accent would need real UTF-8 decoding
        // here.
        EXPECT_EQ(galley_text(label), std::u32string(hand.label.begin(), hand.label.end()));
        EXPECT_EQ(label.tint, (gfx::Color32{60, 60, 60, 255}));
        EXPECT_NEAR(text_centre(label).x, middle_x, 0.01f);
        // The label's centre stands 8 above the tile's bottom edge, at y = 82 - 8 = 74.
        EXPECT_NEAR(text_centre(label).y, tile_rect.max.y - 8.0f, 0.01f);
    }

    const HandChoice own{{}, "My own…", HandLook::Photo, ""};
    const auto own_texts = gfx::shapes_of<gfx::TextShape>(run.painted_tile(own));
    ASSERT_EQ(own_texts.size(), 2u);
    EXPECT_EQ(galley_text(own_texts[0]), U"+");
    EXPECT_EQ(own_texts[0].tint, grey_glyph);
    // The plus sign sits at y = 51 - 7 = 44, one point higher than the writing hand glyph of the
    // vector tiles.
    EXPECT_NEAR(text_centre(own_texts[0]).y, middle_y - 7.0f, 0.01f);
}

TEST(HandTiles, DrawnAndShadedPreviewsHoldAMarkerAboveTheLabel) {
    const HandChoice tiles[] = {{{}, "Classic", HandLook::Classic, ""},
                                {{}, "Shaded", HandLook::Realistic, ""}};
    for (const HandChoice& tile : tiles) {
        SCOPED_TRACE(tile.label);
        HandRun run;
        // HandRun starts with a marker in a right hand, so this count is the reference for the
        // second painting, made after the project's pen, side and shadow have changed.
        const std::size_t marker_shapes = run.painted_tile(tile).shapes().size();
        run.app.project.hand = Pen::None;
        run.app.project.left_handed = true;
        run.app.project.hand_shadow = true;
        const gfx::Painter painter = run.painted_tile(tile);
        // The same figure as with a marker: the pen None, the left hand and the shadow are the
        // board's, not the tiles'.
        EXPECT_EQ(painter.shapes().size(), marker_shapes);
        ASSERT_GT(painter.shapes().size(), 2u);
        // The hand may use the tile down to y = 82 - 17 = 65, and the strip below that is kept for
        // the label.
        const gfx::Rect above_label{tile_rect.min, {tile_rect.max.x, tile_rect.max.y - 17.0f}};
        // Shape 0 is the tile's background and the last one is its label, so only the shapes
        // between them belong to the figure. The check for more than two shapes makes sure there
        // is at least one to look at.
        for (std::size_t i = 1; i + 1 < painter.shapes().size(); ++i)
            EXPECT_EQ(painter.shapes()[i].clip, above_label) << i;
        // Starting at 1 skips the background, which would otherwise stretch the box to the whole
        // tile. The expected corner is (22, 28), with 3 points of leeway for the outline of the
        // marker's tip.
        const gfx::Rect figure = painted_bounds(painter, 1);
        // The pen's tip at (left + 12, top + 8), the hand toward the lower right.
        EXPECT_NEAR(figure.min.x, tile_rect.min.x + 12.0f, 3.0f);
        EXPECT_NEAR(figure.min.y, tile_rect.min.y + 8.0f, 3.0f);
    }
}

TEST(HandTiles, SkinSwatchRingsOnlyTheChosenColour) {
    const gfx::Rect swatch{{0.0f, 0.0f}, {26.0f, 26.0f}};
    for (const bool chosen : {false, true}) {
        gfx::Painter painter(swatch, 1.0f);
        // Index 2 is the third swatch, the same one that RowsWriteTheProject clicks, and both
        // tests expect (176, 122, 84) from it.
        paint_skin_swatch(painter, swatch, skin_swatches[2], chosen);
        const auto circles = gfx::shapes_of<gfx::CircleShape>(painter);
        // The ring is a second circle painted after the filled one, so an unchosen swatch records
        // exactly one.
        ASSERT_EQ(circles.size(), chosen ? 2u : 1u);
        EXPECT_EQ(circles[0].center, (Vec2{13.0f, 13.0f}));
        EXPECT_EQ(circles[0].radius, 11.0f);
        EXPECT_EQ(circles[0].fill, (gfx::Color32{176, 122, 84, 255}));
        if (chosen) {
            EXPECT_EQ(circles[1].radius, 12.5f);
            EXPECT_EQ(circles[1].fill, gfx::transparent);
            EXPECT_EQ(circles[1].stroke, (gfx::Stroke{2.0f, accent_colour}));
        }
    }
}

TEST(HandPreview, StrokeEndsUnderThePenAndLeftHandsMirror) {
    const gfx::Rect rect{{12.0f, 300.0f}, {260.0f, 450.0f}};
    struct Painted {
        std::vector<Vec2> stroke;
        gfx::Rect hand;
    };
    // This lambda returns a value, and gtest's ASSERT macros work only in functions returning
    // void. It therefore uses EXPECT and reads shapes with at(), which throws when one is missing
    // instead of reading past the end.
    const auto paint = [&](bool left_handed, Rgb background) {
        HandRun run;
        run.app.project.background = background;
        run.app.project.left_handed = left_handed;
        gfx::Painter painter(rect, 1.0f);
        paint_hand_preview(painter, run.app, run.ui.ctx, rect, 0.0);
        const auto rects = gfx::shapes_of<gfx::RectShape>(painter);
        EXPECT_EQ(rects.at(0).rect, rect);
        EXPECT_EQ(rects.at(0).corner_radius, 8.0f);
        EXPECT_EQ(rects.at(0).fill, (gfx::Color32{background.r, background.g, background.b, 255}));
        // The expected ink is worked out from the background, so the dark background of the
        // left-handed case is checked with its own ink colour.
        const Rgb ink = default_ink(background);
        const gfx::Color32 ink_colour{ink.r, ink.g, ink.b, 255};
        const auto strokes = gfx::shapes_of<gfx::PolylineShape>(painter);
        EXPECT_FALSE(strokes.at(0).closed);
        EXPECT_EQ(strokes.at(0).stroke, (gfx::Stroke{3.0f, ink_colour}));
        const auto dots = gfx::shapes_of<gfx::CircleShape>(painter);
        // A dot lies on each end of the open line. The one at the pen has radius 1.5, half the
        // stroke's width of 3, so the line ends round.
        EXPECT_EQ(dots.at(0).center, strokes.at(0).points.front());
        EXPECT_EQ(dots.at(1).center, strokes.at(0).points.back());
        EXPECT_EQ(dots.at(1).radius, 1.5f);
        EXPECT_EQ(dots.at(1).fill, ink_colour);
        EXPECT_GT(painter.shapes().size(), 4u) << "the hand follows the stroke";
        // The first four shapes are the background, the stroke and its two dots, so the box from
        // index 4 on holds the hand alone. Another shape painted before the hand would shift this
        // index.
        return Painted{strokes.at(0).points, painted_bounds(painter, 4)};
    };
    const Painted right = paint(false, {255, 255, 255});
    // The stroke ends at x = 12 + 96 = 108, the same distance from the left edge as the
    // left-handed one ends from the right edge.
    EXPECT_EQ(right.stroke, (std::vector<Vec2>{{34, 374}, {60, 346}, {84, 370}, {108, 358}}));
    const Painted left = paint(true, {32, 36, 40});
    EXPECT_EQ(left.stroke, (std::vector<Vec2>{{238, 374}, {212, 346}, {188, 370}, {164, 358}}));
    // The hand sits 96 from the right edge, the mirror image of the right hand.
    const float mirror = rect.min.x + rect.max.x;
    // Mirroring maps x to 272 - x, as the stroke shows with 34 becoming 238 and 108 becoming 164.
    // It also swaps the sides, so the left hand's minimum is compared with the right hand's
    // maximum; heights stay the same.
    EXPECT_NEAR(left.hand.min.x, mirror - right.hand.max.x, 0.01f);
    EXPECT_NEAR(left.hand.max.x, mirror - right.hand.min.x, 0.01f);
    EXPECT_NEAR(left.hand.min.y, right.hand.min.y, 0.01f);
    EXPECT_NEAR(left.hand.max.y, right.hand.max.y, 0.01f);
}

TEST(HandSection, WithoutAPenOnlyTheTilesAndOptionsShow) {
    HandRun run;
    run.app.project.hand = Pen::None;
    std::string texts = run.frame(3.0);
    EXPECT_TRUE(test::logged_has(texts, "Hold")) << texts;
    EXPECT_TRUE(test::logged_has(texts, "No hand")) << texts;
    EXPECT_TRUE(test::logged_has(texts, "Size")) << texts;
    for (const std::string_view row : {"Left-handed", "Shadow", "Skin"})
        EXPECT_FALSE(test::logged_has(texts, row)) << row;
    // Each frame clears the repaint time before drawing, so an empty value means that this frame
    // asked for none.
    EXPECT_FALSE(run.ui.ctx.repaint_at) << "no preview keeps moving";

    run.app.project.hand = Pen::Pencil;
    texts = run.frame(3.0);
    for (const std::string_view row : {"Left-handed", "Shadow", "Skin"})
        EXPECT_TRUE(test::logged_has(texts, row)) << row;
    ASSERT_TRUE(run.ui.ctx.repaint_at);
    // The request is an absolute time, the frame's 3.0 plus 0.06 seconds.
    EXPECT_DOUBLE_EQ(*run.ui.ctx.repaint_at, 3.06);
}

TEST(HandSection, PickingATileBringsTheHandBack) {
    struct Case {
        std::string_view tile;
        HandLook look;
        std::string_view asset;
    };
    const Case cases[] = {{"Shaded", HandLook::Realistic, ""},
                          {"Real hand", HandLook::Asset, "photo-marker"},
                          {"Classic", HandLook::Classic, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile);
        HandRun run;
        run.app.project.hand = Pen::None;
        // Cartoon is none of the looks picked below, so each case has to change the look, and the
        // pen None has to give way to a marker.
        run.app.project.hand_look = HandLook::Cartoon;
        run.pick(c.tile);
        EXPECT_EQ(run.app.project.hand, Pen::Marker);
        EXPECT_EQ(run.app.project.hand_look, c.look);
        EXPECT_EQ(run.app.project.hand_asset, c.asset);
        EXPECT_TRUE(run.app.tasks.empty()) << "no engine download for these";
        EXPECT_TRUE(test::logged_has(run.frame(), "Left-handed"));
        EXPECT_TRUE(run.ui.ctx.repaint_at) << "the preview is back";
    }
}

TEST(HandSection, OwnPictureTileOpensTheDialogOnlyWithoutAPicture) {
    for (const bool has_picture : {false, true}) {
        SCOPED_TRACE(has_picture);
        HandRun run;
        const test::FakeDialogPrograms dialogs;
        dialogs.write("zenity", "/pictures/hand.png\n");
        if (has_picture)
            run.app.project.hand_photo = HandPhoto{"/pictures/old.png", {0.1f, 0.2f}, 1.0f};
        run.pick("My own…");
        EXPECT_EQ(run.app.project.hand_look, HandLook::Photo);
        // An expected answer may take up to ten seconds, because it comes from another process.
        // Where none is expected, one second of silence has to be enough, which keeps the test
        // short.
        const auto chosen = run.app.dialogs.rx.recv_until(
            std::chrono::steady_clock::now() + std::chrono::seconds(has_picture ? 1 : 10));
        EXPECT_EQ(chosen.has_value(), !has_picture);
        if (has_picture) {
            // No recorded arguments means the program was never started, which says more than the
            // missing answer alone.
            EXPECT_FALSE(dialogs.args("zenity"));
            continue;
        }
        // A project never saved starts in Documents.
        const auto args = dialogs.args("zenity");
        ASSERT_TRUE(args);
        // HOME points at the temporary folder, and the slash at the end is part of the expected
        // argument, which must match one whole entry.
        const std::string documents =
            "--filename=" + (run.temp.path() / "home/Documents/").string();
        EXPECT_NE(std::ranges::find(*args, documents), args->end());
    }
}

TEST(HandSection, NotesAndRowsFollowTheLook) {
    struct Case {
        const char* name;
        HandLook look;
        std::string_view asset;
        std::optional<HandPhoto> photo;
        std::vector<std::string_view> shown;
        std::vector<std::string_view> hidden;
    };
    // The notes are searched for as substrings of the frame's text, so the beginning of a longer
    // note is enough.
    const std::string_view engine_note = "Gallery hands are vector art drawn by the ThorVG engine";
    const std::string_view pen_note =
        "Picture hands keep their own pen; \"No hand\" hides the hand.";
    const std::string_view file_note = "Use a PNG with a transparent background";
    // The notes differ by case: the engine note belongs to the vector gallery hand and not to the
    // photo one, and the file note goes away once a picture is set. The own picture shows its file
    // name without the folder, and its tip (0.37, 1.5) as 37% and 150%, although the second lies
    // outside the picture.
    const Case cases[] = {
        {"classic",
         HandLook::Classic,
         "",
         std::nullopt,
         {"Sleeve", "Skin"},
         {engine_note, pen_note, file_note}},
        {"cartoon", HandLook::Cartoon, "", std::nullopt, {"Skin"}, {pen_note}},
        {"vector gallery hand",
         HandLook::Asset,
         "twemoji",
         std::nullopt,
         {engine_note, pen_note, "Sleeve"},
         {"Skin", file_note}},
        {"photo gallery hand",
         HandLook::Asset,
         "photo-marker",
         std::nullopt,
         {pen_note},
         {engine_note, "Skin"}},
        {"own look without a picture",
         HandLook::Photo,
         "",
         std::nullopt,
         {pen_note, file_note, "📁 Choose hand file…", "Hold", "Size"},
         {"Sleeve", "Skin", "Pen tip"}},
        {"own picture",
         HandLook::Photo,
         "",
         HandPhoto{"/pictures/left hand.svg", {0.37f, 1.5f}, 1},
         {"🖐 left hand.svg", "Pen tip", "x 37%", "y 150%", "Change…"},
         {"Sleeve", file_note}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh run for each case keeps a look, asset or photo from leaking into the next one.
        HandRun run;
        run.app.project.hand_look = c.look;
        run.app.project.hand_asset = c.asset;
        run.app.project.hand_photo = c.photo;
        const std::string texts = run.frame();
        for (const std::string_view text : c.shown)
            EXPECT_TRUE(test::logged_has(texts, text)) << text << "\n" << texts;
        for (const std::string_view text : c.hidden)
            EXPECT_FALSE(test::logged_has(texts, text)) << text << "\n" << texts;
        EXPECT_TRUE(run.app.tasks.empty()) << "drawing starts no download";
    }
}

TEST(HandSection, StoredValuesOutsideTheirRangesShowAsTheyAreAndStay) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Sizes show with two decimals and tips as whole percentages: 5.0 reads "5.00" and -0.2 reads
    // "y -20%". Clamping for display would change these texts, and clamping in the project would
    // fail the comparison with the stored copy.
    const struct {
        float size;
        Vec2 tip;
        std::vector<std::string_view> shown;
    } cases[] = {
        {5.0f, {1.5f, -0.2f}, {"5.00", "x 150%", "y -20%"}},
        {0.1f, {-1.0f, 2.0f}, {"0.10", "x -100%", "y 200%"}},
        {nan, {nan, 0.5f}, {"nan", "x nan%", "y 50%"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        HandRun run;
        run.app.project.hand_size = c.size;
        run.app.project.hand_look = HandLook::Photo;
        run.app.project.hand_photo = HandPhoto{"/pictures/hand.png", c.tip, 1.0f};
        const Project stored = run.app.project;
        // Drawing twice gives a widget that writes its value back the chance to do so, and the
        // second frame would show the altered value.
        run.frame();
        const std::string texts = run.frame();
        // The last case holds NaN, which is not equal to itself under ==, so the projects are
        // compared with same_project, which has to count it as unchanged.
        EXPECT_TRUE(same_project(run.app.project, stored));
        for (const std::string_view text : c.shown)
            EXPECT_TRUE(test::logged_has(texts, text)) << text << "\n" << texts;
    }
}

TEST(HandSection, RowsWriteTheProject) {
    HandRun run;
    run.app.project.skin = {240, 200, 170};
    run.frame();
    ImGuiWindow* window = ImGui::FindWindowByName("panel");
    // The swatch's id is built in three steps: the "skin" scope, the index, then "swatch". ImGui
    // hashes an integer id by its bytes, so this must be an int, and a named one because its
    // address is taken.
    const int third = 2;
    ImGui::ActivateItem(
        ImHashStr("swatch", 0, ImHashData(&third, sizeof third, window->GetIDNoKeepAlive("skin"))));
    run.frame();
    run.frame();
    EXPECT_EQ(run.app.project.skin, (Rgb{176, 122, 84}));

    run.click("Left-handed");
    EXPECT_TRUE(run.app.project.left_handed);

    run.frame();
    // The combo has its own scope, "hand_options", so click() would not find it. The window found
    // earlier can be used again, since ImGui keeps a window between frames.
    ImGui::ActivateItem(ImHashStr("##hold", 0, window->GetIDNoKeepAlive("hand_options")));
    run.frame();
    // The list is a popup with a window of its own, which ImGui names after its depth among the
    // open popups, 00 for the first. The frame before this opened it; without that frame no such
    // window would be found and nothing would be clicked.
    test::HeadlessUi::activate("No hand", "##Combo_00");
    run.frame();
    run.frame();
    EXPECT_EQ(run.app.project.hand, Pen::None);
}

TEST(HandSection, ChangeOpensTheDialogAndKeepsThePicture) {
    HandRun run;
    const test::FakeDialogPrograms dialogs;
    // Empty output with exit status 1 stands for a dialog closed without a choice.
    dialogs.write("zenity", "", 1);  // cancelled
    run.app.project.hand_look = HandLook::Photo;
    const HandPhoto photo{"/pictures/hand.png", {0.25f, 0.5f}, 1.0f};
    run.app.project.hand_photo = photo;
    run.click("Change…");
    // The program starts outside the frame that clicked, so the test polls for its arguments, up
    // to 1000 waits of 10 ms, about ten seconds, and goes on as soon as they appear.
    for (int wait = 0; wait < 1000 && !dialogs.args("zenity"); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(dialogs.args("zenity"));
    EXPECT_EQ(run.app.project.hand_photo, photo);
}

}  // namespace
}  // namespace tav
