/*
 * Checks that the size reported for a board item agrees with the layout it comes from, and that
 * camera views planned from those sizes frame items properly. The measuring tests get their
 * expected box on a separate path, straight from the fonts or the pen layout, and compare it with
 * element_size. The framing test hands the same measure to the reframing and the camera plan, then
 * samples the moving view over time. A FontContext carries state from one call to the next, so
 * several tests reuse one context, or fill it with something else first, to show that the answers
 * do not depend on what went before.
 */
#include "render/element_size.h"

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/text_layout.h"
#include "model/board_width.h"
#include "model/camera_path.h"
#include "model/reframe.h"
#include "model/shape_word.h"
#include "model/shot_fit.h"
#include "render/fonts/builtin_fonts.h"
#include "render/fonts/font_context.h"
#include "render/fonts/font_registry.h"
#include "render/pen_layout.h"

namespace tav {
namespace {

Element item(Kind kind, float scale = 1.0f) {
    Element element;
    element.kind = std::move(kind);
    element.scale = scale;
    return element;
}

Element text_item(std::string text, float size, std::string font, float scale = 1.0f) {
    return item(Text{std::move(text), size, std::move(font)}, scale);
}

// Asks the context's fonts directly for one unwrapped 64-point section, so the result has neither
// the minimum side nor the scaling that element_size adds.
Vec2 laid_out(FontContext& context, const std::string& text, const std::string& family) {
    return context.fonts.measure({.sections = {{.text = text, .family = family, .size = 64.0f}}})
        .size;
}

TEST(ElementSize, FixedKinds) {
    FontContext context = build_font_context({});
    // A default drawing is 220 on each side at scale 1, so half scale gives 110.
    EXPECT_EQ(element_size(context, item(Drawing{}, 0.5f)), (Size{110.0f, 110.0f}));
    // An image takes its size from its own w and h: 300 × 1.5 by 200 × 1.5.
    EXPECT_EQ(element_size(context, item(Image{.path = "x.png", .w = 300.0f, .h = 200.0f}, 1.5f)),
              (Size{450.0f, 300.0f}));
}

// Typeset text: the 64-point layout in its family's font, each side at least 10, scaled by
// scale × size / 64; unknown families and "typewriter" measure as the proportional family.
TEST(ElementSize, TypesetText) {
    FontContext context = build_font_context({});
    const Vec2 clean = laid_out(context, "Hello board", "Clean");
    const Vec2 mono = laid_out(context, "Hello board", "Typewriter");
    // If both families were equally wide, the checks below could not tell which font was used.
    ASSERT_NE(clean.x, mono.x);
    EXPECT_EQ(element_size(context, text_item("Hello board", 64.0f, "Clean")),
              (Size{clean.x, clean.y}));
    EXPECT_EQ(element_size(context, text_item("Hello board", 64.0f, "Typewriter")),
              (Size{mono.x, mono.y}));
    // Scale 3 at size 32 comes to 3 × 32 / 64, or 1.5 times the 64-point layout.
    EXPECT_EQ(element_size(context, text_item("Hello board", 32.0f, "Typewriter", 3.0f)),
              (Size{mono.x * 3.0f * 32.0f / 64.0f, mono.y * 3.0f * 32.0f / 64.0f}));
    // Family names match by case, so the lower-case spelling counts as unknown too.
    for (const char* family : {"typewriter", "No Such Family", ""}) {
        SCOPED_TRACE(family);
        EXPECT_EQ(element_size(context, text_item("Hello board", 64.0f, family)),
                  (Size{clean.x, clean.y}));
    }
    const float empty_line = laid_out(context, "", "Clean").y;
    // With the line taller than the minimum of 10, only the width of an empty text is raised to
    // it.
    ASSERT_GT(empty_line, 10.0f);
    EXPECT_EQ(element_size(context, text_item("", 64.0f, "Clean")), (Size{10.0f, empty_line}));
    // The minimum applies before the scaling, so a finished side can be under 10: here 10 × 32 /
    // 64 = 5.
    EXPECT_EQ(element_size(context, text_item("", 32.0f, "Clean")),
              (Size{5.0f, empty_line * 32.0f / 64.0f}));
}

// Handwriting: the pen layout, thirty layout units to one size unit.
TEST(ElementSize, HandwrittenText) {
    FontContext context = build_font_context({});
    const auto layout = layout_pen_text("hello\nboard");
    // At size 30 the factor is 1 and the layout's own width and height come back; size 60 doubles
    // both.
    EXPECT_EQ(element_size(context, text_item("hello\nboard", 30.0f, "Handwriting (pen)")),
              (Size{layout->width, layout->height}));
    EXPECT_EQ(element_size(context, text_item("hello\nboard", 60.0f, "Handwriting (pen)")),
              (Size{layout->width * 2.0f, layout->height * 2.0f}));
}

TEST(ElementSize, ItemMeasureTurnsTheBox) {
    FontContext context = build_font_context({});
    Element drawing = item(Image{.path = "x.png", .w = 300.0f, .h = 100.0f});
    drawing.rotation = 90.0f;
    // A quarter turn swaps the sides, 300 × 100 to 100 × 300. The comparison allows a tolerance
    // because the turn goes through float arithmetic.
    const Size turned = item_measure(context)(drawing);
    EXPECT_NEAR(turned.w, 100.0f, 1e-3f);
    EXPECT_NEAR(turned.h, 300.0f, 1e-3f);
}

// Measures kept from before answer as a new layout would, also after more texts than are kept
// went through the context.
TEST(ElementSize, KeptMeasuresMatchNewLayouts) {
    FontContext context = build_font_context({});
    // The same text in two families, and a text one letter shorter: a measure kept under the text
    // alone, or matched on a prefix, would give one of them another's size.
    const std::vector<Element> asked = {text_item("Kept text", 64.0f, "Clean"),
                                        text_item("Kept text", 64.0f, "Typewriter"),
                                        text_item("Kept tex", 64.0f, "Clean")};
    // The first pass measures the three texts and then floods the context; the second asks for
    // them again after the flood.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Element& element : asked) {
            const Text& text = std::get<Text>(element.kind);
            const Vec2 fresh = laid_out(context, text.text, text.font);
            EXPECT_EQ(element_size(context, element), (Size{fresh.x, fresh.y})) << text.font;
        }
        for (int i = 0; i < 5000; ++i)
            (void)element_size(context, text_item(std::to_string(i), 64.0f, "Clean"));
    }
}

