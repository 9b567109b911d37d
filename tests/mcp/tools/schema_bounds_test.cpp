#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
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

// One call of the walk: the arguments with the field at `path` set to a value the schema allows
// or refuses, or left out.
struct SchemaCall {
    std::string tool;
    std::string path;  // as a refusal names the field: "scale", "camera.zoom", "bullets[0]"
    json args;
    bool allowed = true;
};

// The schema's alternatives: those of "anyOf", else the schema itself.
std::vector<const json*> alternatives(const json& schema) {
    std::vector<const json*> found;
    if (const auto any = schema.find("anyOf"); any != schema.end()) {
        for (const json& alternative : *any)
            found.push_back(&alternative);
    } else {
        found.push_back(&schema);
    }
    return found;
}

// Every type name the schema's alternatives give.
std::set<std::string> type_names(const json& schema) {
    std::set<std::string> names;
    for (const json* alternative : alternatives(schema)) {
        const auto type = alternative->find("type");
        if (type == alternative->end()) continue;
        if (type->is_string()) names.insert(type->get<std::string>());
        for (const json& name : type->is_array() ? *type : json::array())
            names.insert(name.get<std::string>());
    }
    return names;
}

// A value of each JSON type, none of them a number or true/false written as text.
const std::pair<std::string_view, json> type_samples[] = {
    {"string", "word"},         {"number", 2.5},          {"boolean", true},
    {"object", json::object()}, {"array", json::array()}, {"null", nullptr},
};

// Puts a value in the field's place in the call's arguments.
using Place = std::function<json(json)>;

// The calls for one field, then for the fields inside it: a value of each type it doesn't take;
// the number or true/false it takes written as text; each word of its enum and one outside it;
// each bound and just past it.
void add_field_calls(const std::string& tool, const std::string& path, const json& schema,
                     const Place& place, std::vector<SchemaCall>& calls) {
    auto add = [&](json value, bool allowed) {
        calls.push_back({tool, path, place(std::move(value)), allowed});
    };
    const std::set<std::string> types = type_names(schema);
    const bool whole = types.contains("integer") && !types.contains("number");
    for (const auto& [type, sample] : type_samples) {
        if (!types.empty() && !types.contains(std::string(type))) add(sample, false);
    }
    for (const json* alternative : alternatives(schema)) {
        const json& field = *alternative;
        const auto least = field.find("minimum");
        const auto most = field.find("maximum");
        if (!types.contains("string")) {
            if (types.contains("number") || types.contains("integer")) {
                const json number = least != field.end()  ? *least
                                    : most != field.end() ? *most
                                                          : json(1);
                add(number.dump(), true);
            }
            if (types.contains("boolean")) add("true", true);
        }
        if (const auto words = field.find("enum"); words != field.end()) {
            for (const json& word : *words)
                add(word, true);
            add("not-one-of-them", false);
        }
        const auto past = [whole](const json& bound, double side) {
            if (whole) return json(bound.get<long>() + static_cast<long>(side));
            const double value = bound.get<double>();
            return json(value + side * std::max(0.01, std::abs(value) * 1e-3));
        };
        if (least != field.end()) {
            add(*least, true);
            add(past(*least, -1.0), false);
        }
        if (most != field.end()) {
            add(*most, true);
            add(past(*most, 1.0), false);
        }
        if (const auto longest = field.find("maxLength"); longest != field.end()) {
            const std::size_t length = longest->get<std::size_t>();
            add(std::string(length, 'a'), true);
            add(std::string(length + 1, 'a'), false);
        }
        if (const auto shortest = field.find("minLength"); shortest != field.end()) {
            const std::size_t length = shortest->get<std::size_t>();
            add(std::string(length, 'a'), true);
            if (length > 0) add(std::string(length - 1, 'a'), false);
        }
        if (const auto properties = field.find("properties"); properties != field.end()) {
            for (const auto& [name, inner] : properties->items()) {
                const Place inside = [&place, name](json value) {
                    return place(json{{name, std::move(value)}});
                };
                add_field_calls(tool, path + "." + name, inner, inside, calls);
            }
        }
        if (const auto items = field.find("items"); items != field.end()) {
            const Place inside = [&place](json value) {
                return place(json::array({std::move(value)}));
            };
            add_field_calls(tool, path + "[0]", *items, inside, calls);
        }
    }
}

// Every field of every tool's schema, and every required argument left out.
std::vector<SchemaCall> schema_calls(const json& catalogue) {
    std::vector<SchemaCall> calls;
    for (const json& entry : catalogue) {
        const std::string tool = entry.at("name");
        const json& schema = entry.at("inputSchema");
        for (const auto& [name, property] : schema.at("properties").items()) {
            const Place place = [&tool, name](json value) {
                json args = base_args(tool);
                args[name] = std::move(value);
                return args;
            };
            add_field_calls(tool, name, property, place, calls);
        }
        for (const json& name : schema.at("required")) {
            json args = base_args(tool);
            args.erase(name.get<std::string>());
            calls.push_back({tool, name.get<std::string>(), std::move(args), false});
        }
    }
    return calls;
}

// Whether the call was refused for the field itself: its type, its range, its enum, or left out.
bool refused_for(const ToolResult& reply, const std::string& path) {
    if (reply) return false;
    const std::string& error = reply.error();
    return error.starts_with(path + " must be ") || error.starts_with("Unknown " + path + " '") ||
           error.starts_with(path + " is required");
}

class SchemaBoundsTest : public test::AgentSessionTest {
  protected:
    SchemaBoundsTest() {
        fs::create_directories(folder);
        EXPECT_TRUE(gfx::write_png(folder / "dot.png", 2, 2, std::vector<uint8_t>(2 * 2 * 4, 90)));
    }

    // The call made from the project's folder: on a fresh session of the saved three-item project,
    // or, for a call that should be refused, on the session of the refused calls before it, on a
    // file of its own, which a refusal leaves as it was (one taken after all is not shared on).
    ToolResult run(const SchemaCall& call) {
        std::optional<McpSession> fresh;
        if (call.allowed || !refused_calls) {
            fresh =
                test::session_on_file(folder / (call.allowed ? "p.tavrodoc" : "refused.tavrodoc"),
                                      test::three_item_project());
        }
        McpSession& session = fresh ? *fresh : *refused_calls;
        const test::WorkingFolder in_folder(folder);
        ToolResult reply = call_tool(session, call.tool, call.args);
        if (!call.allowed) {
            if (reply) {
                refused_calls.reset();
            } else if (fresh) {
                refused_calls = std::move(*fresh);
            }
        }
        return reply;
    }

    std::optional<McpSession> refused_calls;
    fs::path folder = work / "project";
    const test::CardEnginePlaces no_browser;
    const test::CardEngineDownloadFence fence;
};

// What a schema allows is never refused for that field (the call succeeds, or fails for the base
// arguments' own reason); what it refuses is refused by the field's name, with its type, its
// range or its words. A field added to a schema is walked by itself.
TEST_F(SchemaBoundsTest, ToolsTakeWhatTheirSchemasAllowAndRefuseTheRest) {
    const std::vector<SchemaCall> calls = schema_calls(tool_catalogue());
    ASSERT_FALSE(calls.empty());
    for (const SchemaCall& call : calls) {
        const std::string label = fmt::format("{} {} ({})", call.tool, call.args.dump(),
                                              call.allowed ? "allowed" : "refused");
        const ToolResult reply = run(call);
        EXPECT_EQ(refused_for(reply, call.path), !call.allowed)
            << label << ": " << (reply ? std::string("accepted") : reply.error());
    }
}

}  // namespace
}  // namespace tav
