/*
 * Feeds lists of words to parse_command_line and compares the whole result: the options gathered
 * so far and, for words such as --version, an action to take at once. The cases sit in one table,
 * and a printer for the result makes a failed comparison readable.
 */
#include "cli/command_line.h"

#include <ostream>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

namespace tav {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in tav itself. That lookup
// would not see it in the unnamed namespace below.
void PrintTo(const ParsedCommandLine& parsed, std::ostream* out) {
    const CommandLine& l = parsed.options;
    // The quotes keep an option set to an empty word, printed as '', apart from one not set,
    // printed as none.
    const auto show = [](const auto& field) {
        return field ? fmt::format("'{}'", *field) : std::string("none");
    };
    const auto path = [](const auto& field) {
        return field ? fmt::format("'{}'", field->string()) : std::string("none");
    };
    std::string immediate = "none";
    if (parsed.immediate) {
        if (std::holds_alternative<ShowUsage>(*parsed.immediate)) immediate = "usage";
        if (std::holds_alternative<ShowVersion>(*parsed.immediate)) immediate = "version";
        if (const auto* icons = std::get_if<WriteIcons>(&*parsed.immediate)) {
            immediate = "icons into " + icons->folder.string();
        }
    }
    *out << fmt::format(
        "project {} export {} still {} screenshot {} preview_at {} quality {} shape {} job {} "
        "mcp {} immediate {}",
        path(l.project), show(l.export_out), path(l.still_out), path(l.screenshot_out),
        show(l.preview_at), show(l.quality), show(l.shape), show(l.job), l.mcp, immediate);
}

namespace {

// The immediate action is empty by default, so a row that expects none can leave it out.
struct ParseCase {
    std::vector<std::string> words;
    CommandLine options;
    std::optional<ImmediateAction> immediate = {};
};

TEST(ParseCommandLine, ReadsTheWordsLeftToRight) {
    // When an option is repeated the last one decides, even if it is unusable: 1080 followed by
    // -720 leaves no quality, and a final --export without a value clears out.mp4. A bad value is
    // still used up, so "soon" does not become the project. Quality stops at 4294967295, the
    // largest 32-bit number, and one more is refused. Unknown words starting with two dashes are
    // skipped, but "-x" is taken as a project.
    const ParseCase cases[] = {
        {{}, {}},
        // A sub-command word is an ordinary word past the first position.
        {{"talk.tavrodoc", "tools"}, {.project = "tools"}},
        {{"a.tavrodoc", "b.tavrodoc"}, {.project = "b.tavrodoc"}},
        {{"-x"}, {.project = "-x"}},
        {{"x", ""}, {.project = ""}},
        {{"--frobnicate", "p.tavrodoc", "--", "--x=1"}, {.project = "p.tavrodoc"}},
        {{"--quality", "high", "--still", "out.png", "p.tavrodoc"},
         {.project = "p.tavrodoc", .still_out = "out.png"}},
        {{"p.tavrodoc", "--export", "out.mp4", "--export"}, {.project = "p.tavrodoc"}},
        // An option's value is the next word, whatever it looks like.
        {{"--export", "--mcp"}, {.export_out = "--mcp"}},
        {{"--export", "--version", "--still", "-h"},
         {.export_out = "--version", .still_out = "-h"}},
        {{"--mcp", "p.tavrodoc", "--screenshot", "s.png", "--job", "1234"},
         {.project = "p.tavrodoc", .screenshot_out = "s.png", .job = "1234", .mcp = true}},
        {{"--shape", "tall", "--shapes", "square,wide"}, {.shape = "square,wide"}},
        {{"--shapes", "tall", "--shape"}, {}},
        {{"--quality", "+720"}, {.quality = 720}},
        {{"--quality", "1080", "--quality", "-720"}, {}},
        {{"--quality", "4294967295"}, {.quality = 4294967295u}},
        {{"--quality", "4294967296"}, {}},
        {{"--quality", ""}, {}},
        {{"--quality", "+"}, {}},
        {{"--quality", "++7"}, {}},
        {{"--quality", " 7"}, {}},
        {{"--quality", "7p"}, {}},
        {{"--preview-at", "2.5"}, {.preview_at = 2.5f}},
        {{"--preview-at", "+1e1"}, {.preview_at = 10.0f}},
        {{"--preview-at", "-.5"}, {.preview_at = -0.5f}},
        {{"--preview-at", "3", "--preview-at", "soon"}, {}},
        {{"--preview-at", "1.5s"}, {}},
        // Options acted on at once see only the words before them.
        {{"--mcp", "--version", "--export", "x.mp4"}, {.mcp = true}, ShowVersion{}},
        {{"p.tavrodoc", "-V"}, {.project = "p.tavrodoc"}, ShowVersion{}},
        {{"-h", "--version"}, {}, ShowUsage{}},
        {{"--export", "o.mp4", "--help", "p.tavrodoc"}, {.export_out = "o.mp4"}, ShowUsage{}},
        {{"--write-icons"}, {}, WriteIcons{"icons"}},
        {{"--write-icons", "out/art", "--version"}, {}, WriteIcons{"out/art"}},
        {{"--still", "--write-icons"}, {.still_out = "--write-icons"}},
    };
    for (const ParseCase& c : cases) {
        // Brackets around each word make empty words and leading spaces visible in the trace.
        SCOPED_TRACE(fmt::format("words [{}]", fmt::join(c.words, "] [")));
        // Compares every option, so those a row doesn't name must have kept their defaults.
        EXPECT_EQ(parse_command_line(c.words), (ParsedCommandLine{c.options, c.immediate}));
    }
}

}  // namespace
}  // namespace tav
