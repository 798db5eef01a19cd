#pragma once

#include <cstdint>
#include <string>

namespace datagen {

/// One of a language's fonts as the data set describes it.
struct FontSpec
{
    std::string name;     ///< "font1": the output files' base name
    std::string face;     ///< the TrueType file in the font folder ("DejaVuSans.ttf")
    int pixelSize = 12;   ///< nominal size in pixels
    int fontType = 0;     ///< written as <fonttype>: non-zero draws no shadow
    int material = 2;     ///< written as <material>: the glyphs' blend mode
};

/// Renders the glyphs of the 256 byte values of `codePage` into one texture and writes
/// `outFolder`/<name>.png and the font file `outFolder`/<name>.xml, whose texture is named
/// `resourceFolder` + <name> + ".png". Bytes without a printable character, or whose character the
/// face lacks, get no glyph. False, with the reason on stderr, on any failure.
[[nodiscard]] bool BuildFontAtlas(const FontSpec& spec, uint32_t codePage, const std::string& faceFolder,
                                  const std::string& outFolder, const std::string& resourceFolder);

} // namespace datagen
