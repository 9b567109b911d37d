#include "platform/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::permissions;
using test::ScopedEnv;
using test::TempDir;

// In the tables, a value that starts with '/' is taken under the test's temporary folder.
std::optional<std::string> under(const fs::path& root, const std::optional<std::string>& value) {
    if (value && value->starts_with('/')) return root.string() + *value;
    return value;
}

TEST(Folders, DataAndCacheFollowAbsoluteXdgVariablesOnly) {
    struct Case {
        std::optional<std::string> data_env, cache_env;
        std::string data, cache;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, "/home/.local/share/Tavrolin", "/home/.cache"},
        {"/data", "/cache", "/data/Tavrolin", "/cache"},
        {"", "", "/home/.local/share/Tavrolin", "/home/.cache"},
        {"data", "cache", "/home/.local/share/Tavrolin", "/home/.cache"},
    };
    TempDir tmp;
    ScopedEnv home("HOME", tmp.path().string() + "/home");
    for (const Case& c : cases) {
        ScopedEnv data("XDG_DATA_HOME", under(tmp.path(), c.data_env));
        ScopedEnv cache("XDG_CACHE_HOME", under(tmp.path(), c.cache_env));
        EXPECT_EQ(data_home_dir(), fs::path(*under(tmp.path(), c.data)));
        EXPECT_EQ(cache_home_dir(), fs::path(*under(tmp.path(), c.cache)));
    }
}

TEST(Folders, HomeComesFromThePasswordDatabaseWithoutAnAbsoluteHome) {
    passwd* entry = getpwuid(getuid());
    if (entry == nullptr) GTEST_SKIP() << "this user has no password database entry";
    const fs::path expected = fs::path(entry->pw_dir) / ".local/share/Tavrolin";
    ScopedEnv data("XDG_DATA_HOME", std::nullopt);
    for (const std::optional<std::string>& value :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("relative")}) {
        ScopedEnv home("HOME", value);
        EXPECT_EQ(home_dir(), fs::path(entry->pw_dir));
        EXPECT_EQ(data_home_dir(), expected);
    }
}

