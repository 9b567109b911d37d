/*
 * Draws the computer report panel, the model page and the window around them, then compares the
 * logged texts, the filled requests and two pictures with what is expected. Most tests build an
 * EditorApp or a DeviceReport, draw a frame without a display and search the one string of texts
 * that the frame logged. A press takes a frame that draws the button, then an activation, then
 * another frame that carries the request out. Tests that read the disk point XDG_DATA_HOME at a
 * temporary folder before they draw. The last test runs the real window through the scripted
 * runner instead.
 */
#include "panels/voice_music_window.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "ai/ai_paths.h"
#include "ai/model_fit.h"
#include "ai/speech_voices.h"
#include "panels/panel_window.h"
#include "panels/ui_look.h"
#include "panels/voice_music_page.h"
#include "tests/panels/floating_window_run.h"
#include "tests/panels/headless_ui.h"
#include "tests/panels/window_fixture.h"
#include "tests/platform/fake_dialog_programs.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

// A namespace of its own: the test files build as one unit.
namespace tav {
namespace {

// Serves both to draw the window and to look up its scrolling child, so the two can't drift apart.
constexpr const char* window_title = "Voice & music on this computer";

// A laptop without a graphics card: every voice but the big ones runs well, the music models
// that need an NVIDIA card are too heavy.
DeviceReport laptop_report() {
    // The fractions are there to be rounded: 15.6 shows as "16 GB memory" and 99.7 as "100 GB free
    // disk". With unused_python_gb empty, the panel must not offer "Remove it".
    return DeviceReport{.os = "linux x86_64",
                        .cpu = "AMD Ryzen 7 5800U with Radeon Graphics",
                        .cores = 8,
                        .ram_gb = 15.6f,
                        .gpu = std::nullopt,
                        .gpu_gb = 0,
                        .nvidia = false,
                        .apple = false,
                        .free_disk_gb = 99.7f,
                        .python = "Python 3.11.2",
                        .ffmpeg = true,
                        .system_voice = "espeak-ng",
                        .unused_python_gb = std::nullopt};
}

// Counts matches that don't overlap. The text must not be empty, because the search moves on by
// its length.
std::size_t count_of(const std::string& texts, std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = texts.find(text); at != std::string::npos;
         at = texts.find(text, at + text.size()))
        ++count;
    return count;
}

// The cards' titles in the order the page lists them.
constexpr std::string_view page_titles[] = {
    "Kokoro 82M",
    "OmniVoice",
    "Computer voice (built in)",
    "Kitten TTS nano 0.8",
    "Chatterbox",
    "HeartMuLa oss 3B",
    "YuE2 3B",
    "Built-in composer",
    "ACE-Step 1.5",
};

// Each card's texts, by title: from its title to the next card's (the last one's to the install
// log or the end). Empty when the titles aren't in the page's order.
std::map<std::string, std::string> card_texts(const std::string& texts) {
    // Gets one start for each title plus a closing position, so card k is the stretch from
    // starts[k] to starts[k + 1].
    std::vector<std::size_t> starts;
    std::size_t from = 0;
    for (const std::string_view title : page_titles) {
        // Searching on from the end of the previous title is what checks the order: a title that
        // stands too early isn't found, and the result is empty.
        const std::size_t at = texts.find(title, from);
        if (at == std::string::npos) return {};
        starts.push_back(at);
        from = at + title.size();
    }
    // npos is the largest size_t, so without an install log the minimum is the length of the texts
    // and the last card runs to the end.
    starts.push_back(std::min(texts.find("Install log"), texts.size()));
    std::map<std::string, std::string> cards;
    // A section heading between two cards falls into the card before it: "Music" ends up in the
    // text of Chatterbox.
    for (std::size_t k = 0; k < std::size(page_titles); ++k)
        cards[std::string(page_titles[k])] = texts.substr(starts[k], starts[k + 1] - starts[k]);
    // The map is sorted by title, not in page order, so tests of the order search the whole text
    // instead.
    return cards;
}

// The report panel's texts and requests in one frame.
struct ReportFrame {
    std::string texts;
    VoiceMusicRequests requests;
};

// Starts from empty requests on each call, so a flag that is set was set by this very frame and
// not by an earlier one.
ReportFrame report_frame(test::HeadlessUi& ui, const DeviceReport& report) {
    ReportFrame frame;
    frame.texts = ui.logged_texts([&] { machine_report_panel(report, frame.requests); });
    return frame;
}

TEST(MachineReportPanel, ItsLinesFollowWhatTheReportKnows) {
    const std::string no_card =
        "Graphics: no separate graphics card found, so AI runs on the processor";
    // Each case changes one thing about the laptop, then names texts that must be logged and texts
    // that must not be.
    const struct {
        const char* what;
        void (*change)(DeviceReport&);
        std::vector<std::string> shown;
        std::vector<std::string> absent;
    } cases[] = {
        {"the laptop",
         [](DeviceReport&) {},
         {"This computer",
          "AMD Ryzen 7 5800U with Radeon Graphics · 8 cores · 16 GB memory · 100 GB free disk",
          no_card, "Python: Python 3.11.2 · Computer voice: espeak-ng",
          "Kokoro and Kitten need no Python. Bigger models run in their own Python 3.12, set up "
          "automatically.",
          "Test again", "🔧 Repair AI setup"},
         {"isn't needed any more", "Remove it"}},
        {"no processor name",
         [](DeviceReport& r) { r.cpu.clear(); },
         {"\nlinux x86_64 · 8 cores · 16 GB memory · 100 GB free disk\n"},
         {"Ryzen"}},
        {"no free disk",
         [](DeviceReport& r) { r.free_disk_gb.reset(); },
         {"\nAMD Ryzen 7 5800U with Radeon Graphics · 8 cores · 16 GB memory\n"},
         {"free disk"}},
        {"a graphics card",
         [](DeviceReport& r) {
             // With a card present, its name and rounded memory replace the line about having
             // none: 11.8 becomes "(12 GB)".
             r.gpu = "NVIDIA GeForce RTX 3060";
             r.gpu_gb = 11.8f;
         },
         {"Graphics: NVIDIA GeForce RTX 3060 (12 GB)"},
         {"no separate graphics card"}},
        {"no Python and no computer voice",
         [](DeviceReport& r) {
             r.python.reset();
             r.system_voice.reset();
         },
         {"Python: not installed · Computer voice: not found"},
         {}},
        {"an old Python setup of 2 GB",
         [](DeviceReport& r) { r.unused_python_gb = 2.0f; },
         {"The old Python voice setup (2.0 GB) isn't needed any more.", "Remove it"},
         {}},
    };
    test::HeadlessUi ui({560, 620});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh laptop for each case, so that one case's change doesn't leak into the next.
        DeviceReport report = laptop_report();
        c.change(report);
        const ReportFrame frame = report_frame(ui, report);
        // The added line break lets an expected text that begins with "\n" match on the very first
        // line too. With "\n" at both ends a text must be a whole line, which proves that nothing
        // follows "16 GB memory" when the free disk is unknown.
        const std::string texts = "\n" + frame.texts;
        for (const std::string& text : c.shown)
            EXPECT_TRUE(test::logged_has(texts, text)) << text << " in " << texts;
        for (const std::string& text : c.absent)
            EXPECT_FALSE(test::logged_has(texts, text)) << text << " in " << texts;
        // Drawing alone must not ask for anything; a request needs a press.
        EXPECT_FALSE(frame.requests.remove_old_python || frame.requests.test_again ||
                     frame.requests.repair_ai);
    }
}

