#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/png.h"
#include "render/baked_record.h"
#include "render/card_frames.h"
#include "tests/platform/test_files.h"

namespace tav::test {

// A finished render of `key` in the card cache of the data folder, as the browser leaves it: a
// grey first frame of the record's pixel size and the record as meta.json.
inline void write_finished_card(const std::string& key, const Baked& baked) {
    const std::filesystem::path frame = card_frame_path(key, 0);
    std::filesystem::create_directories(frame.parent_path());
    const std::vector<uint8_t> grey(std::size_t{baked.px[0]} * baked.px[1] * 4, 200);
    ASSERT_TRUE(gfx::write_png(frame, baked.px[0], baked.px[1], grey));
    write_file(frame.parent_path() / "meta.json", write_baked_json(baked));
}

}  // namespace tav::test
