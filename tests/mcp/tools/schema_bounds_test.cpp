#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "gfx/png.h"
#include "mcp/tools/tool_catalogue.h"
#include "tests/cards/card_engine_places.h"
#include "tests/mcp/tools/agent_session_fixture.h"
#include "tests/mcp/tools/card_engine_fence.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The arguments each tool is called with besides the one under test: its required ones, and
// values that keep the call short. Some make the call fail early for a reason of its own (a
// folder that isn't there, an unknown model or job, no words to speak), which says nothing of the
// argument under test. Tools not listed are called with {}.
struct ToolBase {
    std::string_view tool;
    std::string_view args;
};

constexpr ToolBase tool_bases[] = {
    {"create_project", R"({"path": "new.tavrodoc"})"},
    {"open_project", R"({"path": "p.tavrodoc"})"},
    {"add_drawing", R"({"name": "Light bulb"})"},
    {"add_text", R"({"text": "Hi"})"},
    {"add_image", R"({"path": "dot.png"})"},
    {"update_element", R"({"index": 0})"},
    {"remove_element", R"({"index": 0})"},
    {"move_element", R"({"from": 0, "to": 1})"},
    {"add_slide", R"({"title": "T"})"},
    {"install_model", R"({"id": "not-a-model"})"},
    {"add_narration", R"({"index": 0, "text": ""})"},
    // A model that isn't installed: the composer would write minutes of music at the longest.
    {"make_music", R"({"model": "heartmula"})"},
    {"create_from_template", R"({"template": "explain"})"},
    {"add_snippet", R"({"snippet": "promise"})"},
    // Content for every kind: each takes its own fields and passes over the others.
    {"add_card",
     R"({"template": "stat", "value": "87%", "title": "T", "quote": "Q", "equation": "x",
         "html": "<p>Hi</p>"})"},
    // Either alone is content enough: leaving one out must not be refused.
    {"add_html", R"({"html": "<p>Hi</p>", "css": "p { color: red; }"})"},
    {"update_card", R"({"index": 2})"},
    {"preview_card", R"({"index": 2, "out": "missing/p.png"})"},
    {"duplicate_element", R"({"index": 0})"},
    {"remove_narration", R"({"index": 0})"},
    {"job_status", R"({"id": "none"})"},
    {"cancel_job", R"({"id": "none"})"},
    {"render_frame", R"({"out": "missing/f.png"})"},
    {"export_video", R"({"out": "missing/v.mp4"})"},
};

json base_args(std::string_view tool) {
    for (const ToolBase& base : tool_bases)
        if (base.tool == tool) return json::parse(base.args);
    return json::object();
}

// One call of the walk: the argument set to a value the schema allows or refuses.
struct BoundCall {
    std::string tool;
    std::string argument;
    json value;  // null: the argument left out
    bool allowed = true;
};

// A JSON value's own text as an error would quote it.
std::string value_text(const json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Every bound of every property, as calls at the bound and just past it, and every required
// argument left out.
std::vector<BoundCall> bound_calls(const json& catalogue) {
    std::vector<BoundCall> calls;
    for (const json& entry : catalogue) {
        const std::string tool = entry.at("name");
        const json& schema = entry.at("inputSchema");
        for (const auto& [name, property] : schema.at("properties").items()) {
            auto add = [&](json value, bool allowed) {
                calls.push_back({tool, name, std::move(value), allowed});
            };
            if (const auto words = property.find("enum"); words != property.end()) {
                for (const json& word : *words)
                    add(word, true);
                add(words->front().is_string() ? json("not-one-of-them")
                                               : json(words->back().get<long>() + 1),
                    false);
            }
            const bool whole = property.value("type", "") == "integer";
            const double past = whole ? 1.0 : 0.01;
            // An index's least, item 0, may be an item of another kind than the tool takes: the
            // base arguments give the tool its own item.
            const bool index = whole && !property.contains("maximum");
            if (const auto least = property.find("minimum"); least != property.end()) {
                if (!index) add(*least, true);
                add(whole ? json(least->get<long>() - 1) : json(least->get<double>() - past),
                    false);
            }
            if (const auto most = property.find("maximum"); most != property.end()) {
                add(*most, true);
                add(whole ? json(most->get<long>() + 1) : json(most->get<double>() + past), false);
            }
            if (const auto longest = property.find("maxLength"); longest != property.end()) {
                const std::size_t length = longest->get<std::size_t>();
                add(std::string(length, 'a'), true);
                add(std::string(length + 1, 'a'), false);
            }
            if (const auto shortest = property.find("minLength"); shortest != property.end()) {
                const std::size_t length = shortest->get<std::size_t>();
                add(std::string(length, 'a'), true);
                if (length > 0) add(std::string(length - 1, 'a'), false);
            }
        }
        for (const json& name : schema.at("required"))
            calls.push_back({tool, name.get<std::string>(), nullptr, false});
    }
    return calls;
}

class SchemaBoundsTest : public test::AgentSessionTest {
  protected:
    SchemaBoundsTest() {
        fs::create_directories(folder);
        EXPECT_TRUE(gfx::write_png(folder / "dot.png", 2, 2, std::vector<uint8_t>(2 * 2 * 4, 90)));
    }

    // The call on a fresh session of the saved three-item project, made from its folder.
    ToolResult run(const BoundCall& call) {
        json args = base_args(call.tool);
        if (call.value.is_null()) {
            args.erase(call.argument);
        } else {
            args[call.argument] = call.value;
        }
        McpSession session =
            test::session_on_file(folder / "p.tavrodoc", test::three_item_project());
        const test::WorkingFolder in_folder(folder);
        return call_tool(session, call.tool, args);
    }

    fs::path folder = work / "project";
    const test::CardEnginePlaces no_browser;
    const test::CardEngineDownloadFence fence;
};

// What a schema allows is never refused for that argument (the call succeeds, or fails for the
// base arguments' own reason, naming neither the argument nor its value); what it refuses is
// refused with a sentence naming the argument or the value.
TEST_F(SchemaBoundsTest, ToolsTakeWhatTheirSchemasAllowAndRefuseTheRest) {
    const std::vector<BoundCall> calls = bound_calls(tool_catalogue());
    ASSERT_FALSE(calls.empty());
    for (const BoundCall& call : calls) {
        const std::string label =
            fmt::format("{} {}={} ({})", call.tool, call.argument, call.value.dump(),
                        call.allowed ? "allowed" : "refused");
        const ToolResult reply = run(call);
        const std::string value = value_text(call.value);
        const bool names_it =
            !reply && (reply.error().find(call.argument) != std::string::npos ||
                       (!call.value.is_null() && reply.error().find(value) != std::string::npos));
        if (call.allowed) {
            EXPECT_FALSE(names_it) << label << ": " << reply.error();
        } else {
            EXPECT_TRUE(names_it) << label << ": "
                                  << (reply ? std::string("accepted") : reply.error());
        }
    }
}

}  // namespace
}  // namespace tav
