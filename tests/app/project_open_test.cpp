/*
 * Checks that opening a project is all or nothing. A path that can't be opened as a project leaves
 * the editor's state as it was, and a good one replaces the project, history, selection and view
 * together. One editor goes through both halves in that order, so the state set before the
 * refusals is still there for the successful open to clear.
 */
#include "app/project_open.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "model/project_file.h"
#include "platform/file_stamp.h"
#include "tests/app/editor_fixture.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

TEST(OpenProjectFile, RefusesAllButRegularFilesHoldingAProject) {
    test::TempDir temp;
    const fs::path dir = temp.path();
    fs::create_directory(dir / "folder.tavrodoc");
    // With nobody writing to the pipe, a plain blocking open for reading would hang here instead
    // of failing.
    ASSERT_EQ(mkfifo((dir / "pipe.tavrodoc").c_str(), 0600), 0);
    test::make_device_node(dir / "device.tavrodoc");
    // The byte e9 is é in Latin-1. In UTF-8 it starts a longer sequence, which the quote after it
    // breaks.
    test::write_file(dir / "latin1.tavrodoc",
                     "{\"format\": \"tavrodoc/1\", \"title\": \"caf\xe9\", \"elements\": []}");
    test::write_file(dir / "job.json", "{\"id\": \"1\", \"status\": \"done\"}");
    test::write_file(dir / "truncated.tavrodoc",
                     project_to_json(new_project()).value().substr(0, 40));
    const char* names[] = {"folder.tavrodoc", "pipe.tavrodoc", "device.tavrodoc",
                           "latin1.tavrodoc", "job.json",      "truncated.tavrodoc",
                           "missing.tavrodoc"};
    test::EditorFixture f;
    f.app->selection = 2;
    f.app->project.title = "pending";
    for (const char* name : names) {
        EXPECT_FALSE(open_project_file(*f.app, dir / name)) << name;
        EXPECT_EQ(f.app->project.title, "pending") << name;
        EXPECT_FALSE(f.app->path || f.app->file_stamp) << name;
        EXPECT_EQ(f.app->selection, 2u) << name;
    }

    // A project that opens replaces everything, with its time recorded.
    f.app->undo_stack.push_back(new_project());
    f.app->view_fitted = true;
    f.app->unsaved = true;
    ASSERT_TRUE(open_project_file(*f.app, test::write_project(dir / "good.tavrodoc", 3)));
    EXPECT_EQ(f.app->project.elements.size(), 3u);
    EXPECT_EQ(f.app->committed, f.app->project);
    EXPECT_TRUE(f.app->undo_stack.empty());
    EXPECT_FALSE(f.app->unsaved || f.app->selection || f.app->view_fitted);
    EXPECT_EQ(f.app->path, dir / "good.tavrodoc");
    EXPECT_EQ(f.app->file_stamp, read_file_stamp(dir / "good.tavrodoc"));
}

}  // namespace
}  // namespace tav
