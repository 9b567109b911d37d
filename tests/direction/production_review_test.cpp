/*
 * Checks the review of a whole project: its issues, strengths, score and length. good_project is
 * the baseline that draws no issue, and many tests change one thing in it, so what the review then
 * says comes from that change. The expected seconds follow from the items in order: an item moves
 * in, is drawn and pauses, and its voice clip starts once the move is over. Messages count items
 * from 1, while Issue::item counts from 0. Changing a time in good_project shifts the sums in the
 * tests built on it.
 */
#include "direction/production_review.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/direction/timed_items.h"

namespace tav {
namespace {

using testing::timed_item;
using testing::timed_text;

// The clip gets no offset, so it is due as soon as the item's move ends. The default 2 s fits the
// steps of good_project: the first clip runs from 0.3 to 2.3, and the second, due at 2.3 + 1.0,
// from 3.3 to 5.3.
Element with_voice(Element e, float secs = 2.0f) {
    e.narration = Narration{"Words.", "model", "voice", "clip.wav", secs, 0.0f};
    return e;
}

// A Wide project that the review finds nothing wrong with: 13.8 s long (2.3 + 4 + 4 of steps,
// the closing zoom and a hold of 2), voiced, captioned, with quiet music.
Project good_project() {
    Project p = new_project();
    p.elements = {
        with_voice(timed_text("Why do plants grow?", 0.3f, 1.0f, 1.0f)),
        with_voice(timed_item(Drawing{"plant"}, 1.0f, 2.0f, 1.0f)),
        timed_item(Drawing{"sun"}, 1.0f, 2.0f, 1.0f),
    };
    p.elements[0].reveal = Reveal::Typewriter;
    // One emphasised item is enough here; with three items and none, the review reports that
    // nothing is emphasised.
    p.elements[0].emphasis = Emphasis::Underline;
    p.elements[2].reveal = Reveal::Pop;
    p.captions = true;
    p.music = "song.mp3";
    p.music_volume = 0.5f;
    return p;
}

// A project of one Text item that lasts exactly `secs`.
Project lasting(float secs, Shape shape) {
    // The whole length sits in the pause, and the closing zoom and hold are off, so no sum of
    // floats can move the total away from `secs`. Tests can then compare the length exactly.
    Project p = new_project();
    p.shape = shape;
    p.elements = {timed_text("Why?", 0.0f, 0.0f, secs)};
    p.zoom_out_at_end = false;
    p.end_hold_secs = 0.0f;
    return p;
}

std::vector<std::string> messages(const Review& review) {
    std::vector<std::string> out;
    for (const Issue& issue : review.issues)
        out.push_back(issue.message);
    return out;
}

// Matches the whole message, not a part of it. The issue is returned as a copy because some
// callers pass a temporary Review, which is gone once the statement ends.
std::optional<Issue> find_issue(const Review& review, std::string_view message) {
    const auto found = std::ranges::find(review.issues, message, &Issue::message);
    if (found == review.issues.end()) return std::nullopt;
    return *found;
}

bool has_strength(const Review& review, std::string_view strength) {
    return std::ranges::find(review.strengths, strength) != review.strengths.end();
}

// An empty board is a case of its own: one high issue would otherwise leave 100 - 25 = 75, but the
// score is 0. The hold of 100 s shows that no ending is counted when there are no items, as the
// length stays 0.
TEST(ReviewProject, EmptyBoardScoresZeroWithItsOneIssue) {
    for (const Shape shape : {Shape::Wide, Shape::Tall}) {
        Project p = new_project();
        p.shape = shape;
        p.end_hold_secs = 100.0f;
        const Review review = review_project(p);
        EXPECT_TRUE(review.strengths.empty());
        EXPECT_EQ(review.issues, (std::vector<Issue>{{"high", std::nullopt, "The board is empty.",
                                                      "Add a title with add_text, then drawings "
                                                      "or add_slide.",
                                                      std::nullopt}}));
        EXPECT_EQ(review.score, 0u);
        EXPECT_EQ(review.length_secs, 0.0f);
    }
}

// Pins the baseline that other tests start from. If this fails, failures elsewhere may come from
// good_project and not from the check they name. The strengths are compared as a list, so their
// order counts too.
TEST(ReviewProject, AGoodProjectScoresFullMarksWithItsStrengthsInOrder) {
    const Review review = review_project(good_project());
    EXPECT_EQ(messages(review), std::vector<std::string>{});
    EXPECT_EQ(review.strengths, (std::vector<std::string>{
                                    "Fast hook: something appears within 2.5 s.",
                                    "The opening line pulls people in: \"Why do plants grow?\".",
                                    "3 different entrance styles keep it lively.",
                                    "Cinematic camera: swoop moves and slow push-ins.",
                                    "Voice-over flows with the pictures.",
                                }));
    EXPECT_EQ(review.score, 100u);
    EXPECT_FLOAT_EQ(review.length_secs, 13.8f);
}

TEST(ReviewProject, ScoreTakes25PerHigh9PerMediumAnd4PerLowIssue) {
    Project p = good_project();
    p.camera_drift = false;                 // low
    p.music.reset();                        // low
    p.voice_pacing = VoicePacing::Wait;     // medium
    p.elements[1].color = {255, 255, 255};  // medium: white on white
    const Review review = review_project(p);
    EXPECT_EQ(review.issues.size(), 4u);
    EXPECT_EQ(review.score, 100u - 4 - 4 - 9 - 9);

    // Never below 0.
    Project many = good_project();
    // Twelve medium issues already take 12 * 9 = 108 points, and 23 white items go well beyond
    // that, so the score would drop below 0 if it were not held there.
    for (int i = 0; i < 20; ++i)
        many.elements.push_back(timed_item(Drawing{"ghost"}, 0.1f, 0.1f, 0.1f));
    for (Element& e : many.elements)
        e.color = {255, 255, 255};
    EXPECT_EQ(review_project(many).score, 0u);
}

// Both limits include their end: 2.5 s still earns the strength on Wide and 0.5 s on Tall, while a
// tenth more brings the issue. The first item appears when its move is over, so move_secs alone
// sets the time.
TEST(ReviewProject, HookLimitDependsOnTheShape) {
    struct Case {
        Shape shape;
        float move;
        std::optional<std::string> message;  // none: the strength
        const char* strength;
    };
    const Case cases[] = {
        {Shape::Wide, 2.5f, std::nullopt, "Fast hook: something appears within 2.5 s."},
        {Shape::Wide, 2.6f, "The first item only appears after 2.6 s.", ""},
        {Shape::Tall, 0.5f, std::nullopt, "Fast hook: something appears within 0.5 s."},
        {Shape::Tall, 0.6f,
         "The first item only appears after 0.6 s. On a phone feed people decide in the first 3 "
         "seconds.",
         ""},
    };
    for (const Case& c : cases) {
        Project p = good_project();
        p.shape = c.shape;
        p.elements[0].move_secs = c.move;
        const Review review = review_project(p);
        if (!c.message) {
            EXPECT_TRUE(has_strength(review, c.strength)) << c.strength;
            continue;
        }
        const std::optional<Issue> issue = find_issue(review, *c.message);
        ASSERT_TRUE(issue) << *c.message;
        EXPECT_EQ(issue->severity, "medium");
        EXPECT_EQ(issue->item, 0u);
        EXPECT_EQ(issue->fix, "Set the first item's move_secs to 0.3 so the hook lands at once.");
    }
}

// Square is treated as a phone shape along with Tall. Text counts from the moment it is fully
// written, at the end of its drawing time, while a voice counts from the start of its clip.
TEST(ReviewProject, PhonesWantWordsAndVoiceEarly) {
    const std::string fix =
        "Open with a short line that says what the viewer gets, written in under 1.5 s.";
    // Only drawings: no words anywhere, and no Text item to point at.
    Project pictures = new_project();
    pictures.shape = Shape::Square;
    pictures.elements = {timed_item(Drawing{"cat"}, 0.3f, 1, 1)};
    const std::optional<Issue> none =
        find_issue(review_project(pictures), "No words are fully on screen anywhere.");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->item, std::nullopt);
    EXPECT_EQ(none->severity, "medium");
    EXPECT_EQ(none->fix, fix);

