/*
 * Checks the state create_editor_app hands back for a plain start, a named project, a preview run
 * and a screenshot run. Each test first makes a DataHome, which points XDG_DATA_HOME at a
 * temporary folder; it has to exist before the call, because a normal start scans that folder for
 * autosaves and claims a file of its own there. Tests then plant files if they need them, create
 * the editor and read its fields.
 */
#include "app/create_editor_app.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "app/update.h"
#include "direction/video_templates.h"
#include "model/autosave_record.h"
#include "model/project_file.h"
#include "tests/app/editor_fixture.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A data folder of the test's own, so the scan sees only what the test leaves there.
struct DataHome {
    test::TempDir temp;
    test::ScopedEnv env{"XDG_DATA_HOME", temp.path().string()};
    // This only builds the path. Tests that plant autosaves create the folder themselves.
    fs::path autosave_folder() const { return temp.path() / "Tavrolin" / "autosave"; }
};

// The two times are independent: saved_at is stored in the record and orders the offers, while age
// sets the file's own change time, which decides whether it is old enough to offer. The age is set
// last because writing the file renews its change time.
void leave_autosave(const fs::path& path, uint64_t saved_at, const std::string& title,
                    std::chrono::seconds age) {
    Autosave record;
    record.saved_at = saved_at;
    record.project.title = title;
    test::write_file(path, autosave_to_json(record).value());
    test::set_changed_ago(path, age);
}

// Keeps the order of app.recoverable, so one comparison checks both which autosaves are offered
// and how they are sorted.
std::vector<std::string> offered(const EditorApp& app) {
    std::vector<std::string> titles;
    for (const RecoverableAutosave& r : app.recoverable)
        titles.push_back(r.record.project.title);
    return titles;
}

TEST(CreateEditorApp, StartsOnTheStarterProject) {
    DataHome home;
    // The seam outlives the editor, whose textures go back to the seam's store.
    test::EditorFixture f;
    const auto app = create_editor_app({});

    const Project& p = app->project;
    EXPECT_EQ(p.title, "Big ideas");
    // Stops the test on a wrong count, since the loop below indexes five elements.
    ASSERT_EQ(p.elements.size(), 5u);
    struct Item {
        Reveal reveal;
        Emphasis emphasis;
        float rotation;
        float scale;
        std::optional<Rgb> fill;
        Vec2 pos;
    };
    // Asks new_element for a drawing's default entrance instead of naming one, so the table
    // follows that default. The temporary project lives until the end of this statement, long
    // enough for the reveal to be copied out.
    const Reveal drawn = new_element(*std::make_unique<Project>(), Drawing{"x"}, {}).reveal;
    const Item items[] = {
        {Reveal::Draw, Emphasis::None, 0, 1.0f, std::nullopt, {-420, -250}},
        {drawn, Emphasis::None, 0, 1.3f, Rgb{255, 205, 64}, {380, -220}},
        {Reveal::FromLeft, Emphasis::None, 0, 0.9f, Rgb{90, 160, 230}, {0, 80}},
        {Reveal::Pop, Emphasis::Float, 15, 1.2f, Rgb{235, 92, 80}, {480, 250}},
        {Reveal::Typewriter, Emphasis::Underline, 0, 1.0f, std::nullopt, {-380, 260}},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        const Element& e = p.elements[i];
        EXPECT_EQ(e.id, i + 1);
        EXPECT_EQ(e.reveal, items[i].reveal) << i;
        EXPECT_EQ(e.emphasis, items[i].emphasis) << i;
        EXPECT_EQ(e.rotation, items[i].rotation) << i;
        EXPECT_EQ(e.scale, items[i].scale) << i;
        EXPECT_EQ(e.fill, items[i].fill) << i;
        EXPECT_EQ(e.pos, items[i].pos) << i;
    }
    // Ids 1 to 5 are taken by the starter's items, so the next one is 6.
    EXPECT_EQ(p.next_id, 6u);
    // std::get throws if the element is of another kind, so these lines check the kinds as well as
    // the values.
    const auto& heading = std::get<Text>(p.elements[0].kind);
    EXPECT_EQ(heading.text, "Big ideas,\nsimply drawn");
    EXPECT_EQ(heading.size, 64.0f);
    EXPECT_EQ(heading.font, "Clean");
    EXPECT_EQ(std::get<Text>(p.elements[4].kind).size, 44.0f);
    EXPECT_EQ(std::get<Drawing>(p.elements[2].kind).name, "Arrow");

    EXPECT_EQ(app->committed, p);
    EXPECT_TRUE(app->undo_stack.empty() && app->redo_stack.empty());
    // Optionals count here by presence, so even a selection of index 0 would fail.
    EXPECT_FALSE(app->path || app->unsaved || app->selection || app->playing || app->status);
    EXPECT_EQ(app->export_window.quality, 1080u);
    EXPECT_TRUE(app->ffmpeg_found);  // Debian's ffmpeg is installed here
    EXPECT_EQ(app->export_window.kind, OutputKind::Mp4);
    EXPECT_EQ(app->templates_window.key, "explain");
    // Checked apart from the comparison below, which two empty sets of fields would also pass.
    EXPECT_FALSE(app->templates_window.fields.empty());
    EXPECT_EQ(app->templates_window.fields, template_examples("explain"));

    // Autosave is on, with this editor's file claimed.
    EXPECT_TRUE(app->autosave_live);
    ASSERT_TRUE(app->autosave_claim);
    EXPECT_EQ(app->autosave_claim->path.parent_path(), home.autosave_folder());
    EXPECT_TRUE(fs::exists(app->autosave_claim->path));

    EXPECT_EQ(app->frames, 0u);
    // Creating the editor runs no frame; the first update is what moves the count from 0 to 1.
    update(*app, f.next_frame(0), {});
    EXPECT_EQ(app->frames, 1u);
}

