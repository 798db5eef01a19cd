#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

/// An RGBA image, row by row, 4 bytes per pixel (red, green, blue, alpha).
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}

    /// The 4 bytes of pixel (x, y); the point must lie inside.
    [[nodiscard]] uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

/// Writes the image as an 8-bit RGBA PNG file. False when the file cannot be written.
[[nodiscard]] bool WritePng(const std::string& path, const Image& image);

} // namespace datagen
