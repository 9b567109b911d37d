#pragma once

#include <expected>
#include <string>

namespace tav {

// Fetches the vector engine when none can be loaded, and loads it. Blocks the calling thread for
// the whole download: up to 30 s for the index's file list, 120 s for the package, then the
// unpacking. Every transfer is a curl child and every unpacking a python3 (or python, then unzip)
// child, from argument vectors.
//
// An engine already loadable answers its version at once and starts no child. Otherwise the
// manylinux x86-64 wheel of "thorvg-python" that the package index lists is downloaded, checked
// against the SHA-256 digest the index publishes for it, saved as "thorvg.whl.zip" in
// thorvg_folder() (created 0700), unpacked into its "unpacked" folder, and the library found in
// "unpacked/thorvg_python" is saved as "libthorvg-1.so" there, where the engine search looks;
// the archive is then removed and ensure_thorvg takes the engine up.
//
// The value is the loaded engine's version ("" when it has none); the error is the sentence to
// show. One download runs at a time: a caller that arrives meanwhile waits, then finds the engine
// the first one loaded.
std::expected<std::string, std::string> download_thorvg();

}  // namespace tav