    // The text after a drawing is written by 0.3 + 2 + 1 + 0.3 + 1 = 4.6 s.
    Project late = good_project();
    late.shape = Shape::Tall;
    std::swap(late.elements[0], late.elements[1]);
    late.elements[0].move_secs = 0.3f;
    const Review late_review = review_project(late);
    const std::optional<Issue> until =
        find_issue(late_review, "No words are fully on screen until 4.6 s.");
    ASSERT_TRUE(until);
    EXPECT_EQ(until->item, 1u);
    // The first clip (item 0's, at 0.3) starts in time.
    EXPECT_TRUE(std::ranges::none_of(late_review.issues, [](const Issue& i) {
        return i.message.starts_with("The voice starts");
    }));
    // A card written by 3.0 s is words on screen in time.
    late.elements.insert(late.elements.begin(),
                         timed_item(Web{Card{"quote", {{"quote", "Hi"}}}}, 0.0f, 3.0f, 0.0f));
    EXPECT_TRUE(std::ranges::none_of(review_project(late).issues, [](const Issue& i) {
        return i.message.starts_with("No words are fully on screen");
    }));
    for (const Issue& issue : review_project(good_project()).issues)
        EXPECT_NE(issue.fix, fix);  // Wide: not checked

    // A voice that starts after 1 s on a phone.
    Project quiet = good_project();
    quiet.shape = Shape::Tall;
    // Leaves the second item's clip as the first voice: 2.3 s of the first item plus a move of 1.0
    // gives 3.3.
    quiet.elements[0].narration.reset();
    const std::optional<Issue> voice =
        find_issue(review_project(quiet), "The voice starts at 3.3 s.");
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice->severity, "low");
    EXPECT_EQ(voice->item, 1u);
    EXPECT_EQ(voice->fix,
              "Start talking with the first item, so the opening seconds aren't silent.");
}