// Presses one button per case and checks all the flags against it, so a button wired to a second
// request, or to the wrong one, fails.
TEST(MachineReportPanel, EachButtonFillsItsOwnRequest) {
    const struct {
        const char* label;
        bool VoiceMusicRequests::*request;
    } cases[] = {
        {"Remove it", &VoiceMusicRequests::remove_old_python},
        {"Test again", &VoiceMusicRequests::test_again},
        {"🔧 Repair AI setup", &VoiceMusicRequests::repair_ai},
    };
    test::HeadlessUi ui({560, 620});
    DeviceReport report = laptop_report();
    // Without an old setup to report, the panel has no "Remove it" button to press.
    report.unused_python_gb = 1.2f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // This frame draws the button before it is activated; its requests are dropped. The press
        // shows in the requests of the frame below.
        report_frame(ui, report);
        test::HeadlessUi::activate(c.label);
        const ReportFrame frame = report_frame(ui, report);
        // Comparing the member pointers gives the expected value: true for the pressed button's
        // own flag, false for the others.
        for (const auto& other : cases)
            EXPECT_EQ(frame.requests.*other.request, other.request == c.request) << other.label;
        EXPECT_FALSE(frame.requests.install);
    }
}

TEST(VoiceMusicWindowBody, TestingThisComputerUntilTheReportArrives) {
    test::HeadlessUi ui({560, 620});
    EditorApp app;
    VoiceMusicRequests requests;
    // Captures by reference, so the same body draws the waiting state first and the report once it
    // has been put into the app below.
    const auto body = [&] { voice_music_window_body(app, ui.ctx, requests); };
    const std::string privacy =
        "Voice-overs and music are made here on your computer. Nothing is uploaded.";

    std::string texts = ui.logged_texts(body);
    EXPECT_TRUE(test::logged_has(texts, privacy)) << texts;
    EXPECT_TRUE(test::logged_has(texts, "Testing this computer…")) << texts;
    // The line end picks out the panel's heading, which stands alone on its line.
    EXPECT_FALSE(test::logged_has(texts, "This computer\n")) << texts;
    // A wanted repaint keeps frames coming without any input; otherwise the spinner would stand
    // still.
    EXPECT_TRUE(ui.ctx.repaint_at) << "the spinner turns";
    EXPECT_TRUE(test::logged_has(texts, "Voices")) << "the page shows meanwhile: " << texts;

    app.voice_music_window.machine_report = laptop_report();
    texts = ui.logged_texts(body);
    EXPECT_TRUE(test::logged_has(texts, privacy)) << texts;
    EXPECT_FALSE(test::logged_has(texts, "Testing this computer…")) << texts;
    EXPECT_TRUE(test::logged_has(texts, "This computer\n")) << texts;
    // The report panel comes above the page. Should "Test again" be missing, find gives npos and
    // the comparison fails as well.
    EXPECT_LT(texts.find("Test again"), texts.find("Voices")) << texts;
    EXPECT_TRUE(test::logged_has(texts, "ACE-Step 1.5")) << texts;
}

