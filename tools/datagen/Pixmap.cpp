/*
 * Reads a small line-based text image format into an RGBA Image, switching between a palette
 * section and a pixel section by keyword lines. It checks that every row is as wide as the first
 * and that each character has a palette entry, and it converts each AARRGGBB entry into the
 * Image's red, green, blue, alpha byte order.
 */
#include "tools/datagen/Pixmap.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <vector>

namespace datagen {

bool ReadPixmap(const std::string& path, Image& image)
{
    std::ifstream file(path);
    if (!file)
    {
        std::cerr << "datagen: cannot read " << path << "\n";
        return false;
    }
    std::map<char, uint32_t> palette;
    std::vector<std::string> rows;
    enum { None, Palette, Pixels } section = None;
    std::string line;
    int lineNumber = 0;
    while (std::getline(file, line))
    {
        ++lineNumber;
        // A trailing carriage return is dropped so that files with CRLF line endings read the
        // same.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank and "#" lines are skipped in every section, so a pixel row can never start with a
        // "#" palette character.
        if (line.empty() || line[0] == '#')
            continue;
        // The keyword lines may appear again later and simply switch sections, and a later palette
        // entry for the same character replaces the earlier one.
        if (line == "palette")
            section = Palette;
        else if (line == "pixels")
            section = Pixels;
        else if (section == Palette && line.size() == 10 && line[1] == ' ')
            palette[line[0]] = static_cast<uint32_t>(std::strtoul(line.c_str() + 2, nullptr, 16));
        else if (section == Pixels)
            rows.push_back(line);
        else
        {
            std::cerr << "datagen: " << path << ":" << lineNumber << ": unexpected line\n";
            return false;
        }
    }
    if (rows.empty() || rows.front().empty())
    {
        std::cerr << "datagen: " << path << ": no pixels\n";
        return false;
    }
    // The image is sized from the first row before the others are checked. On a later failure the
    // caller's image is left resized and partly filled.
    image = Image(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
    {
        if (rows[y].size() != rows.front().size())
        {
            std::cerr << "datagen: " << path << ": row " << y + 1 << " has another width\n";
            return false;
        }
        for (size_t x = 0; x < rows[y].size(); ++x)
        {
            const auto colour = palette.find(rows[y][x]);
            if (colour == palette.end())
            {
                std::cerr << "datagen: " << path << ": colour '" << rows[y][x] << "' not in the palette\n";
                return false;
            }
            uint8_t* pixel = image.At(static_cast<int>(x), static_cast<int>(y));
            // AARRGGBB is reordered to RGBA. For example, 80FF0000 becomes bytes FF 00 00 80.
            pixel[0] = static_cast<uint8_t>(colour->second >> 16);
            pixel[1] = static_cast<uint8_t>(colour->second >> 8);
            pixel[2] = static_cast<uint8_t>(colour->second);
            pixel[3] = static_cast<uint8_t>(colour->second >> 24);
        }
    }
    return true;
}

} // namespace datagen
