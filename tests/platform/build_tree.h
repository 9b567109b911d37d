#pragma once

// The build tree a test runs from. The memory check links the ordinary build's test objects with
// its own instrumented code in its own tree, so the files built beside the tests (the program,
// the vector engine, helper programs, the temporary folder) are found at run time from the
// running executable, never fixed when the test was compiled.

#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

// Defined by the address sanitizer's runtime, which only the memory check links.
extern "C" void __asan_init() __attribute__((weak));

namespace tav::test {

// The nearest folder above the running executable that holds CMakeCache.txt.
inline const std::filesystem::path& build_root() {
    static const std::filesystem::path root = [] {
        std::error_code error;
        std::filesystem::path folder =
            std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
        for (; !folder.empty() && folder != folder.root_path(); folder = folder.parent_path()) {
            if (std::filesystem::exists(folder / "CMakeCache.txt", error)) return folder;
        }
        throw std::runtime_error("the test runs outside a build tree");
    }();
    return root;
}

// The path of `relative` in this build tree, kept for the whole run: callers take it as text
// (setenv, dlopen, argument lists).
inline const char* built(const std::string& relative) {
    static std::mutex lock;
    static std::map<std::string, std::string> paths;
    const std::scoped_lock held(lock);
    auto [it, added] = paths.try_emplace(relative);
    if (added) it->second = (build_root() / relative).string();
    return it->second.c_str();
}

// Whether this run is the memory check's, with its sanitizers.
inline bool in_memory_check() {
    return __asan_init != nullptr;
}

}  // namespace tav::test
