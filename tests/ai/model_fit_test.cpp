/*
 * Checks how a model is matched to a computer and how the program tells that a model is installed.
 * The first half changes a hand-made DeviceReport one figure at a time and compares the level and
 * exact message from model_fit, so it needs nothing from the real machine. The second half builds
 * an InstallWorld, where voices are plain files and Python is a shell script that notes its runs,
 * and asks model_installed and default_voice_model. The noted runs show when Python was asked at
 * all.
 */
#include "ai/model_fit.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai/ai_paths.h"
#include "ai/ai_time_limits.h"
#include "ai/model_catalogue.h"
#include "ai/speech_voices.h"
#include "tests/ai/python_env_world.h"
#include "tests/platform/test_files.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::PythonEnvWorld;
using test::write_file;

// An unknown id marks the test as failed but still gives an empty entry, so the caller carries on
// and may report further failures that follow from it.
AiModel model(std::string_view id) {
    for (const AiModel& entry : ai_models())
        if (entry.id == id) return entry;
    ADD_FAILURE() << "no model " << id;
    return {};
}

// Python, 8 GB memory, no graphics card, no free-disk figure, no speech engine.
DeviceReport plain_laptop() {
    // The other fields keep their defaults. An unset free-disk figure means the disk rule refuses
    // nothing, which is why the memory and graphics rules can be tested on this report alone.
    DeviceReport report;
    report.os = "linux x86_64";
    report.ram_gb = 8;
    report.python = "Python 3.11.2";
    return report;
}

// The cases are written as bare brace lists and unpacked by position, so the order of the fields
// matters.
struct FitCase {
    const char* id;
    FitLevel level;
    const char* message;
};

void expect_fits(const DeviceReport& report, const std::vector<FitCase>& cases) {
    for (const auto& [id, level, message] : cases) {
        SCOPED_TRACE(id);
        const ModelFit fit = model_fit(report, model(id));
        EXPECT_EQ(fit.level, level);
        EXPECT_EQ(fit.message, message);
    }
}

TEST(ModelFit, ALaptopWithoutGraphicsCard) {
    expect_fits(
        plain_laptop(),
        {
            {"kokoro", FitLevel::runs_well, "Runs on the processor; needs about 1 GB memory."},
            // Needs round up; below 1 GB they say so.
            {"kitten", FitLevel::runs_well, "Runs on the processor; needs under 1 GB memory."},
            {"omnivoice", FitLevel::runs_slowly,
             "No suitable graphics card, so it would run on the processor (much slower). "
             "Best with about 4 GB graphics memory."},
            {"chatterbox", FitLevel::runs_slowly,
             "No suitable graphics card, so it would run on the processor (much slower). "
             "Best with about 6 GB graphics memory."},
            {"heartmula", FitLevel::too_heavy, "Needs an NVIDIA graphics card with about 16 GB."},
            {"acestep", FitLevel::too_heavy, "Needs a graphics card with about 4 GB."},
            {"composer", FitLevel::runs_well, "Built into the app."},
            {"system", FitLevel::too_heavy, "No speech engine found (install espeak-ng on Linux)."},
        });
    // With 0.4 GB the processor is no longer a way out: omnivoice drops from slow to too heavy and
    // is now told about the card it would need. The speech engine's name is enough for system to
    // run well.
    DeviceReport small = plain_laptop();
    small.ram_gb = 0.4f;
    small.system_voice = "espeak-ng";
    expect_fits(
        small,
        {
            {"kitten", FitLevel::too_heavy, "Needs under 1 GB memory; this computer has 0.4 GB."},
            {"omnivoice", FitLevel::too_heavy, "Needs a graphics card with about 4 GB."},
            {"system", FitLevel::runs_well, "Uses your computer's speech engine."},
        });
}

