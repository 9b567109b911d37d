#pragma once

#include <string>

namespace tav {

// Whether a file is for the vector engine, by the extension of its last path component in any
// letter case: "svg" and "lot" are; "json" is when the file holds a JSON object with members
// "layers" and "fr" (a Lottie animation); nothing else is, and neither is a name whose only dot
// comes first. Needs no engine and takes no engine lock, from any thread.
//
// The hand painter asks every frame, so a JSON file's answer is remembered by its path, and read
// again only when the file's modification time or size has changed.
bool needs_thorvg(const std::string& path);

}  // namespace tav
