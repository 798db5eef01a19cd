/*
 * Builds a DDS image in a string and writes it out through the test environment's file writer. The
 * image is a 128-byte header of little-endian 32-bit fields, followed by width × height copies of
 * the colour's four bytes, lowest byte first.
 */
#include "tests/engine/presentation/TextureFixture.h"

#include "tests/support/TestEnvironment.h"

#include <cstring>

namespace presentationtest {

bool WriteSolidDds(const std::string& path, int width, int height, uint32_t argb)
{
    std::string file(128, '\0');
    // Stores a 32-bit value lowest byte first. The largest offset used is 104, so every field fits
    // inside the zero-filled 128-byte header.
    auto put = [&file](size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[offset + i] = static_cast<char>(value >> (8 * i));
    };
    std::memcpy(file.data(), "DDS ", 4);
    put(4, 124);
    put(8, 0x100F);
    put(12, static_cast<uint32_t>(height));
    put(16, static_cast<uint32_t>(width));
    put(76, 32);
    put(80, 0x41); // RGB with alpha
    put(88, 32);
    put(92, 0x00FF0000);
    put(96, 0x0000FF00);
    put(100, 0x000000FF);
    put(104, 0xFF000000);
    for (int i = 0; i < width * height; ++i)
        for (int k = 0; k < 4; ++k)
            file += static_cast<char>(argb >> (8 * k));
    return testsupport::WriteTextFile(path, file);
}

} // namespace presentationtest
