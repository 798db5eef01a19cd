/*
 * Reads an XML description of pictures and paints each picture into a fresh, fully transparent
 * RGBA image, then saves it as PNG under the output folder. Within a picture, child elements are
 * handled in document order. A gradient overwrites every pixel, while rects, ellipses and polygons
 * are alpha-blended over what is already there and clipped to the image. Any malformed picture
 * stops the whole run, and pictures earlier in the file have by then already been written.
 */
#include "tools/datagen/PictureArt.h"

#include "tools/datagen/PngWriter.h"
#include "tools/datagen/SimpleXml.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <utility>
#include <vector>

namespace datagen {

namespace {

// This is the upper bound on both width and height that DrawPicture enforces.
constexpr int kMaxSide = 2048;

// The default is opaque black, but ParseColor overwrites all four channels.
struct Color
{
    uint8_t a = 255;
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

[[nodiscard]] bool ParseColor(const std::string& text, Color& color)
{
    // The text must be exactly eight hex digits in AARRGGBB order. The *end check rejects text
    // where strtoul stopped early, such as "FF00GG00". For example, "80FF0000" gives a = 0x80, r =
    // 0xFF and g = b = 0.
    if (text.size() != 8)
        return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 16);
    if (*end != '\0')
        return false;
    color.a = static_cast<uint8_t>(value >> 24);
    color.r = static_cast<uint8_t>(value >> 16);
    color.g = static_cast<uint8_t>(value >> 8);
    color.b = static_cast<uint8_t>(value);
    return true;
}

[[nodiscard]] int Number(const XmlNode& node, const char* name)
{
    // A missing child reads as "0", and atoi also gives 0 for non-numeric text, so absent or bad
    // numbers become 0.
    return std::atoi(node.ChildText(name, "0").c_str());
}

// Source-over blending of one pixel; the picture itself stays opaque where its background is.
void Blend(Image& image, int x, int y, const Color& color)
{
    // Out-of-range points are ignored, so callers may pass any coordinates.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        return;
    uint8_t* pixel = image.At(x, y);
    const int alpha = color.a;
    const uint8_t source[3] = {color.r, color.g, color.b};
    for (int channel = 0; channel < 3; ++channel)
        pixel[channel] = static_cast<uint8_t>((source[channel] * alpha + pixel[channel] * (255 - alpha)) / 255);
    // Coverage accumulates. Alpha 128 over an opaque pixel stays 128 + 255 * 127 / 255 = 255,
    // while over a transparent pixel it becomes 128.
    pixel[3] = static_cast<uint8_t>(alpha + pixel[3] * (255 - alpha) / 255);
}

void FillGradient(Image& image, const Color& top, const Color& bottom)
{
    for (int y = 0; y < image.height; ++y)
    {
        // t runs from 0 on the top row to 1 on the bottom row, and a one-row image takes the top
        // colour. For example, with height 5, row 2 gets t = 0.5.
        const double t = image.height > 1 ? static_cast<double>(y) / (image.height - 1) : 0.0;
        // The uint8_t arguments promote to int, so a falling channel works. For example, 200 to
        // 100 at t = 0.5 gives 150.
        auto mix = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); };
        for (int x = 0; x < image.width; ++x)
        {
            uint8_t* pixel = image.At(x, y);
            pixel[0] = mix(top.r, bottom.r);
            pixel[1] = mix(top.g, bottom.g);
            pixel[2] = mix(top.b, bottom.b);
            pixel[3] = mix(top.a, bottom.a);
        }
    }
}

void FillRect(Image& image, const XmlNode& shape, const Color& color)
{
    // This covers the half-open span [x, x + w) by [y, y + h), clipped to the image. A zero or
    // negative w or h leaves the loops empty.
    const int left = Number(shape, "x");
    const int top = Number(shape, "y");
    const int right = left + Number(shape, "w");
    const int bottom = top + Number(shape, "h");
    for (int y = std::max(top, 0); y < std::min(bottom, image.height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, image.width); ++x)
            Blend(image, x, y, color);
}

void FillEllipse(Image& image, const XmlNode& shape, const Color& color)
{
    const double cx = Number(shape, "x");
    const double cy = Number(shape, "y");
    // Radii are at least 1, so the divisions below never divide by zero.
    const double rx = std::max(Number(shape, "rx"), 1);
    const double ry = std::max(Number(shape, "ry"), 1);
    for (int y = std::max(static_cast<int>(cy - ry), 0); y <= std::min(static_cast<int>(cy + ry), image.height - 1); ++y)
        for (int x = std::max(static_cast<int>(cx - rx), 0); x <= std::min(static_cast<int>(cx + rx), image.width - 1);
             ++x)
        {
            // A pixel is filled when its centre lies inside the ellipse. For example, with centre
            // (10, 10) and radii 2, pixel (11, 10) gives dx = 0.75 and dy = 0.25, so 0.625 <= 1
            // and it is filled.
            const double dx = (x + 0.5 - cx) / rx;
            const double dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0)
                Blend(image, x, y, color);
        }
}