TEST(VoiceMusicPage, ListsVoicesThenMusicAskedForFirstThenTheBuiltInOnes) {
    test::HeadlessUi ui({560, 2000});
    EditorApp app;
    std::optional<std::string> install;
    const std::string texts = ui.logged_texts([&] { voice_music_page(app, ui.ctx, install); });
    const std::map<std::string, std::string> cards = card_texts(texts);
    // An empty map means that a title is missing or out of order, and the loop over the cards
    // would then check nothing.
    ASSERT_EQ(cards.size(), std::size(page_titles)) << texts;
    EXPECT_LT(texts.find("Voices"), texts.find("Kokoro 82M")) << texts;
    EXPECT_LT(texts.find("Chatterbox"), texts.find("Music")) << texts;
    EXPECT_LT(texts.find("Music"), texts.find("HeartMuLa oss 3B")) << texts;
    for (const auto& [title, card] : cards) {
        const bool asked_for = title == "Kokoro 82M" || title == "OmniVoice" ||
                               title == "HeartMuLa oss 3B" || title == "YuE2 3B";
        // Counts instead of just searching, so a badge drawn twice on one card fails too.
        EXPECT_EQ(count_of(card, "asked for"), asked_for ? 1u : 0u) << card;
    }
    EXPECT_FALSE(test::logged_has(texts, "Install log")) << "no install runs";
    EXPECT_FALSE(install);
}