TEST(ModelFit, ACardThatIsNotNvidiasFitsOnlyModelsThatDontNeedNvidia) {
    DeviceReport report = plain_laptop();
    report.gpu = "AMD graphics card";
    report.gpu_gb = 16;
    expect_fits(
        report,
        {
            {"omnivoice", FitLevel::runs_well, "Your graphics card has enough memory (16 GB)."},
            {"heartmula", FitLevel::too_heavy, "Needs an NVIDIA graphics card with about 16 GB."},
        });
    // The card's name still says AMD, so it is this flag and not the name that decides.
    report.nvidia = true;
    expect_fits(report, {{"heartmula", FitLevel::runs_well,
                          "Your graphics card has enough memory (16 GB)."}});
    // The figure isn't rounded before the comparison: 15.99 falls short of 16, though it would
    // print as 16 if rounded to a whole number.
    report.gpu_gb = 15.99f;  // "at least" on the 32-bit figures
    expect_fits(report, {{"heartmula", FitLevel::too_heavy,
                          "Needs an NVIDIA graphics card with about 16 GB."}});
}

TEST(ModelFit, WithoutPythonOnlyTheSpeechProgramsVoicesAndHandMadeSetupsPass) {
    // Memory and graphics card are ample, so Python is the one thing left that can turn a model
    // down. kokoro and kitten pass because the speech program runs them, and acestep because it is
    // set up by hand.
    DeviceReport report = plain_laptop();
    report.python.reset();
    report.ram_gb = 64;
    report.gpu_gb = 24;
    report.nvidia = true;
    for (const char* id : {"omnivoice", "chatterbox", "heartmula", "yue2"})
        expect_fits(report, {{id, FitLevel::too_heavy, "Needs Python 3 installed."}});
    EXPECT_EQ(model_fit(report, model("kokoro")).level, FitLevel::runs_well);
    EXPECT_EQ(model_fit(report, model("kitten")).level, FitLevel::runs_well);
    EXPECT_EQ(model_fit(report, model("acestep")).message,
              "Your graphics card has enough memory (24 GB).");
}

TEST(ModelFit, TheDiskRuleNeedsStrictlyMoreThanIsFree) {
    DeviceReport report = plain_laptop();
    // What is free rounds down, so it never reads as the need it falls short of.
    report.free_disk_gb = 5.6f;
    expect_fits(
        report,
        {
            {"chatterbox", FitLevel::too_heavy, "Needs about 6 GB free disk space; 5 GB free."},
            {"kokoro", FitLevel::runs_well, "Runs on the processor; needs about 1 GB memory."},
            {"composer", FitLevel::runs_well, "Built into the app."},
        });
    // 6 GB is enough where 5.6 wasn't. With the disk rule passed, chatterbox falls through to the
    // graphics rule, which calls it slow on this laptop.
    report.free_disk_gb = 6;
    EXPECT_EQ(model_fit(report, model("chatterbox")).level, FitLevel::runs_slowly);
    // Zero is a known figure, unlike an unset one, so the rule applies. Amounts below 1 GB are
    // shown with one decimal, hence "0.0 GB".
    report.free_disk_gb = 0;  // df's unreadable line: a full disk
    EXPECT_EQ(model_fit(report, model("kitten")).message,
              "Needs under 1 GB free disk space; 0.0 GB free.");
    // kokoro needs 0.3 GB, so 0.25 falls short, and the shown figure is 0.2.
    report.free_disk_gb = 0.25f;
    EXPECT_EQ(model_fit(report, model("kokoro")).message,
              "Needs under 1 GB free disk space; 0.2 GB free.");
    // A fractional need over one rounds up.
    report.free_disk_gb = 100;
    // The need of 1.5 GB is shown as 2 and the 1.2 GB present as 1, so the message can't read as
    // if both were equal. The 100 GB of disk keeps the disk rule out of the way.
    report.ram_gb = 1.2f;
    AiModel bigger = model("kokoro");
    bigger.ram_gb = 1.5f;
    EXPECT_EQ(model_fit(report, bigger).message,
              "Needs about 2 GB memory; this computer has 1 GB.");
    // The labels are indexed by the level's value, so both have to keep the same order.
    EXPECT_EQ(MODEL_FIT_LABELS[static_cast<std::size_t>(FitLevel::runs_slowly)],
              "Runs, but slowly");
}