// The context's one layout job also lays out wrapped, centred blocks (captions, placeholder
// messages) with several sections; whatever it held last, a text measures as it does alone.
TEST(ElementSize, MeasuresAlikeWhateverTheLayoutJobHeld) {
    struct Leftover {
        const char* what;
        gfx::LayoutJob job;
    };
    // Differs from the measured text in wording, family and size, so a section left in the job
    // would show in the result.
    const gfx::TextSection word{.text = "left", .family = "Typewriter", .size = 9.0f};
    const std::vector<Leftover> leftovers = {
        {"a narrow wrap", {.sections = {word}, .wrap_width = 20.0f}},
        {"rows of their own height", {.sections = {word}, .line_height = 200.0f}},
        {"centred sections", {.sections = {word, word, word}, .align = gfx::Align::center}},
    };
    FontContext alone = build_font_context({});
    for (const Leftover& leftover : leftovers) {
        SCOPED_TRACE(leftover.what);
        FontContext context = build_font_context({});
        // Set before measuring, so element_size has to replace the sections and also undo the wrap
        // width, row height or alignment.
        context.layout_job = leftover.job;
        EXPECT_EQ(element_size(context, text_item("Hello board", 64.0f, "Clean")),
                  element_size(alone, text_item("Hello board", 64.0f, "Clean")));
    }
}

// A family registered after a text in it was measured (in the proportional font, then) measures
// in its own font from then on.
TEST(ElementSize, AFamilyRegisteredLaterMeasuresInItsOwnFont) {
    gfx::FontDefinitions definitions = builtin_font_definitions();
    // Shares Typewriter's fonts, so the size expected after registration is already known: mono.
    definitions.families["Element Size Late Family"] = definitions.families["Typewriter"];
    FontContext context(std::make_shared<const gfx::FontDefinitions>(std::move(definitions)));
    const Element late = text_item("Hello board", 64.0f, "Element Size Late Family");
    const Vec2 clean = laid_out(context, "Hello board", "Clean");
    const Vec2 mono = laid_out(context, "Hello board", "Typewriter");
    ASSERT_NE(clean.x, mono.x);
    // This call matters beyond its own check: it gives the context a fallback measure that must
    // not be reused once the family is registered.
    EXPECT_EQ(element_size(context, late), (Size{clean.x, clean.y}));
    // Takes no context, yet changes what an existing one answers. The registration therefore lives
    // outside the context and can outlast this test, which is why the family name should stay
    // unique to it.
    register_font_families(std::vector<std::string>{"Element Size Late Family"});
    EXPECT_EQ(element_size(context, late), (Size{mono.x, mono.y}));
}