TEST(VoiceMusicPage, CardsShowTheirFitLicenceAndWhatCanBeDone) {
    const std::string install = "⬇ Install";
    const std::string anyway = "Install anyway";
    const std::string ready = "✔ Ready, nothing to install";
    const std::string installed = "✔ Installed";
    const std::string running = "Installing… this can take a while";
    const std::string by_hand = "Set up by hand";
    const std::string link = "About this model";
    // A case sets up the app with a report or none, the known install states and the keys of
    // running tasks. Only the titles named in actions and fits are checked for those, so a case
    // can leave out cards that it says nothing about.
    const struct {
        const char* what;
        bool report;
        std::map<std::string, bool> installed;
        std::vector<std::string> installing;
        std::map<std::string, std::string> actions;  // by title
        std::map<std::string, std::string> fits;     // by title; "" for none
    } cases[] = {
        {"before the first machine test",
         false,
         {},
         {},
         {{"Kokoro 82M", install},
          {"Computer voice (built in)", ready},
          {"Built-in composer", ready},
          {"HeartMuLa oss 3B", install},
          {"ACE-Step 1.5", by_hand}},
         {{"Kokoro 82M", ""}, {"HeartMuLa oss 3B", ""}}},
        {"on the laptop with Kokoro installed",
         true,
         {{"kokoro", true}, {"kitten", false}, {"system", false}, {"composer", false}},
         {},
         {{"Kokoro 82M", installed},
          {"Kitten TTS nano 0.8", install},
          {"Computer voice (built in)", ready},
          {"Built-in composer", ready},
          {"OmniVoice", install},
          {"HeartMuLa oss 3B", anyway},
          {"YuE2 3B", anyway},
          {"ACE-Step 1.5", by_hand}},
         {{"Kokoro 82M", "Runs well here"},
          {"OmniVoice", "Runs, but slowly"},
          {"HeartMuLa oss 3B", "Too heavy for this computer"},
          {"ACE-Step 1.5", "Too heavy for this computer"}}},
        {"two installs running",
         true,
         {},
         {"install:kitten", "install:yue2"},
         {{"Kitten TTS nano 0.8", running},
          {"YuE2 3B", running},
          {"Kokoro 82M", install},
          {"HeartMuLa oss 3B", anyway}},
         {}},
    };
    const test::TempDir root;  // the install log's data folder
    // Declared after the folder, so it is destroyed first and the variable no longer points there
    // when the folder's own cleanup runs.
    const test::ScopedEnv data_home{"XDG_DATA_HOME", (root.path() / "data").string()};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::HeadlessUi ui({560, 2000});
        EditorApp app;
        if (c.report) app.voice_music_window.machine_report = laptop_report();
        app.voice_music_window.installed_models = c.installed;
        // The key ties a task to its card: "install:" followed by the model's id. The task's title
        // plays no part in what is expected here.
        for (const std::string& key : c.installing)
            app.tasks.push_back(Task{"Installing…", key});
        std::optional<std::string> request;
        const std::string texts = ui.logged_texts([&] { voice_music_page(app, ui.ctx, request); });
        const std::map<std::string, std::string> cards = card_texts(texts);
        ASSERT_EQ(cards.size(), std::size(page_titles)) << texts;
        for (const auto& [title, action] : c.actions) {
            const std::string& card = cards.at(title);
            // Exactly one of the six texts may show. The search finds parts of words, and the
            // leading symbols keep them apart: "⬇ Install" is not found within "✔ Installed" or
            // "Install anyway".
            for (const std::string& each : {install, anyway, ready, installed, running, by_hand})
                EXPECT_EQ(test::logged_has(card, each), each == action) << each << " in " << card;
        }
        for (const auto& [title, fit] : c.fits) {
            const std::string& card = cards.at(title);
            // Checks the absent labels too: before a machine test, a card must show none of them.
            for (const std::string_view each : MODEL_FIT_LABELS)
                EXPECT_EQ(test::logged_has(card, each), each == fit) << each << " in " << card;
        }
        for (const auto& [title, card] : cards) {
            // ACE-Step is set up by hand but still has a page of its own to link to; only the two
            // built-in models have none.
            const bool own_page =
                title != "Computer voice (built in)" && title != "Built-in composer";
            EXPECT_EQ(test::logged_has(card, link), own_page) << card;
        }
        // The log is shared: two installs running give one heading but two cards with the running
        // text.
        EXPECT_EQ(count_of(texts, "Install log"), c.installing.empty() ? 0u : 1u) << texts;
        EXPECT_EQ(count_of(texts, running), c.installing.size()) << texts;
        EXPECT_TRUE(
            test::logged_has(cards.at("OmniVoice"),
                             "License: Code Apache-2.0, weights CC-BY-NC-4.0 (non-commercial)"));
        EXPECT_TRUE(test::logged_has(cards.at("OmniVoice"),
                                     "Hardware needs are estimates (0.6B-parameter model)."));
        EXPECT_FALSE(request);
    }
}

// Clicks `label` in the card of the model `id`, drawn in the covering window.
void click_in_card(std::string_view id, std::string_view label) {
    // The window must have been drawn by an earlier frame, or it isn't found. The assertion then
    // leaves only this helper, and the calling test goes on.
    ImGuiWindow* window = ImGui::FindWindowByName("panel");
    ASSERT_NE(window, nullptr);
    // GetIDNoKeepAlive reads up to a terminating zero, which a string_view doesn't promise, hence
    // the copy.
    const std::string card(id);
    const ImGuiID scope = window->GetIDNoKeepAlive(card.c_str());
    // Builds the button's id the way ImGui does, by hashing the label with the card's id as the
    // seed. This tells apart the equal labels of different cards. If the card has no such button,
    // the id matches nothing and no press happens.
    ImGui::ActivateItem(ImHashStr(ui_text(label), 0, scope));
}

