#pragma once

#include <filesystem>

namespace datagen {

/// Draws the large pictures described in `description` (intro splashes, the lobby's world and area
/// maps): "pictures" of "picture" entries, each with its "file" (relative to `output`), "width",
/// "height", an optional vertical "gradient" ("top", "bottom") and then, painted in order over it,
/// "rect" (x, y, w, h), "ellipse" (x, y as the centre, rx, ry) and "polygon" ("points": "x,y x,y
/// ...") shapes, each with a "color" AARRGGBB blended over what lies below. False, with the reason on
/// stderr, on a bad file.
[[nodiscard]] bool BuildPictures(const std::filesystem::path& description, const std::filesystem::path& output);

} // namespace datagen