TEST(Folders, DocumentsAndVideosComeFromUserDirs) {
    struct Case {
        const char* name;
        std::optional<std::string> config_env;  // where user-dirs.dirs is looked for
        std::optional<std::string>
            file;  // its content, {tmp} standing for that folder; none: no file
        std::string documents, videos;
    };
    const Case cases[] = {
        {"no file", std::nullopt, std::nullopt, "/home/Documents", "/home/Videos"},
        {"the usual lines", std::nullopt,
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_VIDEOS_DIR=\"$HOME/Films\"\n",
         "/home/Docs", "/home/Films"},
        {"config home from its variable", "/config", "XDG_DOCUMENTS_DIR=\"$HOME/Elsewhere\"\n",
         "/home/Elsewhere", "/home/Videos"},
        {"relative config home ignored", "config", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n",
         "/home/Docs", "/home/Videos"},
        {"absolute paths, blanks, trailing slash", std::nullopt,
         "  XDG_DOCUMENTS_DIR = \"{tmp}/docs/\"\n\tXDG_VIDEOS_DIR=\"$HOME\"\n", "/docs", "/home"},
        {"comments do not count and the last line wins", std::nullopt,
         "#XDG_DOCUMENTS_DIR=\"$HOME/Commented\"\nXDG_DOCUMENTS_DIR=\"$HOME/First\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Second\"\n",
         "/home/Second", "/home/Videos"},
        {"escapes and other dollars stay text", std::nullopt,
         "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\" \\\\ $USER $(id)\"\n",
         "/home/My \"Docs\" \\ $USER $(id)", "/home/Videos"},
        {"values that are not $HOME or absolute are ignored", std::nullopt,
         "XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\nXDG_VIDEOS_DIR=\"Movies\"\n", "/home/Documents",
         "/home/Videos"},
        {"unquoted or unterminated values are ignored", std::nullopt,
         "XDG_DOCUMENTS_DIR=$HOME/Bare\nXDG_VIDEOS_DIR=\"$HOME/Open\n", "/home/Documents",
         "/home/Videos"},
        {"a longer key is another key", std::nullopt, "XDG_DOCUMENTS_DIRS=\"$HOME/Other\"\n",
         "/home/Documents", "/home/Videos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        ScopedEnv home("HOME", tmp.path().string() + "/home");
        const std::optional<std::string> config_env = under(tmp.path(), c.config_env);
        ScopedEnv config("XDG_CONFIG_HOME", config_env);
        if (c.file) {
            const fs::path folder = config_env && config_env->starts_with('/')
                                        ? fs::path(*config_env)
                                        : tmp.path() / "home/.config";
            fs::create_directories(folder);
            std::string content = *c.file;
            if (const std::size_t at = content.find("{tmp}"); at != std::string::npos) {
                content.replace(at, 5, tmp.path().string());
            }
            test::write_file(folder / "user-dirs.dirs", content);
        }
        EXPECT_EQ(documents_dir(), fs::path(*under(tmp.path(), c.documents)));
        EXPECT_EQ(videos_dir(), fs::path(*under(tmp.path(), c.videos)));
    }
}

TEST(Folders, EnsurePrivateDirCreatesMissingFoldersPrivate) {
    TempDir tmp;
    const mode_t old_umask = umask(022);
    const fs::path dir = tmp.path() / "a/b/c";
    const auto created = ensure_private_dir(dir);
    umask(old_umask);
    ASSERT_TRUE(created.has_value()) << created.error();
    for (const fs::path& folder : {tmp.path() / "a", tmp.path() / "a/b", dir}) {
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_EQ(permissions(folder), 0700u) << folder;
    }
    EXPECT_TRUE(ensure_private_dir(dir).has_value());

    test::write_file(tmp.path() / "file", "x");
    for (const fs::path& blocked : {tmp.path() / "file", tmp.path() / "file/below"}) {
        const auto result = ensure_private_dir(blocked);
        ASSERT_FALSE(result.has_value()) << blocked;
        EXPECT_EQ(result.error(),
                  "Couldn't create the folder " + blocked.string() + ": Not a directory.");
    }
}

TEST(Folders, PrivateTempDirUsesTheRuntimeFolderWhenItIsOurs) {
    TempDir tmp;
    ScopedEnv runtime("XDG_RUNTIME_DIR", tmp.path().string());
    const auto dir = private_temp_dir();
    ASSERT_TRUE(dir.has_value()) << dir.error();
    EXPECT_EQ(*dir, tmp.path() / "Tavrolin");
    EXPECT_TRUE(fs::is_directory(*dir));
    EXPECT_EQ(permissions(*dir) & 077, 0u);
    const auto again = private_temp_dir();
    ASSERT_TRUE(again.has_value()) << again.error();
    EXPECT_EQ(*again, *dir);
}

TEST(Folders, PrivateTempDirFallsBackToTmp) {
    const fs::path fallback = "/tmp/Tavrolin-" + std::to_string(geteuid());
    TempDir tmp;
    fs::create_directory(tmp.path() / "theirs");
    fs::path file = tmp.path() / "file";
    test::write_file(file, "");
    std::vector<std::optional<std::string>> runtimes = {
        std::nullopt, "", "relative/run", (tmp.path() / "missing").string(), file.string()};
    if (geteuid() == 0) {
        ASSERT_EQ(chown((tmp.path() / "theirs").c_str(), 65534, 65534), 0);
        runtimes.push_back((tmp.path() / "theirs").string());
    }
    for (const std::optional<std::string>& value : runtimes) {
        SCOPED_TRACE(value.value_or("(unset)"));
        ScopedEnv runtime("XDG_RUNTIME_DIR", value);
        const auto dir = private_temp_dir();
        ASSERT_TRUE(dir.has_value()) << dir.error();
        EXPECT_EQ(*dir, fallback);
        EXPECT_EQ(permissions(fallback) & 077, 0u);
    }
}

TEST(Folders, PrivateTempDirRefusesAFolderItCannotTrust) {
    struct Case {
        const char* name;
        void (*plant)(const fs::path& dir);
        const char* problem;
    };
    std::vector<Case> cases = {
        {"a link to our own folder",
         [](const fs::path& dir) {
             fs::create_directory(dir.parent_path() / "real");
             fs::permissions(dir.parent_path() / "real", fs::perms::owner_all);
             fs::create_directory_symlink(dir.parent_path() / "real", dir);
         },
         "it is not a plain folder"},
        {"a file", [](const fs::path& dir) { test::write_file(dir, ""); },
         "it is not a plain folder"},
        {"a folder others may enter",
         [](const fs::path& dir) {
             fs::create_directory(dir);
             fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
         },
         "other users have access to it"},
    };
    if (geteuid() == 0) {
        cases.push_back({"another user's folder",
                         [](const fs::path& dir) {
                             fs::create_directory(dir);
                             fs::permissions(dir, fs::perms::owner_all);
                             ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
                         },
                         "another user owns it"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        ScopedEnv runtime("XDG_RUNTIME_DIR", tmp.path().string());
        const fs::path dir = tmp.path() / "Tavrolin";
        c.plant(dir);
        const auto result = private_temp_dir();
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), "The temporary folder " + dir.string() +
                                      " isn't safe to use: " + c.problem + ".");
    }
}

}  // namespace
}  // namespace tav
