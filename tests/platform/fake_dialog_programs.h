#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/core.h>

#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/platform/text_lines.h"

namespace tav::test {

// Stand-ins for zenity and kdialog in a folder that becomes the whole $PATH while the object
// lives: each logs its arguments, one a line, and answers as written.
class FakeDialogPrograms {
  public:
    FakeDialogPrograms() { std::filesystem::create_directories(bin()); }

    // `name` prints `answer` and exits with `exit_code`.
    void write(const std::string& name, const std::string& answer, int exit_code = 0) const {
        write_file(dir_.path() / (name + ".answer"), answer);
        write_program(name, fmt::format("cat '{}'\nexit {}\n",
                                        (dir_.path() / (name + ".answer")).string(), exit_code));
    }

    // `name` writes its process id (its group's) to pid_file(name), then waits a minute with a
    // child of its own, as a dialog left open does.
    void write_waiting(const std::string& name) const {
        const std::string pids = pid_file(name).string();
        write_program(name,
                      fmt::format("echo $$ > '{0}.part' && mv '{0}.part' '{0}'\nsleep 60\n", pids));
    }

    // The arguments of the last run of `name`; none when it never ran.
    std::optional<std::vector<std::string>> args(const std::string& name) const {
        const std::filesystem::path log = dir_.path() / (name + ".log");
        if (!std::filesystem::exists(log)) return std::nullopt;
        return lines_of(read_file(log));
    }

    std::filesystem::path pid_file(const std::string& name) const {
        return dir_.path() / (name + ".pid");
    }

    // The process id a waiting program wrote, once it has (up to 10 s).
    pid_t waiting_pid(const std::string& name) const {
        for (int check = 0; check < 1000 && !std::filesystem::exists(pid_file(name)); ++check)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return std::stoi(read_file(pid_file(name)));
    }

    std::filesystem::path bin() const { return dir_.path() / "bin"; }

  private:
    void write_program(const std::string& name, const std::string& body) const {
        const std::filesystem::path log = dir_.path() / (name + ".log");
        const std::filesystem::path program = bin() / name;
        write_file(program,
                   fmt::format("#!/bin/sh\nPATH=/usr/bin:/bin\n"
                               "for arg in \"$@\"; do printf '%s\\n' \"$arg\"; done > '{}'\n"
                               "{}",
                               log.string(), body));
        std::filesystem::permissions(program, std::filesystem::perms(0755));
    }

    TempDir dir_;
    ScopedEnv path_{"PATH", bin().string()};
};

}  // namespace tav::test
