// The page object and count-up scripts, run by the real browser: a card document with a probe
// script that seeks the page and writes what it saw into the title, read back from the DOM the
// browser dumps.
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cards/card_document.h"
#include "platform/process.h"
#include "tests/cards/card_engine_places.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

// What the probe script put into the title of the card's document, as JSON.
nlohmann::json probe(const Card& card, const std::string& probe_script) {
    std::string document =
        card_document(card, {.font_stack = "serif", .ink = {34, 34, 40}}, 900.0f);
    // Placed before the last closing body tag, the probe runs once the card's elements and inline
    // scripts are there. The function around it lets the probe use return and keeps its names
    // apart from the card's.
    document.insert(document.rfind("</body>"), "<script>document.title = JSON.stringify((() => {" +
                                                   probe_script + "})());</script>");
    // The browser's profile, cache and home are the test's own.
    const test::CardEnginePlaces places;
    test::write_file(places.root() / "card.html", document);
    std::vector<std::string> args{find_program("chromium").value().string(), "--headless=new",
                                  "--disable-gpu", "--dump-dom",
                                  "--user-data-dir=" + (places.root() / "profile").string()};
    // Chromium refuses to start as root with its sandbox on.
    if (geteuid() == 0) args.emplace_back("--no-sandbox");
    args.push_back("file://" + (places.root() / "card.html").string());
    const auto result = run_process({.args = args, .timeout = std::chrono::seconds(60)});
    // A failed run, like output without a title below, comes back as a JSON value that is no
    // object, so the caller's is_object check fails and prints it.
    if (!result) return result.error();
    const std::size_t start = result->output.find("<title>");
    const std::size_t end = result->output.find("</title>");
    if (start == std::string::npos || end == std::string::npos) return result->output;
    std::string title = result->output.substr(start + 7, end - start - 7);
    // Quotes go first: a title text of &quot; is dumped as &amp;quot; and must end as &quot;
    // again. The other order would turn it into a bare quote and break the JSON.
    for (const auto& [entity, text] : {std::pair{"&quot;", "\""}, {"&amp;", "&"}}) {
        for (std::size_t at; (at = title.find(entity)) != std::string::npos;)
            title.replace(at, std::string(entity).size(), text);
    }
    // With exceptions off, bad JSON gives a discarded value, which is no object either.
    return nlohmann::json::parse(title, nullptr, false);
}

TEST(CardScripts, CountUpNumbersFollowThePageClock) {
    const Card card{
        .template_key = "html",
        .fields = {{"html", R"(<span data-count="1200" data-dec="0" data-pre="$" )"
                            R"(data-suf="" data-at="0.20" data-dur="1.60" )"
                            R"(data-sep="1">$1,200</span>)"
                            R"(<span data-count="-3.5" data-dec="1" data-pre="" )"
                            R"(data-suf="°C" data-at="0.00" data-dur="1.00">-3.5°C</span>)"}},
        .animate = true,
        .font = {}};
    // Properties are evaluated in the order written, so the last seek to 0.2 really goes
    // backwards, from 9 s.
    const nlohmann::json seen = probe(card, R"(
        const spans = document.querySelectorAll('[data-count]');
        const at = (t) => { brenso.__seek(t); return Array.from(spans, (s) => s.textContent); };
        return {start: at(0), begun: at(0.2), half: at(1.0), end: at(1.8), later: at(9),
                back: at(0.2), duration: brenso.__duration()};
    )");
    ASSERT_TRUE(seen.is_object()) << seen.dump();
    EXPECT_EQ(seen["start"], nlohmann::json({"$0", "0.0°C"}));
    // The first number starts only at 0.2 s, so it still shows 0; the second is a fifth of the way
    // through its 1 s.
    EXPECT_EQ(seen["begun"], nlohmann::json({"$0", "-1.7°C"}));     // 3.5 × (1 − 0.8³)
    // The first number is halfway: (1.0 − 0.2) / 1.6 = 0.5. The second has just ended.
    EXPECT_EQ(seen["half"], nlohmann::json({"$1,050", "-3.5°C"}));  // 1200 × (1 − 0.5³)
    EXPECT_EQ(seen["end"], nlohmann::json({"$1,200", "-3.5°C"}));
    EXPECT_EQ(seen["later"], seen["end"]);
    EXPECT_EQ(seen["back"], seen["begun"]) << "frames can be taken in any order";
    // The length is the latest end: 0.2 + 1.6 = 1.8, against 0 + 1 for the other number.
    EXPECT_NEAR(seen["duration"].get<double>(), 1.8, 1e-6);
}

TEST(CardScripts, ThePageObjectPausesAnimationsAtTheSeekTimeAndCapsTheLength) {
    // The fade waits 0.5 s and runs 2 s, so it ends at 2.5 s.
    const Card card{
        .template_key = "html",
        .fields = {{"html",
                    R"(<div id="box" class="a" style="--anim:fade;--dur:2s;--d:0.50s">x</div>)"},
                   {"css", ""}},
        .animate = true,
        .font = {}};
    // The order matters. The throwing callback is registered before the one that records its time,
    // so an error that escaped would leave called at 0. The measured length is read before the
    // script sets its own, and the text value comes after 1e9 to show that the page falls back to
    // the animation's length rather than keeping the last number.
    const nlohmann::json seen = probe(card, R"(
        const box = document.getElementById('box');
        const opacity = (t) => { brenso.__seek(t); return Number(getComputedStyle(box).opacity); };
        const seen = {before: opacity(0.2), middle: opacity(1.5), after: opacity(3),
                      duration: brenso.__duration()};
        brenso.onSeek(() => { throw new Error('a broken callback'); });
        let called = 0;
        brenso.onSeek((t) => { called = t; });
        brenso.__seek(0.7);
        seen.called = called;
        brenso.duration = 1e9;
        seen.capped = brenso.__duration();
        brenso.duration = 'long';
        seen.text = brenso.__duration();
        return seen;
    )");
    ASSERT_TRUE(seen.is_object()) << seen.dump();
    EXPECT_EQ(seen["before"], 0);
    // At 1.5 s the fade is halfway through its time, but its easing decides the exact opacity, so
    // only the two ends are ruled out.
    EXPECT_GT(seen["middle"].get<double>(), 0.05);
    EXPECT_LT(seen["middle"].get<double>(), 0.95);
    EXPECT_EQ(seen["after"], 1);
    EXPECT_NEAR(seen["duration"].get<double>(), 2.5, 1e-6);
    EXPECT_NEAR(seen["called"].get<double>(), 0.7, 1e-6) << "a throwing callback stops no other";
    EXPECT_EQ(seen["capped"], 30);
    EXPECT_NEAR(seen["text"].get<double>(), 2.5, 1e-6);
}

}  // namespace
}  // namespace tav
