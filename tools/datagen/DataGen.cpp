// The data generator: makes the data set's binary files (font atlases per code page, icon and cursor textures,
// sounds) from the sources in tools/datagen/art and merges the text files of data/ beside them, so that the
// build tree's bin/data is a complete data folder for the programs next to it.
//
// Usage: datagen <data source folder> <art folder> <font face folder> <output data folder>

#include "platform/audio/AdrSoundWriter.h"
#include "tools/datagen/FigureArt.h"
#include "tools/datagen/FontAtlas.h"
#include "tools/datagen/PictureArt.h"
#include "tools/datagen/Pixmap.h"
#include "tools/datagen/PngWriter.h"
#include "tools/datagen/SimpleXml.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string ReadWhole(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// Copies only changed files, so programs and tests that read them see stable times.
bool MergeTextFiles(const fs::path& source, const fs::path& output)
{
    std::error_code error;
    for (fs::recursive_directory_iterator it(source, error), end; it != end; it.increment(error))
    {
        if (error)
            break;
        if (!it->is_regular_file())
            continue;
        const fs::path relative = fs::relative(it->path(), source);
        if (relative == "README.md")
            continue;
        const fs::path target = output / relative;
        if (fs::exists(target) && ReadWhole(target) == ReadWhole(it->path()))
            continue;
        fs::create_directories(target.parent_path());
        if (!fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, error))
        {
            std::cerr << "datagen: cannot copy " << it->path() << ": " << error.message() << "\n";
            return false;
        }
    }
    if (error)
    {
        std::cerr << "datagen: cannot list " << source << ": " << error.message() << "\n";
        return false;
    }
    return true;
}

bool BuildFonts(const fs::path& description, const std::string& faceFolder, const fs::path& output)
{
    std::unique_ptr<datagen::XmlNode> root = datagen::ParseXmlFile(description.string());
    if (!root || root->name != "fonts")
    {
        std::cerr << "datagen: " << description << " must hold <fonts>\n";
        return false;
    }
    std::vector<datagen::FontSpec> fonts;
    std::vector<uint32_t> codePages;
    for (const auto& child : root->children)
    {
        if (child->name == "codepage")
            codePages.push_back(static_cast<uint32_t>(std::strtoul(child->text.c_str(), nullptr, 10)));
        else if (child->name == "font")
        {
            datagen::FontSpec spec;
            spec.name = child->ChildText("name");
            spec.face = child->ChildText("face");
            spec.pixelSize = std::atoi(child->ChildText("size", "12").c_str());
            spec.fontType = std::atoi(child->ChildText("fonttype", "0").c_str());
            spec.material = std::atoi(child->ChildText("material", "2").c_str());
            fonts.push_back(spec);
        }
    }
    for (uint32_t codePage : codePages)
    {
        const std::string folder = "font/" + std::to_string(codePage);
        fs::create_directories(output / folder);
        for (const datagen::FontSpec& spec : fonts)
            if (!datagen::BuildFontAtlas(spec, codePage, faceFolder, (output / folder).string(), "/" + folder + "/"))
                return false;
    }
    return true;
}

// Every pixmap source of the folder becomes a PNG of the same name.
bool BuildPixmaps(const fs::path& source, const fs::path& output)
{
    fs::create_directories(output);
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(source, error))
    {
        if (entry.path().extension() != ".txt")
            continue;
        datagen::Image image;
        if (!datagen::ReadPixmap(entry.path().string(), image))
            return false;
        const fs::path target = output / (entry.path().stem().string() + ".png");
        if (!datagen::WritePng(target.string(), image))
        {
            std::cerr << "datagen: cannot write " << target << "\n";
            return false;
        }
    }
    if (error)
        std::cerr << "datagen: cannot list " << source << ": " << error.message() << "\n";
    return !error;
}

constexpr const char* kSoundPrefix = "/sound/";
constexpr int kToneRate = 22050;
constexpr int kToneFrames = kToneRate * 3 / 10;
constexpr double kPi = 3.14159265358979323846;
/// Sounds under this prefix are the play lists' music and get a tune rather than a tone.
constexpr const char* kMusicPrefix = "/sound/music";

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Element texts of the data set that name a sound ("/sound/...", "\sound\...").
void CollectSoundNames(const datagen::XmlNode& node, std::set<std::string>& names)
{
    std::string text = Trimmed(node.text);
    std::replace(text.begin(), text.end(), '\\', '/');
    // Play lists live beside the sounds; they are data files, not sounds.
    if (text.rfind(kSoundPrefix, 0) == 0 && fs::path(text).extension() != ".xml")
        names.insert(text);
    for (const auto& child : node.children)
        CollectSoundNames(*child, names);
}

