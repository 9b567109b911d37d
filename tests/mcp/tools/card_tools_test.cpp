#include "mcp/tools/card_tools.h"

#include <sys/stat.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "cards/card_kinds.h"
#include "mcp/tools/fields.h"
#include "model/project_text.h"
#include "render/card_frames.h"
#include "render/card_key.h"
#include "tests/cards/card_engine_places.h"
#include "tests/cards/card_test_engine.h"
#include "tests/mcp/tools/agent_session_fixture.h"
#include "tests/mcp/tools/card_engine_fence.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

// An html card whose bar grows for 0.4 s: 11 frames.
constexpr const char* card_bar_html = R"(<div id="bar"></div>)";
constexpr const char* card_bar_css =
    "#card{padding:0} #bar{height:20px;background:#c33;animation:grow .4s linear}"
    "@keyframes grow{from{width:0}to{width:200px}}";
// A still html card 40 CSS pixels high, from a style sheet alone.
constexpr const char* still_card_css = "#card{padding:0;height:40px}";

class CardToolsTest : public test::AgentSessionTest {
  protected:
    CardToolsTest() { forget_card_frames(); }
    ~CardToolsTest() override { forget_card_frames(); }

    static void forget_card_frames() {
        with_card_frame_cache([](CardFrameCache& cache) { cache = {}; });
    }

    // A session on a saved copy of the three-item project (a drawing, a text, a chart card).
    McpSession saved_session() { return test::session_on_file(ideas, test::three_item_project()); }

    fs::path ideas = work / "ideas.tavrodoc";
};

const Web& card_web_of(const McpSession& session, std::size_t index) {
    return std::get<Web>(session.project.elements.at(index).kind);
}

void expect_card_session_saved(const McpSession& session) {
    const auto read = read_project_file(session.path.value().string());
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(read->project, session.project);
}

TEST_F(CardToolsTest, ListCardsShowsEveryKindTheHtmlGuideAndTheEngine) {
    McpSession session = saved_session();
    {
        const test::CardEnginePlaces no_browser;
        const auto listed = test::call_with(session, "list_cards", "{}");
        ASSERT_TRUE(listed.has_value()) << listed.error();
        EXPECT_EQ((*listed)["engine"], nullptr);
    }
    const test::RealCardEngine engine;
    const auto listed = test::call_with(session, "list_cards", "{}");
    ASSERT_TRUE(listed.has_value()) << listed.error();
    EXPECT_EQ((*listed)["engine"], "Chromium");

    const json& cards = (*listed)["cards"];
    ASSERT_EQ(cards.size(), 13u);
    EXPECT_EQ(cards[0]["template"], "chart");
    EXPECT_EQ(cards[0]["name"], "Chart");
    EXPECT_EQ(cards[0]["width"], 1100.0);
    EXPECT_EQ(cards[0]["fields"][0], json({{"example", "Where a leaf's energy goes"},
                                           {"hint", ""},
                                           {"key", "title"},
                                           {"kind", "text"},
                                           {"label", "Title"}}));
    EXPECT_EQ(cards[0]["fields"][1]["kind"], "lines");
    EXPECT_EQ(cards[0]["fields"][2]["kind"],
              json({{"one_of", {"auto", "bars", "columns", "line", "donut", "pie"}}}));
    EXPECT_EQ(cards[1]["fields"][2]["example"], "") << "the stat's note has no example";
    EXPECT_EQ(cards[12]["template"], "html");

    const std::string guide = (*listed)["custom_html"];
    EXPECT_TRUE(
        guide.starts_with("add_html takes `html` (body content, or a whole document) and "
                          "`css`. The card is `width` CSS pixels wide"))
        << guide;
    EXPECT_NE(guide.find("frame-exact. Ready-made: class=\"a\" animates in, "
                         "style=\"--anim:rise|fade|pop|growx|growy|wipe|left|draw;--d:.4s;"
                         "--dur:.7s\" picks"),
              std::string::npos)
        << guide;
    EXPECT_TRUE(guide.ends_with(
        "There is no network: put pictures and fonts inline as data: URLs. Animations are capped "
        "at 30 s."))
        << guide;
}

