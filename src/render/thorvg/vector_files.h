#pragma once

#include <string>

namespace tav {

// Whether a file is for the vector engine, by the extension of its last path component in any
// letter case: "svg" and "lot" are; "json" is when the file holds a JSON object with members
// "layers" and "fr" (a Lottie animation); nothing else is, and neither is a name whose only dot
// comes first. Needs no engine and takes no engine lock, from any thread.
//
// A JSON file is read only when it is a regular file of at most max_vector_file_bytes (a FIFO is
// not waited on). The hand painter asks every frame, so its answer is remembered by its path, and
// the file read again only once it has changed (another file, size or modification time).
bool needs_thorvg(const std::string& path);

}  // namespace tav