TEST(CreateEditorApp, OffersOldAutosavesOfOtherEditorsNewestFirst) {
    DataHome home;
    const fs::path folder = home.autosave_folder();
    fs::create_directories(folder);
    // Of these seven files four are offered. The first is only 30 s old, and the last two lack the
    // exact lowercase extension; their 999 would put them at the front if they were let in. 900
    // beats 500, and the remaining three tie at 500.
    leave_autosave(folder / "101.tavrodoc", 500, "recent", 30s);
    leave_autosave(folder / "102.tavrodoc", 500, "old", 1h);
    leave_autosave(folder / "103.tavrodoc", 900, "newest", 1h);
    leave_autosave(folder / "104.tavrodoc", 500, "same time", 1h);
    leave_autosave(folder / "105.tavrodoc", 500, "same time too", 1h);
    leave_autosave(folder / "106.TAVRODOC", 999, "capitals", 1h);
    leave_autosave(folder / "107.json", 999, "json", 1h);

    // Equal times keep the order the folder lists them in.
    std::vector<std::string> listed;
    // The order of a directory_iterator is unspecified, so the expected order of the tied files is
    // read from the folder itself rather than written down.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name == "102.tavrodoc") listed.push_back("old");
        if (name == "104.tavrodoc") listed.push_back("same time");
        if (name == "105.tavrodoc") listed.push_back("same time too");
    }
    listed.insert(listed.begin(), "newest");

    // With a project named on the command line, too.
    const auto app =
        create_editor_app({.project = test::write_project(home.temp.path() / "talk.tavrodoc", 1)});
    EXPECT_EQ(app->path, home.temp.path() / "talk.tavrodoc");
    EXPECT_EQ(offered(*app), listed);
    // The editor's own claimed file must not be offered back to it.
    for (const RecoverableAutosave& r : app->recoverable)
        EXPECT_NE(r.path, app->autosave_claim->path);
}

TEST(CreateEditorApp, APreviewRunNeitherAutosavesNorOffersRecovery) {
    DataHome home;
    fs::create_directories(home.autosave_folder());
    // An hour-old file like this is offered on a normal start, so an empty list below means the
    // preview run skipped recovery.
    leave_autosave(home.autosave_folder() / "101.tavrodoc", 5, "old", 1h);
    const fs::path shot = home.temp.path() / "shot.png";

    // Either option alone is enough to turn autosave and recovery off.
    for (const EditorLaunch& launch :
         {EditorLaunch{.screenshot_out = shot}, EditorLaunch{.preview_at = 1.0f}}) {
        const auto app = create_editor_app(launch);
        EXPECT_FALSE(app->autosave_live);
        EXPECT_FALSE(app->autosave_claim);
        EXPECT_TRUE(app->recoverable.empty());
    }
    // The planted file is still there and no claim file has joined it.
    EXPECT_EQ(test::names_in(home.autosave_folder()), std::set<std::string>{"101.tavrodoc"});
}

TEST(CreateEditorApp, AScreenshotRunSelectsTheSecondOfTwoOrMoreItems) {
    DataHome home;
    const fs::path shot = home.temp.path() / "shot.png";
    struct Case {
        std::size_t items;
        std::optional<std::size_t> selection;
    };
    // The selection is a zero-based index, so two items give 1, the second, and a single item
    // gives none.
    for (const Case c : {Case{1, std::nullopt}, Case{2, 1}}) {
        const fs::path project = test::write_project(home.temp.path() / "p.tavrodoc", c.items);
        const auto app = create_editor_app({.screenshot_out = shot, .project = project});
        EXPECT_EQ(app->selection, c.selection) << c.items;
        EXPECT_EQ(app->screenshot, shot);
    }
}

TEST(CreateEditorApp, PreviewTimeQualityAndShape) {
    DataHome home;
    const auto preview = create_editor_app({.shape = "tall", .preview_at = 3.5f});
    EXPECT_TRUE(preview->playing);
    // The preview is in play mode at 3.5 s but not running.
    EXPECT_FALSE(preview->running);
    EXPECT_EQ(preview->play_time, 3.5f);
    EXPECT_EQ(preview->preview_shape, Shape::Tall);

    // A shape name that is not known leaves the shape unset, and the launch still succeeds.
    const auto unknown = create_editor_app({.shape = "round", .preview_at = 1.0f});
    EXPECT_FALSE(unknown->preview_shape);

    // Without preview_at the shape is ignored and nothing plays, while the quality still reaches
    // the export window.
    const auto shape_only = create_editor_app({.shape = "tall", .quality = 720u});
    EXPECT_FALSE(shape_only->playing);
    EXPECT_EQ(shape_only->play_time, 0.0f);
    EXPECT_FALSE(shape_only->preview_shape);
    EXPECT_EQ(shape_only->export_window.quality, 720u);
}

TEST(CreateEditorApp, ADamagedProjectLeavesTheStarterSilently) {
    DataHome home;
    const fs::path damaged = home.temp.path() / "damaged.tavrodoc";
    // The JSON breaks off after its first member, so it cannot be parsed.
    test::write_file(damaged, "{\"format\": \"tavrodoc/1\", ");
    const auto app = create_editor_app({.project = damaged});
    EXPECT_EQ(app->project.title, "Big ideas");
    // The path stays unset too, so the starter is not tied to the damaged file.
    EXPECT_FALSE(app->path || app->status || app->file_stamp);
}

}  // namespace
}  // namespace tav