// What a tool call must answer and leave behind, from a fresh session each.
struct CardToolRefusal {
    std::string_view tool;
    std::string_view args;
    std::string_view answer;
};

TEST_F(CardToolsTest, RefusedCallsAddAndChangeNothing) {
    const test::CardEnginePlaces no_browser;
    const test::CardEngineDownloadFence fence;
    const CardToolRefusal calls[] = {
        {"add_card", R"({"fields": {"title": "Sales"}})",
         "template is required. Call list_cards to see them."},
        {"add_card", R"({"template": "pie", "title": "Sales"})",
         "No card called 'pie'. Options: chart, stat, table, compare, steps, timeline, checklist, "
         "quote, code, lower_third, end_card, equation, html"},
        {"add_card", R"({"template": "chart", "fields": {"colour": "red"}, "html": "<p>"})",
         "Give the card's content: title, data, style. Call list_cards for examples."},
        {"add_html", R"({"fields": {"title": "Sales"}})",
         "Give the card's content: html, css. Call list_cards for examples."},
        {"update_card", R"({"template": "stat"})", "index is required"},
        {"update_card", R"({"index": 2, "template": "pie", "title": "New"})",
         "No card called 'pie'."},
        {"update_card", R"({"index": 1, "animate": false})", "Item 1 isn't a card."},
        {"update_card", R"({"index": 99})", "No item at index 99."},
        {"preview_card", R"({"index": 2, "out": 5})", "out must be text."},
        {"preview_card", R"({"index": 1, "out": "p.png"})", "Item 1 isn't a card."},
        {"preview_card", R"({"index": 99, "out": "p.png"})", "No item at index 99."},
    };
    for (const CardToolRefusal& call : calls) {
        McpSession session = saved_session();
        const test::WorkingFolder in_work(work);
        const auto reply = test::call_with(session, call.tool, call.args);
        EXPECT_EQ(reply, std::unexpected(std::string(call.answer))) << call.tool << call.args;
        EXPECT_EQ(session.project, test::three_item_project()) << call.tool << call.args;
        EXPECT_FALSE(fs::exists(work / "p.png")) << call.tool << call.args;
    }
    EXPECT_TRUE(fence.server.requests().empty()) << "nothing asked for the engine";
}