[[nodiscard]] bool ParsePoints(const std::string& text, std::vector<std::pair<double, double>>& points)
{
    std::istringstream in(text);
    for (std::string pair; in >> pair;)
    {
        // Tokens are whitespace-separated "x,y" pairs. A token without a comma fails, and atof
        // turns an unreadable number into 0.
        const size_t comma = pair.find(',');
        if (comma == std::string::npos)
            return false;
        points.emplace_back(std::atof(pair.substr(0, comma).c_str()), std::atof(pair.substr(comma + 1).c_str()));
    }
    // Points are appended to the given vector, and fewer than three in total is an error.
    return points.size() >= 3;
}

// Even-odd scan-line fill through pixel centres.
void FillPolygon(Image& image, const std::vector<std::pair<double, double>>& points, const Color& color)
{
    for (int y = 0; y < image.height; ++y)
    {
        const double sy = y + 0.5;
        std::vector<double> crossings;
        for (size_t i = 0; i < points.size(); ++i)
        {
            const auto& [x0, y0] = points[i];
            const auto& [x1, y1] = points[(i + 1) % points.size()];
            // Each edge's lower endpoint is included and its upper one excluded, so a vertex lying
            // on the scan line is counted once. Horizontal edges never match, which keeps y1 - y0
            // non-zero in the division.
            if ((y0 <= sy && y1 > sy) || (y1 <= sy && y0 > sy))
                crossings.push_back(x0 + (sy - y0) * (x1 - x0) / (y1 - y0));
        }
        std::sort(crossings.begin(), crossings.end());
        // Sorted crossings pair up into inside spans, and a trailing unpaired crossing is ignored.
        for (size_t i = 0; i + 1 < crossings.size(); i += 2)
            for (int x = std::max(static_cast<int>(std::ceil(crossings[i] - 0.5)), 0);
                 x < std::min(static_cast<int>(std::ceil(crossings[i + 1] - 0.5)), image.width); ++x)
                Blend(image, x, y, color);
    }
}

[[nodiscard]] bool DrawPicture(const XmlNode& picture, const std::filesystem::path& output)
{
    const std::string file = picture.ChildText("file");
    const int width = Number(picture, "width");
    const int height = Number(picture, "height");
    // The size must be 1 to kMaxSide on both sides, and a missing or non-numeric size reads as 0
    // and fails here.
    if (file.empty() || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
    {
        std::cerr << "datagen: picture \"" << file << "\" needs a file and a size of 1 to " << kMaxSide << "\n";
        return false;
    }
    Image image(width, height);
    for (const auto& shape : picture.children)
    {
        if (shape->name == "gradient")
        {
            Color top;
            Color bottom;
            if (!ParseColor(shape->ChildText("top"), top) || !ParseColor(shape->ChildText("bottom"), bottom))
            {
                std::cerr << "datagen: bad gradient in picture \"" << file << "\"\n";
                return false;
            }
            FillGradient(image, top, bottom);
            continue;
        }
        // Unknown elements, including the picture's own file, width and height children, are
        // skipped.
        if (shape->name != "rect" && shape->name != "ellipse" && shape->name != "polygon")
            continue;
        Color color;
        if (!ParseColor(shape->ChildText("color"), color))
        {
            std::cerr << "datagen: bad colour of a " << shape->name << " in picture \"" << file << "\"\n";
            return false;
        }
        if (shape->name == "rect")
            FillRect(image, *shape, color);
        else if (shape->name == "ellipse")
            FillEllipse(image, *shape, color);
        else
        {
            std::vector<std::pair<double, double>> points;
            if (!ParsePoints(shape->ChildText("points"), points))
            {
                std::cerr << "datagen: a polygon of picture \"" << file << "\" needs three points or more\n";
                return false;
            }
            FillPolygon(image, points, color);
        }
    }
    const std::filesystem::path target = output / file;
    // The file name may contain subfolders, which are created before writing.
    std::filesystem::create_directories(target.parent_path());
    if (!WritePng(target.string(), image))
    {
        std::cerr << "datagen: cannot write " << target << "\n";
        return false;
    }
    return true;
}

} // namespace

bool BuildPictures(const std::filesystem::path& description, const std::filesystem::path& output)
{
    std::unique_ptr<XmlNode> root = ParseXmlFile(description.string());
    // A file that cannot be parsed arrives here as null and gets this message after the parser's
    // own.
    if (!root || root->name != "pictures")
    {
        std::cerr << "datagen: " << description << " must hold <pictures>\n";
        return false;
    }
    for (const auto& picture : root->children)
        if (picture->name == "picture" && !DrawPicture(*picture, output))
            return false;
    return true;
}

} // namespace datagen