// The opening text is quoted with its white space squeezed, so "  Plants \n grow " reads "Plants
// grow". "How plants grow:" gets a ready suggestion: its capital is lowered, the colon dropped and
// the rest put after "Ever wondered". The issue weighs low on Wide and medium on Tall.
TEST(ReviewProject, OpeningLineHooksOrGetsAFix) {
    const std::string general =
        "Open with a question, a number or a promise to the viewer (\"you\").";
    struct Case {
        std::vector<std::string> texts;
        Shape shape;
        std::optional<std::string> strength;
        const char* severity;
        const char* shown;  // the first text as the message quotes it
        std::string fix;
        std::optional<std::string> suggestion;
    };
    const Case cases[] = {
        {{"How plants grow:"},
         Shape::Wide,
         std::nullopt,
         "low",
         "How plants grow:",
         "Turn it into a question, such as \"Ever wondered how plants grow?\".",
         "Ever wondered how plants grow?"},
        {{"  Plants \n grow "},
         Shape::Tall,
         std::nullopt,
         "medium",
         "Plants grow",
         general,
         std::nullopt},
        {{"3 ways plants grow"}, Shape::Wide, "3 ways plants grow", "", "", "", std::nullopt},
        {{"Why do plants grow?"}, Shape::Wide, "Why do plants grow?", "", "", "", std::nullopt},
        // A second line entering within 4 s joins the opening text.
        {{"Plants grow", "in your garden"},
         Shape::Wide,
         "Plants grow in your garden",
         "",
         "",
         "",
         std::nullopt},
        {{"", "Plants"}, Shape::Wide, std::nullopt, "low", "", general, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.front());
        Project p = good_project();
        p.shape = c.shape;
        // good_project opens with a question, which would hook by itself, so it has to go before
        // the texts under test are put in front.
        p.elements.erase(p.elements.begin());
        // Inserting at i keeps the texts in their listed order. At 0.5 s each for move, drawing
        // and pause, a second text has moved in by 1.5 + 0.5 = 2.0 s, inside the 4 s in which it
        // joins the first.
        for (std::size_t i = 0; i < c.texts.size(); ++i)
            p.elements.insert(p.elements.begin() + i, timed_text(c.texts[i], 0.5f, 0.5f, 0.5f));
        const Review review = review_project(p);
        if (c.strength) {
            EXPECT_TRUE(
                has_strength(review, "The opening line pulls people in: \"" + *c.strength + "\"."));
            continue;
        }
        const std::optional<Issue> issue =
            find_issue(review, std::string("The opening line \"") + c.shown +
                                   "\" names the topic but gives no reason to keep watching.");
        ASSERT_TRUE(issue);
        EXPECT_EQ(issue->severity, std::string_view(c.severity));
        EXPECT_EQ(issue->item, 0u);
        EXPECT_EQ(issue->fix, c.fix);
        EXPECT_EQ(issue->suggestion, c.suggestion);
    }
    Project no_text = good_project();
    no_text.elements.erase(no_text.elements.begin());
    const Review without = review_project(no_text);
    EXPECT_TRUE(std::ranges::none_of(
        without.strengths, [](const std::string& s) { return s.starts_with("The opening line"); }));
    EXPECT_TRUE(std::ranges::none_of(
        without.issues, [](const Issue& i) { return i.message.starts_with("The opening line"); }));
}