// The same text measures the same the second time and on every thread, each with its own context.
// Where a handwritten text's strokes reach on the board, the pen's half width around them.
BoardRect pen_ink_on_board(const Element& element) {
    // The element must hold a Text, or std::get throws. Its rotation is not applied, so the result
    // fits unturned texts only.
    const Text& text = std::get<Text>(element.kind);
    const auto layout = layout_pen_text(text.text);
    // Board units per layout unit: size 90 at scale 1 gives 90 / 30 = 3.
    const float k = element.scale * text.size / pen_units_per_size;
    // In layout units, like the stroke points, so it is added before k is applied: 0.055 × 30 / 2
    // = 0.825.
    const float half_pen = 0.055f * pen_units_per_size / 2.0f;
    // Starts inside out, so the first point sets all four sides.
    BoardRect ink{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const PenStroke& stroke : layout->strokes) {
        for (const Vec2 p : stroke) {
            ink = {std::min(ink.min_x, p.x - half_pen), std::min(ink.min_y, p.y - half_pen),
                   std::max(ink.max_x, p.x + half_pen), std::max(ink.max_y, p.y + half_pen)};
        }
    }
    // The element's position is the centre of the layout box, while stroke points count from its
    // top left corner.
    const float left = element.pos.x - layout->width * k / 2.0f;
    const float top = element.pos.y - layout->height * k / 2.0f;
    return {left + ink.min_x * k, top + ink.min_y * k, left + ink.max_x * k, top + ink.max_y * k};
}

// The leaf explainer's board: a handwritten title above three pictures, then a shot of an
// underlined question beside its drawing framed as a whole, as the moments frame theirs.
Project leaf_board(FontContext& context) {
    Project project = new_project();
    project.captions = true;
    // The returned reference is good only until the next add, since push_back may move the
    // elements; emphases are therefore set in the same statement.
    const auto add = [&](Kind kind, Vec2 pos) -> Element& {
        project.elements.push_back(new_element(project, std::move(kind), pos));
        return project.elements.back();
    };
    add(Text{"How a leaf makes food", 90.0f, handwriting_font}, {960.0f, 170.0f});
    add(Drawing{"Sun"}, {330.0f, 500.0f});
    add(Drawing{"Leaf"}, {860.0f, 500.0f});
    add(Drawing{"Tree"}, {1460.0f, 500.0f});
    add(Text{"Why are leaves green?", 84.0f, handwriting_font}, {3600.0f, 0.0f}).emphasis =
        Emphasis::Underline;
    add(Drawing{"Question mark"}, {4300.0f, 0.0f}).emphasis = Emphasis::Pulse;
    const ItemMeasure measure = item_measure(context);
    // One box per element in the same order, measured after the last add, so indices 4 and 5 below
    // mean the question and its drawing in both lists.
    std::vector<BoardRect> boxes;
    for (const Element& e : project.elements)
        boxes.push_back(item_box(e, measure(e)));
    reframe_shot(project.captions, project.shape, project.elements, 4, 5, boxes,
                 united(boxes[4], boxes[5]), 1.0f);
    return project;
}

