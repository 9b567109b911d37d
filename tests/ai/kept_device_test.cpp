#include "ai/kept_device.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai/ai_paths.h"
#include "tests/ai/python_env_world.h"

namespace tav {
namespace {

using test::PythonEnvWorld;

// An environment whose Python notes each run and passes the check for omnivoice alone.
class KeptInstallsTest : public ::testing::Test {
  protected:
    KeptInstallsTest() {
        forget_kept_installs();
        PythonEnvWorld::write_program(
            venv_python(),
            "echo \"python $*\" >> '" + world.runs_path().string() + "'\n[ \"$3\" = omnivoice ]\n");
    }
    ~KeptInstallsTest() override { forget_kept_installs(); }

    // How many model checks ran so far.
    std::size_t checks() const { return world.runs().size(); }

    PythonEnvWorld world;
};

// A model is checked once; an install in this process, or one another process writes to the
// install log, has it checked again.
TEST_F(KeptInstallsTest, AModelIsCheckedAgainOnlyAfterAnInstall) {
    EXPECT_TRUE(kept_model_installed("omnivoice"));
    EXPECT_FALSE(kept_model_installed("chatterbox"));
    EXPECT_EQ(checks(), 2u);
    EXPECT_TRUE(kept_model_installed("omnivoice"));
    EXPECT_FALSE(kept_model_installed("chatterbox"));
    EXPECT_EQ(checks(), 2u);

    forget_kept_installs();
    EXPECT_TRUE(kept_model_installed("omnivoice"));
    EXPECT_EQ(checks(), 3u);

    write_log_line(world.open_log(), "--- Installing Chatterbox ---");
    EXPECT_TRUE(kept_model_installed("omnivoice"));
    EXPECT_EQ(checks(), 4u);
    EXPECT_TRUE(kept_model_installed("omnivoice"));
    EXPECT_EQ(checks(), 4u);
}

// The lasting facts are measured on the first call only (the speech engine is asked once), the
// free disk on every call.
TEST_F(KeptInstallsTest, TheLastingFactsAreMeasuredOnceAndTheDiskEveryTime) {
    for (const char* name : {"espeak-ng", "df"}) {
        PythonEnvWorld::write_program(
            world.bin() / name,
            "echo \"" + std::string(name) + " $*\" >> '" + world.runs_path().string() + "'\n");
    }
    (void)kept_device_report();
    (void)kept_device_report();
    (void)kept_device_report();
    std::size_t spoken = 0;
    std::size_t measured = 0;
    for (const std::string& run : world.runs()) {
        spoken += run.starts_with("espeak-ng");
        measured += run.starts_with("df");
    }
    // No other test of this program asks for the kept report, so this one measured first.
    EXPECT_EQ(spoken, 1u);
    EXPECT_EQ(measured, 3u);
}

}  // namespace
}  // namespace tav