// Tall and Square have a limit of 180 s, which itself still passes on Square. Wide allows more:
// 240 s passes, 300.4 s doesn't. The lower limit of 8 s is checked against the real length, so
// 7.96 is reported even though it prints as 8.0.
TEST(ReviewProject, LengthForTheShape) {
    const std::string shorts_tail =
        ". Shorts and Reels only show videos up to 3:00 to people who don't follow you, so a "
        "shorter cut will reach more viewers.";
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        float secs;
        Shape shape;
        std::optional<std::string> message;
        const char* severity;
        const char* fix;
    };
    const char* cut = "Cut it to under 3 minutes, or post the full version as a wide video.";
    const char* split = "Consider splitting into shorter videos (60-120 s keeps attention best).";
    // The saturated length is 2^64 - 1 = 18446744073709551615 seconds, which is 307445734561825860
    // minutes and 15 seconds. The Wide message prints the float itself, so infinity reads "inf"
    // there.
    const Case cases[] = {
        {200.0f, Shape::Tall, "This video is 3:20" + shorts_tail, "medium", cut},
        {200.0f, Shape::Wide, std::nullopt, "", ""},
        {180.0f, Shape::Square, std::nullopt, "", ""},
        // The whole length is rounded first: 3:59.7 reads 4:00, never 3:60.
        {239.7f, Shape::Tall, "This video is 4:00" + shorts_tail, "medium", cut},
        {240.0f, Shape::Wide, std::nullopt, "", ""},
        {300.4f, Shape::Wide, "The video is 300 s long.", "medium", split},
        {7.96f, Shape::Wide, "The video is only 8.0 s long.", "low",
         "Add a takeaway and a closing shot."},
        {8.0f, Shape::Tall, std::nullopt, "", ""},
        // A pause of 1e30 is a valid file: the length saturates instead of overflowing.
        {1e30f, Shape::Tall, "This video is 307445734561825860:15" + shorts_tail, "medium", cut},
        {infinity, Shape::Square, "This video is 307445734561825860:15" + shorts_tail, "medium",
         cut},
        {infinity, Shape::Wide, "The video is inf s long.", "medium", split},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secs);
        const Review review = review_project(lasting(c.secs, c.shape));
        EXPECT_EQ(review.length_secs, c.secs);
        // Covers the wordings for too long and too short, so the count at the end proves that a
        // project gets just one of them.
        const auto about_length = [](const Issue& i) {
            return i.message.starts_with("This video is") || i.message.starts_with("The video is");
        };
        const auto found = std::ranges::find_if(review.issues, about_length);
        if (!c.message) {
            EXPECT_EQ(found, review.issues.end());
            continue;
        }
        ASSERT_NE(found, review.issues.end());
        EXPECT_EQ(found->message, *c.message);
        EXPECT_EQ(found->severity, std::string_view(c.severity));
        EXPECT_EQ(found->item, std::nullopt);
        EXPECT_EQ(found->fix, c.fix);
        EXPECT_EQ(std::ranges::count_if(review.issues, about_length), 1);
    }
}