TEST_F(CardToolsTest, WithoutAnEngineACardIsAddedAtItsFirstSizeAndRenderingFails) {
    const test::CardEnginePlaces no_browser;
    const test::CardEngineDownloadFence fence;
    McpSession session = saved_session();

    struct CardAddition {
        std::string_view tool;
        std::string_view args;
        Card card;
        float w;
    };
    const CardAddition added[] = {
        // Aliases find the kind, which the card stores by its own key; the project's main text
        // font is the card's.
        {"add_card",
         R"({"template": " Big Number", "value": "87%"})",
         {.template_key = "stat", .fields = {{"value", "87%"}}, .animate = true, .font = "Clean"},
         900.0f},
        // "true" written as text is taken as meant. Widths are taken as given, the range's ends
        // included.
        {"add_card",
         R"({"template": "chart", "fields": {"title": "Sales"}, "width": 200, "animate": "true"})",
         {.template_key = "chart",
          .fields = {{"title", "Sales"}},
          .animate = true,
          .font = "Clean"},
         200.0f},
        // A style sheet alone is content enough; the font argument is the card's.
        {"add_html",
         R"({"css": "p{}", "width": 3800, "animate": false, "font": "Typewriter"})",
         {.template_key = "html",
          .fields = {{"css", "p{}"}},
          .animate = false,
          .font = "Typewriter"},
         3800.0f},
    };
    for (std::size_t k = 0; k < std::size(added); ++k) {
        const CardAddition& call = added[k];
        const auto reply = test::call_with(session, call.tool, call.args);
        ASSERT_TRUE(reply.has_value()) << call.args << ": " << reply.error();
        EXPECT_EQ((*reply)["added_index"], 3 + k) << call.args;
        EXPECT_EQ((*reply)["card_problem"], test::card_engine_unreachable) << call.args;
        EXPECT_FALSE(reply->contains("card")) << call.args;
        EXPECT_EQ((*reply)["notes"], json::array()) << call.args;
        EXPECT_EQ((*reply)["tip"],
                  "Look at it with preview_card (just the card) or render_frame (the whole "
                  "frame).");
        EXPECT_TRUE((*reply)["total_secs"].is_number()) << call.args;
        const Web& web = card_web_of(session, 3 + k);
        EXPECT_EQ(web, (Web{.card = call.card,
                            .w = call.w,
                            .h = 0.55f * call.w,
                            .frames = -1.0f,
                            .fps = 25.0f}))
            << call.args;
    }
    expect_card_session_saved(session);

    // Rendering again fails with the download's sentence, and leaves the session and the file.
    const Project before = session.project;
    const std::string file = test::read_file(*session.path);
    const test::WorkingFolder in_work(work);
    for (const auto& [tool, args] :
         {std::pair{"update_card", R"({"index": 3, "width": 1000, "value": "90%"})"},
          std::pair{"preview_card", R"({"index": 3, "out": "p.png"})"},
          std::pair{"install_card_engine", "{}"}}) {
        EXPECT_EQ(test::call_with(session, tool, args),
                  std::unexpected(std::string(test::card_engine_unreachable)))
            << tool;
        EXPECT_EQ(session.project, before) << tool;
        EXPECT_EQ(test::read_file(*session.path), file) << tool;
    }
    EXPECT_FALSE(fs::exists(work / "p.png"));
}

TEST_F(CardToolsTest, InstallCardEngineAnswersAtOnceWhenTheEngineIsThere) {
    const test::CardEnginePlaces places;
    const test::CardEngineDownloadFence fence;
    const fs::path shell =
        places.web() / "engine" / "chrome-headless-shell-linux64" / "chrome-headless-shell";
    test::touch(shell);
    fs::permissions(shell, fs::perms(0755));
    McpSession session = saved_session();
    EXPECT_EQ(test::call_with(session, "install_card_engine", "{}"),
              json({{"engine", "Tavrolin's card engine"}}));
    EXPECT_TRUE(fence.server.requests().empty()) << "nothing was downloaded";
}

// The frame file `frame` of the card item at `index`, as the render left it.
std::string card_frame_bytes(const McpSession& session, std::size_t index, std::uint32_t frame) {
    const Element& item = session.project.elements.at(index);
    const auto job = card_key(item.id, item.kind, item.color);
    return test::read_file(card_frame_path(job.value().key, frame));
}