// A machine whose installs are fixtures: the speech program's voices as files, and an
// environment's Python that notes "python ARGS" and answers "check" for the ids in `passing`.
class InstallWorld : public PythonEnvWorld {
  public:
    void install_speech_voice(std::string_view id) const {
        // The program is shared by the speech voices, so installing a second voice just writes it
        // again. Its files hold "x", as being there is all the check asks for. The id has to be
        // one that speech_voice knows, since its result is used unchecked.
        write_program(speech_program_path(), "exit 0\n");
        const SpeechVoice& voice = *speech_voice(id);
        fs::create_directories(voice_dir(id));
        for (const std::string_view name :
             {std::string_view("model.int8.onnx"), std::string_view("voices.bin"), voice.lexicon})
            write_file(voice_dir(id) / name, "x");
    }
    void make_environment(const std::string& passing, const std::string& extra = "") const {
        // The run is noted before `extra`, so even a check that hangs or fails leaves a line. $2
        // is the command and $3 the id. Spaces around both sides make the match a whole word: with
        // "omnivoice" passing, " omnivoice " matches and "omni" doesn't.
        write_program(venv_python(), "echo \"python $*\" >> '" + runs_path().string() + "'\n" +
                                         extra +
                                         "[ \"$2\" = check ] || exit 2\n"
                                         "case \" " +
                                         passing +
                                         " \" in *\" $3 \"*) echo ok; exit 0 ;; esac\n"
                                         "exit 2\n");
    }
};

TEST(ModelInstalled, SpeechProgramVoicesNeedTheProgramAndEveryFile) {
    const InstallWorld world;
    EXPECT_TRUE(model_installed("system"));
    EXPECT_TRUE(model_installed("composer"));
    EXPECT_FALSE(model_installed("kokoro"));
    world.install_speech_voice("kokoro");
    EXPECT_TRUE(model_installed("kokoro"));
    // The program is there by now, so it is kitten's own files that are lacking.
    EXPECT_FALSE(model_installed("kitten"));
    for (const char* name : {"model.int8.onnx", "voices.bin", "lexicon-us-en.txt"}) {
        SCOPED_TRACE(name);
        // Each file is moved aside and then put back, so exactly one is absent at a time and each
        // is shown to be needed.
        fs::rename(voice_dir("kokoro") / name, world.root() / "aside");
        EXPECT_FALSE(model_installed("kokoro"));
        fs::rename(world.root() / "aside", voice_dir("kokoro") / name);
    }
    fs::remove(speech_program_path());
    EXPECT_FALSE(model_installed("kokoro"));
    EXPECT_TRUE(world.runs().empty());  // no Python asked
}

TEST(ModelInstalled, OtherModelsAskTheScriptsCheck) {
    const InstallWorld world;
    EXPECT_FALSE(model_installed("omnivoice"));
    EXPECT_TRUE(world.runs().empty());  // no environment: nothing started
    world.make_environment("omnivoice");
    EXPECT_TRUE(model_installed("omnivoice"));
    EXPECT_FALSE(model_installed("nonexistent"));  // the script's exit 2
    const std::string script = (ai_dir() / "brenso_ai.py").string();
    EXPECT_EQ(world.runs(), (std::vector<std::string>{"python " + script + " check omnivoice",
                                                      "python " + script + " check nonexistent"}));
    EXPECT_TRUE(fs::exists(script));
}

TEST(ModelInstalled, AHungCheckCountsAsNotInstalled) {
    test::within(60s, [] {
        const InstallWorld world;
        world.make_environment("omnivoice", "sleep 30\n");
        // The check would sleep for 30 seconds, so returning within 10 shows that the limit of 300
        // ms ended it. The limits hold for the whole process and are put back as soon as the call
        // returns.
        set_ai_time_limits({.model_check = 300ms});
        const auto started = std::chrono::steady_clock::now();
        const bool installed = model_installed("omnivoice");
        set_ai_time_limits({});
        EXPECT_FALSE(installed);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    });
}

TEST(DefaultVoiceModel, TakesTheFirstInstalledVoiceModel) {
    const InstallWorld world;
    EXPECT_EQ(default_voice_model(), "system");
    // The models are installed from the least preferred to the most, so each new one has to
    // overtake the one before. system is the answer when none is installed.
    world.make_environment("chatterbox");
    EXPECT_EQ(default_voice_model(), "chatterbox");
    world.install_speech_voice("kitten");
    EXPECT_EQ(default_voice_model(), "kitten");
    world.install_speech_voice("kokoro");
    EXPECT_EQ(default_voice_model(), "kokoro");
}

}  // namespace
}  // namespace tav