// While a view holds, every handwritten text on the board shows its ink wholly or not at all,
// and every item the view holds keeps a margin from each edge of the frame, through drift and
// punch-in.
TEST(ElementSize, HeldViewsShowHandwritingWholeOrNotAtAll) {
    constexpr float least_margin = 20.0f;  // frame units
    // Board units by which an edge may miss and still count as in or out, so float rounding does
    // not make a touching item look cut.
    constexpr float slack = 0.5f;
    FontContext context = build_font_context({});
    const ItemMeasure measure = item_measure(context);
    const Project wide = leaf_board(context);
    for (const Shape shape : all_shapes) {
        // Each shape starts again from the wide board, so one reframing does not build on another.
        const Project project = reframe_project(wide, shape, measure);
        const std::string name(shape_word(shape));
        const CameraPlan plan = plan_camera(project, measure);
        BoardState state;
        for (std::size_t k = 0; k < project.elements.size(); ++k) {
            const StepTimes& step = plan.steps[k];
            for (int s = 0; s < 16; ++s) {
                // Sixteen even samples from the start of drawing, stopping a sixteenth short of
                // the step's end.
                const float t = step.draw_start + (step.step_end - step.draw_start) * s / 16.0f;
                camera_at(project, plan, t, state);
                const Camera& v = state.view;
                // Half the visible width in board units: zoom 2 shows half as much board as zoom
                // 1.
                const float hw = board_width(shape) / (2.0f * v.zoom);
                const float hh = board_height(shape) / (2.0f * v.zoom);
                const BoardRect frame{v.center.x - hw, v.center.y - hh, v.center.x + hw,
                                      v.center.y + hh};
                for (std::size_t i = 0; i <= k; ++i) {
                    // Written as a negation so that a NaN progress is skipped as well.
                    if (!(state.items[i].progress > 0.0f)) continue;  // nothing shows yet
                    const Element& e = project.elements[i];
                    const bool pen = std::holds_alternative<Text>(e.kind);
                    // Handwriting is judged by its ink, which can differ from its layout box;
                    // pictures are judged by their measured box.
                    const BoardRect b = pen ? pen_ink_on_board(e) : item_box(e, measure(e));
                    const bool in =
                        b.min_x >= frame.min_x - slack && b.max_x <= frame.max_x + slack &&
                        b.min_y >= frame.min_y - slack && b.max_y <= frame.max_y + slack;
                    const bool out =
                        b.max_x <= frame.min_x + slack || b.min_x >= frame.max_x - slack ||
                        b.max_y <= frame.min_y + slack || b.min_y >= frame.max_y - slack;
                    // Pictures may be cut by the frame's edge; only handwriting must be wholly in
                    // or wholly out.
                    if (pen) {
                        EXPECT_TRUE(in || out) << name << " item " << i << " at " << t;
                    }
                    if (!in) continue;
                    // The margin is fixed in the frame, so it shrinks on the board as the view
                    // zooms in: 20 at zoom 1, 10 at zoom 2.
                    const float m = least_margin / v.zoom;
                    EXPECT_TRUE(b.min_x >= frame.min_x + m && b.max_x <= frame.max_x - m &&
                                b.min_y >= frame.min_y + m && b.max_y <= frame.max_y - m)
                        << name << " item " << i << " at " << t;
                }
            }
        }
    }
}

TEST(ElementSizeThreads, SameSizeOnEveryThread) {
    // Between them these cover a scaled item, a second family with a line break, and characters
    // outside ASCII.
    const std::vector<Element> items = {
        text_item("Measure me twice", 48.0f, "Clean", 1.25f),
        text_item("Typewriter text\nwith two lines", 20.0f, "Typewriter"),
        text_item("Arrows \u2192 and stars \u2605", 72.0f, "Clean"),
    };
    FontContext context = build_font_context({});
    std::vector<Size> first;
    for (const Element& element : items)
        first.push_back(element_size(context, element));
    std::vector<Size> again;
    for (const Element& element : items)
        again.push_back(element_size(context, element));
    EXPECT_EQ(again, first);

    // Sized before any thread starts and not resized after, so each thread's reference to its own
    // list stays valid and no two threads write to the same one.
    std::vector<std::vector<Size>> per_thread(4);
    {
        // Leaving this block joins the threads, so the lists are read below only once all writing
        // has ended.
        std::vector<std::jthread> threads;
        for (auto& sizes : per_thread) {
            threads.emplace_back([&context, &items, &sizes] {
                // Only the font definitions are shared, and they are const; the context itself
                // changes as it measures, so each thread needs its own.
                FontContext own(context.definitions);
                for (int round = 0; round < 20; ++round) {
                    // Keeps only the last round's sizes for the comparison; the earlier rounds
                    // give the threads time to overlap.
                    sizes.clear();
                    for (const Element& element : items)
                        sizes.push_back(element_size(own, element));
                }
            });
        }
    }
    for (const auto& sizes : per_thread)
        EXPECT_EQ(sizes, first);
}

}  // namespace
}  // namespace tav
