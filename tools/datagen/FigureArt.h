#pragma once

#include <filesystem>

namespace datagen {

/// Draws the layer sets of unit figures described in `description` ("figures" of "set" entries:
/// name, shape, colour AARRGGBB): for each set an atlas of the 108 figure frames (eight directions,
/// walk cycles and poses) as "texture/packed/<name>.png" and its packed node set as
/// "object/packed/<name>.xml" under `output`. False, with the reason on stderr, on a bad file.
[[nodiscard]] bool BuildFigureSets(const std::filesystem::path& description, const std::filesystem::path& output);


} // namespace datagen