TEST_F(CardToolsTest, CardsTakeTheRenderedSizeAndTimingAndPreviewOneFrame) {
    const test::RealCardEngine engine;
    McpSession session = saved_session();
    test::within(180s, [&] {
        auto add = [&](std::string_view tool, json args) {
            const auto reply = call_tool(session, tool, args);
            EXPECT_TRUE(reply.has_value()) << args << ": " << reply.error();
            return reply.value_or(json());
        };
        const json bar = {{"html", card_bar_html}, {"css", card_bar_css}, {"width", 300}};
        const json still_card = {{"animated", false},
                                 {"animation_secs", 0.0},
                                 {"frames", 0},
                                 {"height", 40.0},
                                 {"width", 300.0}};

        // 3: a still card keeps the Wipe a still card comes in by.
        json reply = add("add_html", {{"css", still_card_css}, {"width", 300}, {"animate", false}});
        EXPECT_EQ(reply["card"], still_card);
        EXPECT_EQ(card_web_of(session, 3).h, 40.0f);
        EXPECT_EQ(card_web_of(session, 3).frames, 0.0f);
        EXPECT_EQ(session.project.elements[3].reveal, Reveal::Wipe);

        // 4: a still card asked to come in Instant does, although the fit would wipe it in. Its
        // markup looks like a path, which names no folder: only the card's hash does.
        reply = add("add_html", {{"html", "<!--../../escape-->"},
                                 {"css", still_card_css},
                                 {"width", 300},
                                 {"animate", false},
                                 {"reveal", "instant"}});
        EXPECT_EQ(reply["card"], still_card);
        EXPECT_EQ(session.project.elements[4].reveal, Reveal::Instant);

        // 5: an animated card ("true" written as text is true) comes in Instant and draws for its
        // animation's length, at least 0.5 s.
        json args = bar;
        args["animate"] = "true";
        reply = add("add_html", args);
        EXPECT_EQ(reply["card"], json({{"animated", true},
                                       {"animation_secs", 0.4000000059604645},
                                       {"frames", 11},
                                       {"height", 20.0},
                                       {"width", 300.0}}));
        EXPECT_EQ(card_web_of(session, 5).frames, 11.0f);
        EXPECT_EQ(card_web_of(session, 5).fps, 25.0f);
        EXPECT_EQ(session.project.elements[5].reveal, Reveal::Instant);
        EXPECT_EQ(session.project.elements[5].draw_secs, 0.5f);

        // 6: the call's own reveal and drawing time win over the fit's.
        args = bar;
        args.update(json{{"reveal", "fade"}, {"draw_secs", 2}});
        reply = add("add_html", args);
        EXPECT_EQ(session.project.elements[6].reveal, Reveal::Fade);
        EXPECT_EQ(session.project.elements[6].draw_secs, 2.0f);
        expect_card_session_saved(session);

        // The still card 3 made to animate: its Wipe gives way to Instant, and it draws for its
        // animation's 0.8 s. The fields given replace, the others stay.
        reply = add("update_card", {{"index", 3},
                                    {"animate", true},
                                    {"fields", {{"html", card_bar_html}}},
                                    {"css",
                                     "#card{padding:0} #bar{height:30px;animation:grow .8s linear}"
                                     "@keyframes grow{from{width:0}to{width:200px}}"}});
        EXPECT_EQ(reply["updated"], 3);
        EXPECT_EQ(reply["notes"], json::array());
        EXPECT_EQ(reply["card"]["frames"], 21);
        EXPECT_EQ(reply["card"]["height"], 30.0);
        EXPECT_EQ(session.project.elements[3].reveal, Reveal::Instant);
        EXPECT_EQ(session.project.elements[3].draw_secs, 0.8f);
        EXPECT_TRUE(card_web_of(session, 3).card.animate);

        // Rendering an unchanged card again leaves the item's own reveal and drawing time.
        session.project.elements[3].reveal = Reveal::Draw;
        session.project.elements[3].draw_secs = 7.0f;
        reply = add("update_card", {{"index", 3}});
        EXPECT_EQ(reply["card"]["frames"], 21);
        EXPECT_EQ(session.project.elements[3].reveal, Reveal::Draw);
        EXPECT_EQ(session.project.elements[3].draw_secs, 7.0f);

        // The chart 2 turned into still steps (by an alias): the steps are read as the steps
        // kind's field, and the chart's own fields stay in the card.
        const FieldTexts chart_fields = card_web_of(session, 2).card.fields;
        reply = add("update_card",
                    {{"index", 2}, {"template", "Process"}, {"animate", false}, {"steps", "One"}});
        EXPECT_EQ(reply["card"]["animated"], false);
        const Card& steps = card_web_of(session, 2).card;
        EXPECT_EQ(steps.template_key, "steps");
        FieldTexts merged = chart_fields;
        merged["steps"] = "One";
        EXPECT_EQ(steps.fields, merged);
        expect_card_session_saved(session);

        // Previews: the last frame without a time, the first at 0 or before, the last past the
        // end; a still card's only frame at any time. A name beginning with "-" is just a file,
        // and its folders are made.
        const test::WorkingFolder in_work(work);
        struct CardPreviewCase {
            std::size_t index;
            json time;
            std::uint32_t frame;
        };
        for (const CardPreviewCase& p :
             {CardPreviewCase{5, nullptr, 10}, CardPreviewCase{5, 0, 0}, CardPreviewCase{5, 30, 10},
              CardPreviewCase{5, 0.2, 5}, CardPreviewCase{4, 5, 0}}) {
            fs::remove_all(work / "shots");
            json call = {{"index", p.index}, {"out", "shots/-p.png"}};
            if (!p.time.is_null()) call["time"] = p.time;
            const auto previewed = call_tool(session, "preview_card", call);
            ASSERT_TRUE(previewed.has_value()) << call << ": " << previewed.error();
            EXPECT_EQ(*previewed, json({{"picture", "shots/-p.png"}}));
            EXPECT_EQ(test::read_file(work / "shots" / "-p.png"),
                      card_frame_bytes(session, p.index, p.frame))
                << call;
        }
        // Past the card's own length either way is refused, naming it.
        for (const double time : {999.0, -1.0}) {
            const json call = {{"index", 5}, {"out", "shots/-p.png"}, {"time", time}};
            EXPECT_EQ(call_tool(session, "preview_card", call),
                      ToolResult(std::unexpected(std::string("time must be between 0 and 30."))));
        }
        for (const auto& entry : fs::directory_iterator(card_cache_dir())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name.size() == 16 &&
                        name.find_first_not_of("0123456789abcdef") == std::string::npos)
                << name;
        }
        EXPECT_FALSE(fs::exists(card_cache_dir().parent_path().parent_path() / "escape"));
    });
}