TEST(VoiceMusicPage, InstallButtonsAskForTheirModelReplacingAnEarlierRequest) {
    test::HeadlessUi ui({560, 2000});
    EditorApp app;
    app.voice_music_window.machine_report = laptop_report();
    // Starts with another model's id, so the first press has to replace a request and not just
    // fill an empty one.
    std::optional<std::string> request = "omnivoice";
    const auto page = [&] { voice_music_page(app, ui.ctx, request); };
    // Creates the window that click_in_card looks up.
    ui.frame(page);
    click_in_card("kitten", "⬇ Install");
    ui.frame(page);
    EXPECT_EQ(request, "kitten");
    click_in_card("heartmula", "Install anyway");
    ui.frame(page);
    EXPECT_EQ(request, "heartmula");

    // Installed, built in or set up by hand: no button to press.
    app.voice_music_window.installed_models["kokoro"] = true;
    // Cleared because "heartmula" is still in it and would hide whether the presses below ask for
    // anything.
    request.reset();
    for (const auto& [id, label] :
         {std::pair{"kokoro", "⬇ Install"}, {"system", "⬇ Install"}, {"acestep", "⬇ Install"}}) {
        click_in_card(id, label);
        ui.frame(page);
        EXPECT_FALSE(request) << id;
    }
}

TEST(VoiceMusicPage, TheSpeechProgramsVoicesCountTheProgramUntilItIsOnDisk) {
    // The sizes and the wording about Python below hold only where a ready-made speech program
    // exists for the platform.
    if (!has_speech_program("kokoro")) GTEST_SKIP() << "no ready-made speech program here";
    const test::TempDir root;
    const test::ScopedEnv data_home{"XDG_DATA_HOME", (root.path() / "data").string()};
    const auto hover = [](std::string_view id) {
        // The starting text must be replaced and not added to; it would also come back unchanged
        // if no model had the id.
        std::string text = "stale";
        for (const AiModel& model : ai_catalogue())
            if (model.id == id) install_hover(model, text);
        return text;
    };
    const std::string no_python = " download into Tavrolin's own folder. No Python needed.";
    EXPECT_EQ(hover("kokoro"), "About 160 MB" + no_python);
    EXPECT_EQ(hover("kitten"), "About 66 MB" + no_python);
    EXPECT_EQ(hover("omnivoice"), "About 6 GB download into Tavrolin's own folder");
    EXPECT_EQ(hover("heartmula"), "About 20 GB download into Tavrolin's own folder");

    std::filesystem::create_directories(speech_program_path().parent_path());
    // Only the file's presence matters here. Both voices then drop by the same 28 MB, from 160 to
    // 132 and from 66 to 38, while OmniVoice, which doesn't use the program, keeps its size.
    test::write_file(speech_program_path(), "#!/bin/sh\n");
    EXPECT_EQ(hover("kokoro"), "About 132 MB" + no_python);
    EXPECT_EQ(hover("kitten"), "About 38 MB" + no_python);
    EXPECT_EQ(hover("omnivoice"), "About 6 GB download into Tavrolin's own folder");
}

