#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace testsupport {

/// The data file readers a fuzz program feeds.
enum class DataFileReader
{
    MapSetting, ///< a map setting file, then a map generated from it
    MapObject,  ///< a map object file, then items of it in every state on a map
    Stuff,      ///< an item file of the kind byte 0 picks, then its combat values and hint texts
    Perc,       ///< a perk file, then the texts of its bonus and requirement blocks
    Skill,      ///< the skill preset, then its bonuses, level limits and hint texts
};

/// The reader a fuzz program's name stands for ("mapsetting", "mapobject", "stuff", "perc", "skill");
/// false for another name.
[[nodiscard]] bool DataFileReaderNamed(const std::string& name, DataFileReader& reader);

/// Creates what the readers need once: a log without targets, the drawing layer's state, a working
/// folder of its own (the readers' "data/prototype" lies there) and the data set's map prototypes
/// (compounds and objects that setting files name) from `dataFolder`.
void InitDataFileFuzz(const std::string& dataFolder);

/// One input through one reader: the bytes are the file (for items, byte 0 picks the kind folder and
/// the rest is the file). What the input created is released before the next one.
int RunDataFileFuzzInput(DataFileReader reader, const uint8_t* data, size_t size);

} // namespace testsupport
