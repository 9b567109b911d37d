#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/process.h"
#include "platform/sha256.h"
#include "render/thorvg/thorvg_download_service_p.h"
#include "tests/platform/fixture_server.h"
#include "tests/platform/test_files.h"

namespace tav::test {

// Serves, on `server`, a package index whose one wheel holds the engine library `engine`, made in
// `folder`, and points the vector engine's download at it. False when the wheel couldn't be made.
inline bool serve_engine_index(FixtureServer& server, const std::filesystem::path& folder,
                               const std::string& engine) {
    const std::filesystem::path wheel = folder / "engine.whl";
    const auto made =
        run_process({.args = {"/usr/bin/python3", "-I", "-c",
                              "import sys, zipfile\n"
                              "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                              "    z.write(sys.argv[2], 'thorvg_python/libthorvg.so')\n",
                              wheel.string(), engine}});
    if (!made || made->exit_code != 0) return false;
    const std::string bytes = read_file(wheel);
    server.route("/files/linux.whl", {.body = bytes});
    const nlohmann::json index = {
        {"urls",
         {{{"filename", "thorvg_python-1.1.2-py3-none-manylinux_2_17_x86_64.whl"},
           {"url", server.base() + "/files/linux.whl"},
           {"digests", {{"sha256", sha256_hex(bytes)}}}}}}};
    server.route("/pypi/thorvg-python/json",
                 {.content_type = "application/json", .body = index.dump()});
    set_thorvg_download_service({.index_base = server.base()});
    return true;
}

}  // namespace tav::test