TEST(VoiceMusicPage, TheInstallLogShowsItsLastEightLinesWhileAnInstallRuns) {
    const test::TempDir root;
    const test::ScopedEnv data_home{"XDG_DATA_HOME", (root.path() / "data").string()};
    std::string twelve;
    for (int n = 1; n <= 12; ++n)
        twelve += "step " + std::to_string(n) + "\n";
    // An empty log is a file without content, while nullopt means no file at all. Both must leave
    // the heading alone on the page. Of the twelve lines, the last eight are steps 5 to 12.
    const struct {
        const char* what;
        std::optional<std::string> log;
        std::vector<std::string> shown;  // the lines under the heading, the page's last
    } cases[] = {
        {"twelve lines",
         twelve,
         {"step 5", "step 6", "step 7", "step 8", "step 9", "step 10", "step 11", "step 12"}},
        {"three CRLF lines without a last line end",
         "Collecting\r\nDownloading\r\nDone",
         {"Collecting", "Downloading", "Done"}},
        {"an empty log", "", {}},
        {"no log", std::nullopt, {}},
    };
    // The page and app are kept across the cases, so the log has to be read anew for each of them.
    test::HeadlessUi ui({560, 2000});
    EditorApp app;
    // The running install is what makes the page show the log.
    app.tasks = {Task{"Installing Kokoro 82M…", "install:kokoro"}};
    std::optional<std::string> request;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path log = ai_dir() / "install.log";
        // Removes the previous case's log, so that "no log" really finds none. For a path that
        // doesn't exist, remove only returns false.
        std::filesystem::remove(log);
        if (c.log) test::write_file(log, *c.log);
        const std::string texts = ui.logged_texts([&] { voice_music_page(app, ui.ctx, request); });
        const std::size_t heading = texts.find("Install log");
        ASSERT_NE(heading, std::string::npos) << texts;
        std::string under;
        for (const std::string& line : c.shown)
            under += "\n" + line;
        // Compares everything from the heading to the end of the page, so extra lines fail too.
        // For the CRLF case that is "Install log\nCollecting\nDownloading\nDone\n": no carriage
        // return may be left over.
        EXPECT_EQ(texts.substr(heading), "Install log" + under + "\n");
    }
}

TEST(VoiceMusicPage, AboutThisModelOpensItsPageInTheBrowser) {
    test::FakeDialogPrograms programs;  // the folder of the stand-ins is the whole PATH
    // Has to be in place before the press, since the page opens the link through this program.
    programs.write("xdg-open", "");
    test::HeadlessUi ui({560, 2000});
    EditorApp app;
    std::optional<std::string> request;
    const auto page = [&] { voice_music_page(app, ui.ctx, request); };
    const std::map<std::string, std::string> cards = card_texts(ui.logged_texts(page));
    ASSERT_FALSE(cards.empty());
    EXPECT_TRUE(test::logged_has(cards.at("ACE-Step 1.5"), "Set up by hand"));
    click_in_card("acestep", "About this model");
    ui.frame(page);
    std::optional<std::vector<std::string>> args;
    // The program runs on its own, so its arguments arrive some time after the frame. Waits at
    // most 500 times 10 ms, about 5 seconds, and goes on waiting while the list is missing or
    // empty. On a timeout the comparison below fails.
    for (int wait = 0; wait < 500; ++wait) {
        args = programs.args("xdg-open");
        if (args && !args->empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(args, (std::vector<std::string>{"https://github.com/ace-step/ACE-Step-1.5"}));
    EXPECT_FALSE(request);
}

// The real window on a laptop's report with Kokoro installed: the page's top, then its end.
TEST(VoiceMusicWindow, TheLaptopWithKokoroInstalled) {
    constexpr int top_frame = 8;
    // Leaves several frames after the scroll for the page to settle at its end.
    constexpr int end_frame = 14;
    EditorApp app;
    app.voice_music_window.machine_report = laptop_report();
    app.voice_music_window.installed_models = {
        {"kokoro", true}, {"kitten", false}, {"omnivoice", false}};
    bool open = true;
    test::WindowScript script;
    script.captures = {top_frame, end_frame};
    // The runner gets a picture one frame after the one it shows, so frame 15 must still run to
    // receive that of frame 14.
    script.last_frame = end_frame + 2;
    // Counts in step with the runner, which also starts at 0 and calls the drawing once a frame.
    int frame = 0;
    const test::WindowRun run = test::run_scripted_window(
        [&](GuiCtx& ctx) {
            test::window_drawing(window_title)(app, ctx, open);
            if (frame++ != top_frame) return;
            ImGuiWindow* page = find_child_window(window_title, "models");
            ASSERT_NE(page, nullptr);
            // Called after frame 8 has been drawn: ImGui applies the new scroll position from the
            // next frame on, so the first picture still shows the top.
            ImGui::SetScrollY(page, page->ScrollMax.y);
        },
        script);
    // Stops here if the run failed, because at() would throw for a picture that was never taken.
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_TRUE(open);
    const VoiceMusicRequests& requests = app.voice_music_window.requests;
    EXPECT_FALSE(requests.install || requests.test_again || requests.repair_ai ||
                 requests.remove_old_python);
    test::expect_window_matches_golden("voice-music-window", run.pictures.at(top_frame));
    test::expect_window_matches_golden("voice-music-window-end", run.pictures.at(end_frame));
}

}  // namespace
}  // namespace tav