// A short, softly ending sine whose pitch follows the name, so that sounds can be told apart.
std::vector<int16_t> Tone(const std::string& name)
{
    const double pitch = 330.0 + static_cast<double>(std::hash<std::string>()(name) % 8) * 55.0;
    std::vector<int16_t> samples(kToneFrames);
    for (int i = 0; i < kToneFrames; ++i)
    {
        const double fade = 1.0 - static_cast<double>(i) / kToneFrames;
        samples[static_cast<size_t>(i)] =
            static_cast<int16_t>(std::lround(8000.0 * fade * std::sin(2.0 * kPi * pitch * i / kToneRate)));
    }
    return samples;
}

// A short tune for the music play lists: sixteen notes of a pentatonic scale, each fading out, their
// order following the name, so that the menu and the battle music differ.
std::vector<int16_t> Tune(const std::string& name)
{
    static constexpr double kScale[] = {262.0, 294.0, 330.0, 392.0, 440.0, 523.0, 587.0, 659.0};
    constexpr int kNotes = 16;
    constexpr int kNoteFrames = kToneRate / 4;
    size_t state = std::hash<std::string>()(name);
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(kNotes * kNoteFrames));
    for (int note = 0; note < kNotes; ++note)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double pitch = kScale[(state >> 33) % std::size(kScale)];
        for (int i = 0; i < kNoteFrames; ++i)
        {
            const double fade = 1.0 - static_cast<double>(i) / kNoteFrames;
            samples.push_back(
                static_cast<int16_t>(std::lround(6000.0 * fade * std::sin(2.0 * kPi * pitch * i / kToneRate))));
        }
    }
    return samples;
}

// Every sound named in the list file or by the data set's XML files becomes a tone in the format its
// extension asks for; a name whose format cannot be written is reported and left out.
bool BuildSounds(const fs::path& dataSource, const fs::path& list, const fs::path& output)
{
    std::set<std::string> names;
    std::ifstream listFile(list);
    if (!listFile)
    {
        std::cerr << "datagen: cannot read " << list << "\n";
        return false;
    }
    for (std::string line; std::getline(listFile, line);)
    {
        line = Trimmed(line);
        if (!line.empty() && line[0] != '#')
            names.insert(line);
    }
    std::error_code error;
    for (fs::recursive_directory_iterator it(dataSource, error), end; it != end; it.increment(error))
    {
        if (error)
            break;
        if (!it->is_regular_file() || it->path().extension() != ".xml")
            continue;
        if (std::unique_ptr<datagen::XmlNode> root = datagen::ParseXmlFile(it->path().string()))
            CollectSoundNames(*root, names);
    }
    if (error)
    {
        std::cerr << "datagen: cannot list " << dataSource << ": " << error.message() << "\n";
        return false;
    }
    for (const std::string& name : names)
    {
        if (!AdrCanWriteSoundFile(name))
        {
            std::cerr << "datagen: no format to write " << name << " in; not generated\n";
            continue;
        }
        const fs::path target = output / name.substr(1);
        if (fs::exists(target))
            continue;
        fs::create_directories(target.parent_path());
        const bool music = name.rfind(kMusicPrefix, 0) == 0;
        if (!AdrWriteSoundFile(target.string(), kToneRate, music ? Tune(name) : Tone(name)))
        {
            std::cerr << "datagen: cannot write " << target << "\n";
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::cerr << "usage: datagen <data source folder> <art folder> <font face folder> <output data folder>\n";
        return 2;
    }
    const fs::path dataSource = argv[1];
    const fs::path art = argv[2];
    const std::string faceFolder = argv[3];
    const fs::path output = argv[4];

    fs::create_directories(output);
    if (!MergeTextFiles(dataSource, output) || !BuildFonts(art / "fonts.xml", faceFolder, output) ||
        !BuildPixmaps(art / "icons", output / "texture" / "icons") ||
        !BuildPixmaps(art / "cursor", output / "texture" / "gui" / "cursor") ||
        !BuildPixmaps(art / "effect", output / "texture" / "effect") ||
        !BuildPixmaps(art / "battle", output / "texture" / "battle") ||
        !BuildPixmaps(art / "worldmap", output / "texture" / "worldmap") ||
        !BuildSounds(dataSource, art / "sounds.txt", output))
        return 1;
    if (!datagen::BuildFigureSets(art / "figures.xml", output))
        return 1;
    if (!datagen::BuildPictures(art / "pictures.xml", output))
        return 1;
    return 0;
}
