// The command line, the agents' tools and the editor offer the output settings as declared once.
#include <algorithm>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "app/editor_app.h"
#include "cli/usage.h"
#include "export/export_settings.h"
#include "mcp/tools/tool_catalogue.h"
#include "model/shape_word.h"
#include "panels/export_window.h"
#include "tests/panels/headless_ui.h"
#include "tests/platform/text_lines.h"

namespace tav {
namespace {

using nlohmann::json;

// The own properties of the agents' tool `name`.
json tool_properties(std::string_view name) {
    // Returns a copy, as the catalogue is a temporary here. For an unknown name the test is marked
    // failed and an empty object comes back, on which a caller's at() then throws.
    for (json& entry : tool_catalogue()) {
        if (entry.at("name") == name) return entry.at("inputSchema").at("properties");
    }
    ADD_FAILURE() << "no tool " << name;
    return json::object();
}

// The usage text's line that holds `option`.
std::string usage_line(std::string_view option) {
    const std::vector<std::string> lines = test::lines_of(usage_text());
    // Takes the first line that contains the option, so an option mentioned on several lines is
    // judged by the earliest.
    const auto found =
        std::ranges::find_if(lines, [&](const std::string& line) { return line.contains(option); });
    if (found == lines.end()) {
        ADD_FAILURE() << "no usage line with " << option;
        return {};
    }
    return *found;
}

// Both views read the declared lists when they are walked, so a quality or shape added there
// changes what the tests below expect without an edit here.
const auto choice_sides = video_quality_choices | std::views::transform(&QualityChoice::short_side);
const auto words = all_shapes | std::views::transform(shape_word);

TEST(FrontEndSettings, TheUsageTextAndTheAgentsSchemaNameTheDeclaredValues) {
    const std::string export_line = usage_line("--export");
    const std::string still_line = usage_line("--still");
    const json video = tool_properties("export_video");
    const std::string quality_about = video.at("quality").at("description");
    const std::string shapes_about = video.at("shape").at("description");
    // Each piece is built from the declarations in the form its text uses: joined by "|" inside
    // brackets for the usage line, by commas for the schema. With the brackets included, an extra,
    // missing or reordered value breaks the match.
    const struct {
        const char* what;
        std::string text;
        std::string piece;
    } texts[] = {
        {"usage: the video qualities", export_line,
         fmt::format("[--quality {}]", fmt::join(choice_sides, "|"))},
        {"usage: the shapes", export_line, fmt::format("[--shape {}|all]", fmt::join(words, "|"))},
        {"usage: the still's quality", still_line,
         fmt::format("[--quality {}]", still_quality.fallback)},
        {"schema: the default quality", quality_about,
         fmt::format("{} (the default)", video_quality.fallback)},
        {"schema: the shapes", shapes_about,
         fmt::format("{}, a comma list", fmt::join(words, ", "))},
        {"schema: the preview's shapes",
         tool_properties("render_frame").at("shape").at("description"),
         fmt::format("{}.", fmt::join(words, ", "))},
    };
    for (const auto& c : texts)
        EXPECT_TRUE(c.text.contains(c.piece)) << c.what << ": " << c.piece << " in " << c.text;
    // The description is free prose, so each side only has to appear somewhere in it as a number.
    for (const uint32_t side : choice_sides)
        EXPECT_TRUE(quality_about.contains(fmt::format("{}", side)))
            << side << " in " << quality_about;

    // Held as JSON so that schema entries and plain C++ numbers fit one table. Numbers compare by
    // value there, whether stored signed or unsigned.
    const struct {
        const char* what;
        json value;
        json declared;
    } values[] = {
        {"schema: the least quality", video.at("quality").at("minimum"), video_quality.least},
        {"schema: the most quality", video.at("quality").at("maximum"), video_quality.most},
        {"editor: the first quality", EditorApp{}.export_window.quality, video_quality.fallback},
    };
    for (const auto& c : values)
        EXPECT_EQ(c.value, c.declared) << c.what;
}

TEST(FrontEndSettings, TheExportWindowOffersEachDeclaredQualityByItsLabel) {
    test::HeadlessUi ui;
    EditorApp app;
    bool choose = false;
    // Captures the app by reference, so each frame sees the quality set just before it and writes
    // the clicked choice back to the same place.
    const auto body = [&] { export_window_body(app, ui.ctx, choose); };
    for (const QualityChoice& choice : video_quality_choices) {
        SCOPED_TRACE(choice.label);
        // Another choice first, so the click is what sets this one.
        app.export_window.quality = 0;
        // The first frame puts the choices on screen so that there is one with this label to
        // activate. The click takes effect only when the body runs again, hence the second frame
        // before the check.
        ui.frame(body);
        test::HeadlessUi::activate(choice.label);
        ui.frame(body);
        EXPECT_EQ(app.export_window.quality, choice.short_side);
    }
}

}  // namespace
}  // namespace tav
