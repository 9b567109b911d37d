#pragma once

#include <filesystem>
#include <vector>

namespace tav {

// The folders find_browser looks into for installed browsers, in order. An in-process setting:
// tests point it at folders of their own.
std::vector<std::filesystem::path> installed_browser_roots();
void set_installed_browser_roots(std::vector<std::filesystem::path> roots);

}  // namespace tav
