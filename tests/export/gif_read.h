#pragma once

// Reads a GIF back with giflib: its screen and each frame's delay and palette indices.
#include <gif_lib.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

namespace tav::test {

struct GifFrameRead {
    uint16_t delay = 0;
    int disposal = 0;
    std::vector<uint8_t> indices;
};

struct GifRead {
    int width = 0;
    int height = 0;
    int colours = 0;
    std::vector<GifFrameRead> frames;
};

inline GifRead read_gif(const std::filesystem::path& path) {
    GifRead read;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    EXPECT_NE(gif, nullptr) << path;
    if (gif == nullptr) return read;
    EXPECT_EQ(DGifSlurp(gif), GIF_OK) << path;
    read.width = gif->SWidth;
    read.height = gif->SHeight;
    read.colours = gif->SColorMap != nullptr ? gif->SColorMap->ColorCount : 0;
    for (int i = 0; i < gif->ImageCount; ++i) {
        GraphicsControlBlock control{};
        EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        const SavedImage& image = gif->SavedImages[i];
        const std::size_t pixels = std::size_t(image.ImageDesc.Width) * image.ImageDesc.Height;
        read.frames.push_back({static_cast<uint16_t>(control.DelayTime), control.DisposalMode,
                               std::vector<uint8_t>(image.RasterBits, image.RasterBits + pixels)});
    }
    DGifCloseFile(gif, &error);
    return read;
}

}  // namespace tav::test
