#pragma once

// Reads a GIF back with giflib: its screen, its colours and each frame's place, delay and palette
// indices, and the screens the frames show one after the other.
#include <gif_lib.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

namespace tav::test {

struct GifFrameRead {
    uint16_t delay = 0;
    int disposal = 0;
    int transparent = NO_TRANSPARENT_COLOR;
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> indices;  // width × height
};

struct GifRead {
    int width = 0;
    int height = 0;
    int colours = 0;
    std::vector<uint8_t> palette;  // the global colour table, 3 bytes a colour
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
    for (int i = 0; i < read.colours; ++i) {
        const GifColorType& colour = gif->SColorMap->Colors[i];
        read.palette.insert(read.palette.end(), {colour.Red, colour.Green, colour.Blue});
    }
    for (int i = 0; i < gif->ImageCount; ++i) {
        GraphicsControlBlock control{};
        EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        const SavedImage& image = gif->SavedImages[i];
        const std::size_t pixels = std::size_t(image.ImageDesc.Width) * image.ImageDesc.Height;
        const GifImageDesc& place = image.ImageDesc;
        read.frames.push_back({static_cast<uint16_t>(control.DelayTime), control.DisposalMode,
                               control.TransparentColor, place.Left, place.Top, place.Width,
                               place.Height,
                               std::vector<uint8_t>(image.RasterBits, image.RasterBits + pixels)});
    }
    DGifCloseFile(gif, &error);
    return read;
}

// The whole screen's indices after each frame, each frame drawn over the one before it (the
// frames keep what they show) but for its transparent pixels; the screen starts at index 0.
inline std::vector<std::vector<uint8_t>> gif_screens(const GifRead& gif) {
    std::vector<std::vector<uint8_t>> screens;
    std::vector<uint8_t> screen(std::size_t(gif.width) * gif.height);
    for (const GifFrameRead& frame : gif.frames) {
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const uint8_t index = frame.indices[std::size_t(y) * frame.width + x];
                if (index == frame.transparent) continue;
                screen[std::size_t(frame.top + y) * gif.width + frame.left + x] = index;
            }
        }
        screens.push_back(screen);
    }
    return screens;
}

}  // namespace tav::test
