// The data generator: makes the data set's binary files (font atlases per code page, icon and cursor textures)
// from the sources in tools/datagen/art and merges the text files of data/ beside them, so that the
// build tree's bin/data is a complete data folder for the programs next to it.
//
// Usage: datagen <data source folder> <art folder> <font face folder> <output data folder>

#include "tools/datagen/FigureArt.h"
#include "tools/datagen/FontAtlas.h"
#include "tools/datagen/Pixmap.h"
#include "tools/datagen/PngWriter.h"
#include "tools/datagen/SimpleXml.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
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
        !BuildPixmaps(art / "effect", output / "texture" / "effect"))
        return 1;
    if (!datagen::BuildFigureSets(art / "figures.xml", output) || !datagen::BuildStepSound(output))
        return 1;
    return 0;
}
