#include "platform/file_dialog.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/fake_dialog_programs.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

const DialogRequest open_projects{.kind = DialogKind::open,
                                  .start_folder = "/home/ann/Documents",
                                  .filter = DialogFilter{"Tavrolin project", {"tavrodoc", "json"}},
                                  .proposed_name = {}};
const DialogRequest save_project{.kind = DialogKind::save,
                                 .start_folder = "/home/ann/films",
                                 .filter = DialogFilter{"Tavrolin project", {"tavrodoc"}},
                                 .proposed_name = "My animation.tavrodoc"};

std::optional<fs::path> shown(const DialogRequest& request) {
    const std::optional<DialogProgram> program = find_dialog_program();
    EXPECT_TRUE(program.has_value());
    if (!program) return std::nullopt;
    std::expected<std::optional<fs::path>, std::string> chosen = run_file_dialog(*program, request);
    EXPECT_TRUE(chosen.has_value()) << chosen.error();
    return chosen.value_or(std::nullopt);
}

TEST(FileDialog, ZenityIsAskedWithTheFolderTheFilterAndTheProposedName) {
    const test::FakeDialogPrograms fakes;
    fakes.write("zenity", "/home/ann/Documents/intro.tavrodoc\n");
    fakes.write("kdialog", "/elsewhere\n");

    EXPECT_EQ(shown(open_projects), fs::path("/home/ann/Documents/intro.tavrodoc"));
    EXPECT_EQ(fakes.args("zenity"), (Args{"--file-selection", "--filename=/home/ann/Documents/",
                                          "--file-filter=Tavrolin project | *.tavrodoc *.json"}));

    shown(save_project);
    EXPECT_EQ(fakes.args("zenity"), (Args{"--file-selection", "--save", "--confirm-overwrite",
                                          "--filename=/home/ann/films/My animation.tavrodoc",
                                          "--file-filter=Tavrolin project | *.tavrodoc"}));
    EXPECT_EQ(fakes.args("kdialog"), std::nullopt);

    DialogRequest unfiltered = save_project;
    unfiltered.filter.reset();
    unfiltered.proposed_name = "intro frames";
    shown(unfiltered);
    EXPECT_EQ(fakes.args("zenity"), (Args{"--file-selection", "--save", "--confirm-overwrite",
                                          "--filename=/home/ann/films/intro frames"}));
}

TEST(FileDialog, KdialogStandsInWhenZenityIsMissing) {
    const test::FakeDialogPrograms fakes;
    fakes.write("kdialog", "/home/ann/films/story\n");

    EXPECT_EQ(shown(open_projects), fs::path("/home/ann/films/story"));
    EXPECT_EQ(fakes.args("kdialog"), (Args{"--getopenfilename", "/home/ann/Documents",
                                           "Tavrolin project (*.tavrodoc *.json)"}));

    shown(save_project);
    EXPECT_EQ(fakes.args("kdialog"),
              (Args{"--getsavefilename", "/home/ann/films/My animation.tavrodoc",
                    "Tavrolin project (*.tavrodoc)"}));
}

TEST(FileDialog, WithNeitherProgramThereIsNoDialog) {
    const test::FakeDialogPrograms fakes;
    EXPECT_FALSE(find_dialog_program().has_value());
}

TEST(FileDialog, OnlyOneLineOnASuccessfulExitIsAnAnswer) {
    struct Case {
        std::string answer;
        int exit_code;
        std::optional<fs::path> chosen;
    };
    const Case cases[] = {
        {"/films/story\n", 0, "/films/story"},
        {"/films/no line break", 0, "/films/no line break"},
        {"/films/two\nlines\n", 0, std::nullopt},  // a path with a line break in it
        {"/films/story\n\n", 0, std::nullopt},
        {"", 0, std::nullopt},
        {"", 1, std::nullopt},                      // cancelled
        {"/films/story\n", 5, std::nullopt},        // any other failure
        {"/films/caf\xe9\n", 0, "/films/caf\xe9"},  // the name's bytes as they are
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const test::FakeDialogPrograms fakes;
        fakes.write("zenity", c.answer, c.exit_code);
        EXPECT_EQ(shown(open_projects), c.chosen);
    }
}

TEST(FileDialog, AProgramFoundBeforeTheDialogsWereClosedShowsNothing) {
    const test::FakeDialogPrograms fakes;
    fakes.write("zenity", "/films/story\n");
    const std::optional<DialogProgram> program = find_dialog_program();
    ASSERT_TRUE(program.has_value());

    close_open_dialogs();
    const std::expected<std::optional<fs::path>, std::string> chosen =
        run_file_dialog(*program, open_projects);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, std::nullopt);
    EXPECT_EQ(fakes.args("zenity"), std::nullopt);
    // One found afterwards shows as usual.
    EXPECT_EQ(shown(open_projects), fs::path("/films/story"));
}

}  // namespace
}  // namespace tav
