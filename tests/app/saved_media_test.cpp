// The media the program made for a project, brought into the project's own folder as it is saved.
#include "app/saved_media.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/file_actions.h"
#include "model/data_folder.h"
#include "model/media_references.h"
#include "model/project_file.h"
#include "model/project_text.h"
#include "tests/app/editor_fixture.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// An editor on an unsaved project with its own data folder: a voice-over clip spoken twice (two
// items share it) and a music track, both made into the data folder's media folder, and the user's
// own pictures from elsewhere; its history remembers the clip too.
struct MadeMediaFixture : test::EditorFixture {
    MadeMediaFixture() {
        fs::create_directories(clip.parent_path());
        fs::create_directories(picture.parent_path());
        test::write_file(clip, "clip");
        test::write_file(music, "music");
        test::write_file(picture, "picture");
        test::write_file(hand, "hand");
        Project& project = app->project;
        project = new_project();
        Element spoken = new_element(project, Text{"Hello", 64, "Clean"}, {0, 0});
        spoken.narration.emplace().audio = clip.string();
        project.elements.push_back(spoken);
        project.elements.push_back(new_element(project, Image{picture.string(), 10, 10}, {0, 0}));
        app->undo_stack.push_back(project);
        project.elements.push_back(spoken);
        project.music = music.string();
        project.hand_photo = HandPhoto{.path = hand.string()};
        app->committed = project;
    }

    // The references of the project file at `path`, as written in it.
    static std::vector<std::string> written_references(const fs::path& path) {
        Project written = project_from_json(test::read_file(path)).value();
        std::vector<std::string> references;
        for_each_media_reference(written,
                                 [&](const std::string& path) { references.push_back(path); });
        return references;
    }

    test::TempDir temp;
    test::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
    fs::path clip = data_dir() / "media" / "narration-1-3f9a0c1d.wav";
    fs::path music = data_dir() / "media" / "music-calm-1700000000.wav";
    fs::path picture = temp.path() / "pictures" / "me.png";
    fs::path hand = temp.path() / "pictures" / "hand.png";
};

TEST(SavedMedia, TheFirstSaveMovesMadeMediaInAndSaveAsCopiesThemToTheNewFolder) {
    MadeMediaFixture f;
    const fs::path talk = f.temp.path() / "films" / "talk.tavrodoc";
    fs::create_directories(talk.parent_path());
    ASSERT_TRUE(write_project_file(*f.app, f.ctx, talk));

    const fs::path talk_media = f.temp.path() / "films" / "talk media";
    EXPECT_EQ(test::names_in(talk_media),
              (std::set<std::string>{"narration-1-3f9a0c1d.wav", "music-calm-1700000000.wav"}));
    EXPECT_TRUE(test::names_in(data_dir() / "media").empty());
    EXPECT_EQ(test::read_file(talk_media / "narration-1-3f9a0c1d.wav"), "clip");
    // Named from the project's folder; the user's own files stay where they are.
    EXPECT_EQ(f.written_references(talk),
              (std::vector<std::string>{"talk media/narration-1-3f9a0c1d.wav", f.picture.string(),
                                        "talk media/narration-1-3f9a0c1d.wav",
                                        "talk media/music-calm-1700000000.wav", f.hand.string()}));
    const std::string moved_clip = (talk_media / "narration-1-3f9a0c1d.wav").string();
    EXPECT_EQ(f.app->project.elements[0].narration->audio, moved_clip);
    EXPECT_EQ(f.app->project.elements[2].narration->audio, moved_clip);
    EXPECT_EQ(f.app->project.music, (talk_media / "music-calm-1700000000.wav").string());
    EXPECT_EQ(f.app->committed, f.app->project);
    EXPECT_EQ(f.app->undo_stack.at(0).elements[0].narration->audio, moved_clip);
    // Read back, the file's references name the same files.
    EXPECT_EQ(read_project_file(talk).value().project, f.app->project);

    // Saved as another file: the new folder gets copies, the old project keeps its own. A name
    // already taken there gets a number.
    const fs::path lecture = f.temp.path() / "lectures" / "lecture.tavrodoc";
    const fs::path lecture_media = f.temp.path() / "lectures" / "lecture media";
    fs::create_directories(lecture_media);
    test::write_file(lecture_media / "narration-1-3f9a0c1d.wav", "another clip");
    ASSERT_TRUE(write_project_file(*f.app, f.ctx, lecture));
    EXPECT_EQ(test::names_in(lecture_media),
              (std::set<std::string>{"narration-1-3f9a0c1d.wav", "narration-1-3f9a0c1d-2.wav",
                                     "music-calm-1700000000.wav"}));
    EXPECT_EQ(test::read_file(lecture_media / "narration-1-3f9a0c1d.wav"), "another clip");
    EXPECT_EQ(test::read_file(lecture_media / "narration-1-3f9a0c1d-2.wav"), "clip");
    EXPECT_EQ(test::names_in(talk_media),
              (std::set<std::string>{"narration-1-3f9a0c1d.wav", "music-calm-1700000000.wav"}));
    EXPECT_EQ(f.written_references(lecture)[0], "lecture media/narration-1-3f9a0c1d-2.wav");
    EXPECT_EQ(f.written_references(talk)[0], "talk media/narration-1-3f9a0c1d.wav");
}

TEST(SavedMedia, AFailedSaveOrMoveLeavesTheProjectPointingToFilesThatExist) {
    MadeMediaFixture f;
    const Project before = f.app->project;
    // The file can't be written: the copies and the folder made for them go again.
    const fs::path folder_in_the_way = f.temp.path() / "talk.tavrodoc";
    fs::create_directories(folder_in_the_way);
    EXPECT_FALSE(write_project_file(*f.app, f.ctx, folder_in_the_way));
    EXPECT_EQ(f.app->project, before);
    EXPECT_FALSE(fs::exists(f.temp.path() / "talk media"));
    EXPECT_TRUE(fs::exists(f.clip) && fs::exists(f.music));

    // The media folder can't be made: the file is saved, pointing to the clips where they are.
    const fs::path story = f.temp.path() / "story.tavrodoc";
    test::write_file(f.temp.path() / "story media", "a file in the folder's place");
    ASSERT_TRUE(write_project_file(*f.app, f.ctx, story));
    EXPECT_EQ(f.app->project, before);
    EXPECT_EQ(f.written_references(story)[0], f.clip.string());
    EXPECT_TRUE(fs::exists(f.clip) && fs::exists(f.music));

    // The next save brings them in.
    fs::remove(f.temp.path() / "story media");
    ASSERT_TRUE(write_project_file(*f.app, f.ctx, story));
    EXPECT_EQ(f.written_references(story)[0], "story media/narration-1-3f9a0c1d.wav");
    EXPECT_FALSE(fs::exists(f.clip));
}

}  // namespace
}  // namespace tav
