#pragma once

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "ai/ai_paths.h"
#include "ai/install_log.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav::test {

// A machine of its own for the private environment: the data folder and the home under a
// temporary root, and a search path of `bin` alone (fake programs written there), or with the
// system's folders when a test needs Debian's python3. Every fake notes "NAME args" in runs.log.
class PythonEnvWorld {
  public:
    explicit PythonEnvWorld(bool with_system_programs = false) {
        std::filesystem::create_directories(bin());
        std::filesystem::create_directories(home());
        std::filesystem::create_directories(templates());
        path_.emplace("PATH", bin().string() + (with_system_programs ? ":/usr/bin:/bin" : ""));
        // What an environment made by a fake answers, and the uv that a bootstrap pip installs.
        write_program(templates() / "venv-python", python_script("venv-python", "3 12"));
        write_program(templates() / "uv", uv_script(0));
    }

    const std::filesystem::path& root() const { return dir_.path(); }
    std::filesystem::path bin() const { return root() / "bin"; }
    std::filesystem::path home() const { return root() / "home"; }
    std::filesystem::path templates() const { return root() / "templates"; }
    std::filesystem::path runs_path() const { return root() / "runs.log"; }
    std::filesystem::path venv() const { return ai_dir() / "venv"; }
    std::filesystem::path bootstrap() const { return ai_dir() / "bootstrap"; }

    std::vector<std::string> runs() const { return lines(read_file(runs_path())); }
    std::vector<std::string> log_lines() const {
        return lines(read_file(ai_dir() / "install.log"));
    }

    InstallLog open_log() const {
        auto log = open_install_log();
        EXPECT_TRUE(log.has_value()) << log.error();
        return std::move(*log);
    }

    static void write_program(const std::filesystem::path& path, const std::string& body) {
        std::filesystem::create_directories(path.parent_path());
        write_file(path, "#!/bin/sh\nexport PATH=/usr/bin:/bin\n" + body);
        std::filesystem::permissions(path, std::filesystem::perms(0755));
    }

    // A Python that answers `version` ("3 11"), makes environments with a copy of itself (exit
    // `venv_exit`), and pip-installs uv beside itself (exit `pip_exit`).
    std::string python_script(const std::string& name, const std::string& version,
                              int venv_exit = 0, int pip_exit = 0) const {
        const std::string dotted = version.substr(0, version.find(' ')) + "." +
                                   version.substr(version.find(' ') + 1) + ".0";
        return fmt::format(
            "echo \"{0} $*\" >> '{1}'\n"
            "case \"$1\" in\n"
            "  --version) echo 'Python {2}' ;;\n"
            "  -c) echo '{3}' ;;\n"
            "  -m) if [ \"$2\" = venv ]; then\n"
            "        [ {4} = 0 ] || {{ echo 'venv failed' >&2; exit {4}; }}\n"
            "        mkdir -p \"$3/bin\" && cp \"$0\" \"$3/bin/python\"\n"
            "      else\n"
            "        [ {6} = 0 ] || {{ echo 'pip failed' >&2; exit {6}; }}\n"
            "        for last; do :; done\n"
            "        [ \"$last\" = uv ] && cp '{5}/uv' \"$(dirname \"$0\")/uv\"\n"
            "      fi ;;\n"
            "esac\n"
            "exit 0\n",
            name, runs_path().string(), dotted, version, venv_exit, templates().string(), pip_exit);
    }

    // A uv whose "venv" prints a line to each stream, then makes an environment whose Python
    // answers 3.12 or exits with `venv_exit`.
    std::string uv_script(int venv_exit) const {
        return fmt::format(
            "echo \"uv $*\" >> '{0}'\n"
            "case \"$1\" in\n"
            "  --version) echo 'uv 0.5.11' ;;\n"
            "  venv) echo 'uv venv output'; echo 'uv venv complaint' >&2\n"
            "        [ {1} = 0 ] || exit {1}\n"
            "        mkdir -p \"$5/bin\" && cp '{2}/venv-python' \"$5/bin/python\" ;;\n"
            "esac\n"
            "exit 0\n",
            runs_path().string(), venv_exit, templates().string());
    }

    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> result;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            result.push_back(line);
        return result;
    }

  private:
    TempDir dir_;
    ScopedEnv data_{"XDG_DATA_HOME", (dir_.path() / "data").string()};
    ScopedEnv home_{"HOME", (dir_.path() / "home").string()};
    std::optional<ScopedEnv> path_;
};

}  // namespace tav::test
