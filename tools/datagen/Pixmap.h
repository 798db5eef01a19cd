#pragma once

#include "tools/datagen/PngWriter.h"

#include <string>

namespace datagen {

/// Reads a text pixmap: lines "palette", then "<char> AARRGGBB" entries, then "pixels" and one line
/// of palette characters per row (all rows as wide as the first). Lines starting with "#" are
/// comments. False, with the reason on stderr, for a malformed file.
[[nodiscard]] bool ReadPixmap(const std::string& path, Image& image);

} // namespace datagen