TEST(ReviewProject, ItemsWithTooManyWordsTooLittleTimeOrSlowEntrances) {
    const std::string fifteen = "a b c d e f g h i j k l m n o";
    struct Case {
        const char* name;
        Element item;
        std::vector<std::string> messages;  // about item 2, in order
    };
    const Case cases[] = {
        {"15 words", timed_text(fifteen), {"Item 2 has 15 words on screen."}},
        {"14 words", timed_text(fifteen.substr(2)), {}},
        // 30 words need 6.86 s: 0.1 + 0.1 of its own and 4 of the next item's.
        {"30 words briefly",
         timed_text(fifteen + " " + fifteen, 1.0f, 0.1f, 0.1f),
         {"Item 2 has 30 words on screen.",
          "Item 2 may not stay readable long enough (30 words)."}},
        {"slow drawing", timed_item(Drawing{"cat"}, 1, 7.5f, 1), {"Item 2 takes 7.5 s to appear."}},
        {"7 s is not slow", timed_item(Drawing{"cat"}, 1, 7.0f, 1), {}},
        {"slow text", timed_text("Hi", 1, 7.04f, 1), {"Item 2 takes 7.0 s to appear."}},
        {"pictures may be slow", timed_item(Image{"a.png"}, 1, 9.0f, 1), {}},
        {"html cards have no words to read",
         timed_item(Web{Card{"html", {{"html", fifteen}}}}, 1, 0.1f, 0.1f),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = good_project();
        p.elements[1] = c.item;
        p.elements[1].reveal = Reveal::Draw;
        std::vector<std::string> about_item;
        for (const Issue& issue : review_project(p).issues) {
            // Swapping the item also removes a voice clip and may bring other issues, so just
            // those that point at index 1 are kept.
            if (issue.item == 1u) about_item.push_back(issue.message);
        }
        EXPECT_EQ(about_item, c.messages);
    }
    // The last item counts on no later ones.
    Project last = good_project();
    // Has 0.5 + 0.5 = 1.0 s of its own. At the pace of 30 words in 6.86 s, six words need about
    // 1.4 s, and the closing zoom and hold that follow don't make up the difference.
    last.elements.push_back(timed_text("one two three four five six", 0.0f, 0.5f, 0.5f));
    last.elements.back().reveal = Reveal::Fade;
    const std::optional<Issue> issue =
        find_issue(review_project(last), "Item 4 may not stay readable long enough (6 words).");
    ASSERT_TRUE(issue);
    EXPECT_EQ(issue->severity, "low");
    EXPECT_EQ(issue->fix, "Increase pause_secs a little or shorten the text.");
}

// A run is reported at its fourth item and not again for the next three: with Draw at indexes 1 to
// 7, the one issue points at 4. A different reveal starts the count afresh, so Fade at 0 to 3 and
// 5 to 8, split by Pop, gives issues at 3 and 8. Two styles are too few for the variety strength;
// three earn it.
TEST(ReviewProject, EntranceRunsAndVariety) {
    using R = Reveal;
    struct Case {
        std::vector<Reveal> reveals;
        std::vector<std::size_t> run_items;  // the items of the run issues
        std::optional<std::size_t> styles;   // the variety strength's number
    };
    const Case cases[] = {
        {{R::Draw, R::Draw, R::Draw, R::Draw, R::Draw}, {3}, std::nullopt},
        {{R::Draw, R::Draw, R::Draw}, {}, std::nullopt},
        {{R::Pop, R::Draw, R::Draw, R::Draw, R::Draw, R::Draw, R::Draw, R::Draw},
         {4},
         std::nullopt},
        {{R::Fade, R::Fade, R::Fade, R::Fade, R::Pop, R::Fade, R::Fade, R::Fade, R::Fade, R::Wipe},
         {3, 8},
         3},
    };
    for (const Case& c : cases) {
        Project p = good_project();
        p.elements.resize(1);
        for (std::size_t i = 1; i < c.reveals.size(); ++i)
            p.elements.push_back(timed_item(Drawing{"cat"}, 0.5f, 1.0f, 0.5f));
        for (std::size_t i = 0; i < c.reveals.size(); ++i)
            p.elements[i].reveal = c.reveals[i];
        const Review review = review_project(p);
        std::vector<std::size_t> run_items;
        for (const Issue& issue : review.issues) {
            if (!issue.message.starts_with("Four entrances in a row")) continue;
            run_items.push_back(*issue.item);
            EXPECT_EQ(issue.severity, "low");
            EXPECT_EQ(issue.fix,
                      "Vary entrances: pop an icon, word_by_word a bullet, stages for a picture.");
            const bool fade = c.reveals[*issue.item] == R::Fade;
            EXPECT_EQ(issue.message, fade ? "Four entrances in a row use \"Fade in\"."
                                          : "Four entrances in a row use \"Draw by hand\".");
        }
        EXPECT_EQ(run_items, c.run_items);
        const auto variety = std::ranges::find_if(review.strengths, [](const std::string& s) {
            return s.ends_with("different entrance styles keep it lively.");
        });
        EXPECT_EQ(variety != review.strengths.end(), c.styles.has_value());
        if (c.styles) {
            EXPECT_EQ(*variety,
                      std::to_string(*c.styles) + " different entrance styles keep it lively.");
        }
    }
}

// The check for too little starts at three items and the one for too much at four: 3 of 3 passes,
// 3 of 4 is more than half, and 2 of 4 is exactly half and passes.
TEST(ReviewProject, EmphasisNeitherMissingNorEverywhere) {
    struct Case {
        std::size_t items;
        std::size_t emphasised;
        std::optional<std::string> message;
    };
    const Case cases[] = {
        {2, 0, std::nullopt}, {3, 0, "Nothing is emphasised."},
        {3, 3, std::nullopt}, {4, 3, "More than half the items are emphasised."},
        {4, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        Project p = good_project();
        // Trims to two items or adds a copy of the drawing as the fourth. The loop below then sets
        // the emphasis of each item, replacing the Underline of good_project.
        p.elements.resize(c.items, timed_item(Drawing{"cat"}, 1, 1, 1));
        for (std::size_t i = 0; i < c.items; ++i)
            p.elements[i].emphasis = i < c.emphasised ? Emphasis::Pulse : Emphasis::None;
        std::vector<std::string> found;
        for (const Issue& issue : review_project(p).issues) {
            if (issue.message.find("emphasised") != std::string::npos)
                found.push_back(issue.message);
        }
        EXPECT_EQ(found,
                  c.message ? std::vector<std::string>{*c.message} : std::vector<std::string>{})
            << c.items << " " << c.emphasised;
    }
}

// Each case changes good_project and compares the complete list of messages, so it fails both when
// its issue is missing and when the change sets off another one. A new case that would disturb a
// second check has to balance that inside its own change.
TEST(ReviewProject, SceneChecks) {
    struct Case {
        const char* name;
        std::function<void(Project&)> change;
        std::vector<std::string> messages;
        std::vector<const char*> severities;
    };
    const Case cases[] = {
        {"static camera",
         [](Project& p) { p.camera_drift = false; },
         {"Shots are static."},
         {"low"}},
        {"no music", [](Project& p) { p.music.reset(); }, {"There is no music."}, {"low"}},
        {"loud music",
         [](Project& p) { p.music_volume = 0.8f; },
         {"Music is loud for a narrated video."},
         {"low"}},
        {"no voice: no captions or music issue",
         [](Project& p) {
             for (Element& e : p.elements)
                 e.narration.reset();
             // In a voiced project these two settings would each bring an issue, as the captions
             // and loud music cases show; without a voice neither is reported.
             p.captions = false;
             p.music_volume = 1.0f;
         },
         {"There is no voice-over."},
         {"medium"}},
        {"a clip of length 0 is no voice",
         [](Project& p) {
             // A stored clip with no length counts as no voice. The second item's clip is removed
             // so that no real voice remains.
             p.elements[0].narration->secs = 0.0f;
             p.elements[1].narration.reset();
         },
         {"There is no voice-over."},
         {"medium"}},
        {"waiting for voices",
         [](Project& p) { p.voice_pacing = VoicePacing::Wait; },
         {"The animation pauses to wait for each voice clip."},
         {"medium"}},
        {"long pauses of voiced items",
         [](Project& p) {
             p.elements[0].pause_secs = 1.6f;
             p.elements[1].pause_secs = 1.6f;
             p.elements[2].pause_secs = 9.0f;  // not voiced
         },
         {"2 item(s) still have long pauses from older voice fitting (items 1 and 2)."},
         {"low"}},
        {"a pause held on purpose is no leftover",
         [](Project& p) {
             p.elements[0].pause_secs = 1.6f;
             p.elements[1].pause_secs = 4.0f;
             // Keeps item 2's 4 s pause out of the count, so the message names item 1 alone.
             p.elements[1].pause_held = true;
         },
         {"1 item(s) still have long pauses from older voice fitting (item 1)."},
         {"low"}},
        {"a voice running past its shot holds the next one back",
         // Item 1's clip ends at 0.3 + 9, so item 2's, wanted at 3.3, starts 6.25 s late.
         [](Project& p) { p.elements[0].narration->secs = 9.0f; },
         {"Item 1's voice runs past its shot and holds item 2's voice back 6 s."},
         {"medium"}},
        {"silence between clips",
         // The second clip starts at 3.3 + 6, 7 s after the first ends.
         [](Project& p) { p.elements[1].narration->offset = 6.0f; },
         {"7 s of silence before item 2's voice."},
         {"low"}},
        {"voice past the pictures",
         [](Project& p) {
             p.elements[2].narration = p.elements[1].narration;
             // The clip starts at 2.3 + 4 + 1 = 7.3 and ends at 19.3, about 5.5 s beyond the 13.8
             // s the pictures last.
             p.elements[2].narration->secs = 12.0f;
         },
         {"The voice runs 5 s past the last picture."},
         {"medium"}},
        {"captions off on a wide video",
         [](Project& p) { p.captions = false; },
         {"Captions are off."},
         {"low"}},
        {"four fonts",
         [](Project& p) {
             for (const char* font : {"A", "B", "Clean"})
                 p.elements.push_back(timed_item(Text{"Why?", 40.0f, font}, 1, 1, 1));
             p.elements.back().reveal = Reveal::Pop;
             p.elements[3].emphasis = Emphasis::Circle;
             // Gives the first item a font of its own: C, A, B and Clean make four. The next case
             // leaves this out and stays at three, which is still allowed.
             std::get<Text>(p.elements[0].kind).font = "C";
         },
         {"4 different fonts are used."},
         {"low"}},
        {"three fonts",
         [](Project& p) {
             for (const char* font : {"A", "B", "Clean"})
                 p.elements.push_back(timed_item(Text{"Why?", 40.0f, font}, 1, 1, 1));
             p.elements.back().reveal = Reveal::Pop;
             p.elements[3].emphasis = Emphasis::Circle;
         },
         {},
         {}},
        {"dark grey ink on white",
         [](Project& p) {
             for (Element& e : p.elements)
                 e.color = {34, 34, 40};
         },
         {},
         {}},
        {"white ink on white",
         [](Project& p) {
             p.elements[1].color = {255, 255, 255};
             p.elements.push_back(timed_item(Image{"a.png"}, 1, 1, 1));  // not inked
         },
         {"Item 2 is hard to see against the background."},
         {"medium"}},
        {"no pull back",
         [](Project& p) { p.zoom_out_at_end = false; },
         {"The video doesn't pull back at the end."},
         {"low"}},
        {"short hold",
         [](Project& p) { p.end_hold_secs = 1.4f; },
         {"The final view is very short."},
         {"low"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = good_project();
        c.change(p);
        const Review review = review_project(p);
        EXPECT_EQ(messages(review), c.messages);
        // The check above lets the test go on after a mismatch, so the bound keeps the loop inside
        // the shorter of the two lists.
        for (std::size_t i = 0; i < std::min(c.severities.size(), review.issues.size()); ++i)
            EXPECT_EQ(review.issues[i].severity, std::string_view(c.severities[i]));
    }
}

// Issues about voices name the items they are about, and a voice that holds the next one back
// is no voice that flows with the pictures.
TEST(ReviewProject, VoiceIssuesNameTheirItems) {
    Project p = good_project();
    p.elements[0].narration->secs = 9.0f;
    // The longer pause also moves the time item 2's clip is wanted, to 0.3 + 1 + 1.6 + 1 = 3.9. It
    // starts at 9.55, a quarter second after the first clip ends at 9.3, so it is 5.65 s late,
    // which still reads 6 s.
    p.elements[0].pause_secs = 1.6f;
    const Review review = review_project(p);
    const std::optional<Issue> pauses =
        find_issue(review, "1 item(s) still have long pauses from older voice fitting (item 1).");
    ASSERT_TRUE(pauses);
    EXPECT_EQ(pauses->item, 0u);
    const std::optional<Issue> held =
        find_issue(review, "Item 1's voice runs past its shot and holds item 2's voice back 6 s.");
    ASSERT_TRUE(held);
    EXPECT_EQ(held->item, 0u);
    EXPECT_EQ(held->fix, "Hold item 1's shot longer with pause_secs, or shorten its narration.");
    EXPECT_FALSE(has_strength(review, "Voice-over flows with the pictures."));

    Project held_on_purpose = good_project();
    held_on_purpose.elements[0].narration->secs = 9.0f;
    // The first item now lasts 0.3 + 1 + 7 = 8.3 s, so the second clip is wanted at 9.3, just as
    // the first one ends. The quarter second between clips makes it 0.25 s late, which is too
    // little to report.
    held_on_purpose.elements[0].pause_secs = 7.0f;
    // Without this flag the 7 s pause of a voiced item would be reported as a leftover.
    held_on_purpose.elements[0].pause_held = true;
    const Review fits = review_project(held_on_purpose);
    // What follows << is evaluated only when the check fails, so front() isn't called on an empty
    // list.
    EXPECT_TRUE(fits.issues.empty()) << fits.issues.front().message;
    EXPECT_TRUE(has_strength(fits, "Voice-over flows with the pictures."));

    Project past_the_end = good_project();
    past_the_end.elements[2].narration = past_the_end.elements[1].narration;
    past_the_end.elements[2].narration->secs = 12.0f;
    const std::optional<Issue> last =
        find_issue(review_project(past_the_end), "The voice runs 5 s past the last picture.");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->item, 2u);
}

// Captions off weighs medium here against low on Wide, and leaving out the closing zoom brings no
// issue on Tall. Comparing the full list of messages proves the second point.
TEST(ReviewProject, PhoneScenesNeedCaptionsMoreAndKeepTheirEnding) {
    Project p = good_project();
    p.shape = Shape::Tall;
    p.captions = false;
    p.zoom_out_at_end = false;
    p.elements[0].move_secs = 0.3f;
    const Review review = review_project(p);
    EXPECT_EQ(messages(review), (std::vector<std::string>{"Captions are off."}));
    EXPECT_EQ(review.issues[0].severity, "medium");
    EXPECT_EQ(review.issues[0].fix, "Turn on captions; much social video is watched muted.");
    EXPECT_FALSE(has_strength(review, "Fast hook: something appears within 2.5 s."));
}

}  // namespace
}  // namespace tav