// A wide board's chart and table 1100 wide switched to tall and to square: each card is laid out
// again within the new safe width and rendered there, taking the measured height, its fields
// kept; switched back to wide it keeps the narrower width.
TEST_F(CardToolsTest, AShapeChangeLaysWideCardsOutAgainAndRendersThem) {
    const test::RealCardEngine engine;
    Project wide = test::three_item_project();
    wide.elements.push_back(
        new_element(wide, Web{*new_card("table"), 1100.0f, 400.0f, 0.0f, 0.0f}, {300.0f, 800.0f}));
    // Still cards: one frame each to render.
    for (const std::size_t index : {2u, 3u})
        std::get<Web>(wide.elements[index].kind).card.animate = false;
    struct Case {
        const char* shape;
        float width;  // the safe width of the shape's frame
    };
    test::within(180s, [&] {
        for (const Case& c : {Case{"tall", 864.0f}, Case{"square", 972.0f}}) {
            SCOPED_TRACE(c.shape);
            McpSession session = test::session_on_file(ideas, wide);
            const auto reply = call_tool(session, "set_scene", {{"shape", c.shape}});
            ASSERT_TRUE(reply.has_value()) << reply.error();
            for (const std::size_t index : {2u, 3u}) {
                const Element& item = session.project.elements[index];
                const Web& web = card_web_of(session, index);
                EXPECT_EQ(web.w, c.width) << index;
                EXPECT_EQ(web.card, std::get<Web>(wide.elements[index].kind).card) << index;
                const std::optional<CardRender> render =
                    load_card_frames(card_key(item.id, item.kind, item.color)->key);
                const CardReady* ready = render ? std::get_if<CardReady>(&*render) : nullptr;
                ASSERT_NE(ready, nullptr) << index;
                EXPECT_EQ(ready->baked.w, c.width) << index;
                EXPECT_EQ(web.h, ready->baked.h) << index;
            }
            expect_card_session_saved(session);

            const auto back = call_tool(session, "set_scene", {{"shape", "wide"}});
            ASSERT_TRUE(back.has_value()) << back.error();
            EXPECT_EQ(card_web_of(session, 2).w, c.width);
            EXPECT_EQ(card_web_of(session, 3).w, c.width);
        }
    });
}

}  // namespace
}  // namespace tav
