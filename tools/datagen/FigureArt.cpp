/*
 * Draws figure layer atlases. For each <set> in the description it paints one shape in one colour
 * into all 108 frames, laid out in a 12-by-9 grid of 32-by-64 cells. It then writes the PNG and a
 * packednodeset XML that lists each frame's place and anchor. FramePose maps a frame number to a
 * direction, a walk phase and a standing or action pose. DrawShape turns that pose into
 * rectangles, discs and lines on a Canvas that clips to its cell. Every set shares the same
 * layout, so frame n of each set has the same pose and place.
 */
#include "tools/datagen/FigureArt.h"

#include "tools/datagen/PngWriter.h"
#include "tools/datagen/SimpleXml.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace datagen {
namespace {

// 108 = 12 columns times 9 rows, so every cell of the grid is used.
constexpr int kFrameCount = 108;
constexpr int kFrameWidth = 32;
constexpr int kFrameHeight = 64;
constexpr int kColumns = 12;
constexpr int kRows = 9;
// The feet (bottom row) land 45 pixels below the anchor: the figure node sits 45 above its cell.
constexpr int kAnchorX = 16;
// With kFrameHeight 64 this is 18, counted from the cell's top row.
constexpr int kAnchorY = kFrameHeight - 1 - 45;

// The walk cycle of each direction; the seven poses follow its last frame.
constexpr std::array<int, 8> kFirstWalk = {82, 67, 95, 15, 54, 0, 41, 28};
// Direction i owns frames kFirstWalk[i] through kLastWalk[i] + 7. For example, direction 5 owns 0
// to 14 and direction 3 owns 15 to 27. Together the eight ranges cover 0 to 107 without overlap.
constexpr std::array<int, 8> kLastWalk = {87, 74, 100, 20, 59, 7, 46, 33};
// The screen direction each figure direction faces (a cell step projected onto the screen).
constexpr std::array<std::array<float, 2>, 8> kFacing = {{{-0.894f, 0.447f},
                                                           {-1.0f, 0.0f},
                                                           {-0.894f, -0.447f},
                                                           {0.0f, -1.0f},
                                                           {0.894f, -0.447f},
                                                           {1.0f, 0.0f},
                                                           {0.894f, 0.447f},
                                                           {0.0f, 1.0f}}};

// The defaults face direction 7, straight down the screen (0, 1), and standing. Only frames
// outside 0 to 107 keep them.
struct Pose
{
    int direction = 7;
    bool walking = false;
    int phase = 0;
    bool action = false;
    float fx = 0.0f;
    float fy = 1.0f;
};

Pose FramePose(int frame)
{
    Pose pose;
    for (int d = 0; d < 8; ++d)
    {
        const size_t i = static_cast<size_t>(d);
        // Because the ranges are disjoint, at most one direction matches a frame.
        if (frame < kFirstWalk[i] || frame > kLastWalk[i] + 7)
            continue;
        pose.direction = d;
        pose.walking = frame <= kLastWalk[i];
        // The phase keeps counting past the cycle, but LegLift ignores it once the figure is no
        // longer walking.
        pose.phase = frame - kFirstWalk[i];
        // Pose frames have offsets 1 to 7. For example, direction 5 at frame 10 gives offset 3, an
        // action pose.
        const int offset = frame - kLastWalk[i];
        // Action poses sit 3, 5 and 7 after the cycle; standing ones 1, 2, 4 and 6.
        pose.action = !pose.walking && offset >= 3 && offset % 2 == 1;
        pose.fx = kFacing[i][0];
        pose.fy = kFacing[i][1];
    }
    return pose;
}

/// One frame of the atlas being drawn.
class Canvas
{
public:
    // originX and originY are the cell's top-left pixel in the atlas; all drawing coordinates are
    // relative to the cell.
    Canvas(Image& image, int originX, int originY, uint32_t argb) : m_image(image), m_x(originX), m_y(originY)
    {
        // argb holds alpha in its top byte. It is reordered into the R, G, B, A order that Plot
        // writes.
        m_rgba = {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb),
                  static_cast<uint8_t>(argb >> 24)};
    }

    void SetColour(uint32_t argb)
    {
        m_rgba = {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb),
                  static_cast<uint8_t>(argb >> 24)};
    }

    void Plot(int x, int y)
    {
        // Clipping to the cell keeps shapes out of neighbouring frames. Writes replace the pixel
        // with no blending, so later shapes cover earlier ones.
        if (x < 0 || y < 0 || x >= kFrameWidth || y >= kFrameHeight)
            return;
        uint8_t* pixel = m_image.At(m_x + x, m_y + y);
        for (size_t c = 0; c < 4; ++c)
            pixel[c] = m_rgba[c];
    }

    /// Inclusive corners.
    void Rect(int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                Plot(x, y);
    }

    /// The disc's pixels whose y lies in [yMin, yMax].
    void Disc(float cx, float cy, float radius, int yMin = 0, int yMax = kFrameHeight)
    {
        // yMax is inclusive. The default kFrameHeight is one past the last row, and Plot clips it.
        for (int y = yMin; y <= yMax; ++y)
            for (int x = 0; x < kFrameWidth; ++x)
            {
                // Pixel centres (x + 0.5, y + 0.5) are tested against the circle.
                const float dx = static_cast<float>(x) + 0.5f - cx;
                const float dy = static_cast<float>(y) + 0.5f - cy;
                if (dx * dx + dy * dy <= radius * radius)
                    Plot(x, y);
            }
    }

    void Line(float x0, float y0, float x1, float y1, int thickness)
    {
        // The line is sampled at 41 evenly spaced points, and each point is stamped with a
        // thickness-sized square.
        const int steps = 40;
        for (int s = 0; s <= steps; ++s)
        {
            const float t = static_cast<float>(s) / steps;
            const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
            const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
            // The square starts thickness / 2 before the point. For example, thickness 4 at x 16
            // covers 14 to 17.
            Rect(x - thickness / 2, y - thickness / 2, x - thickness / 2 + thickness - 1, y - thickness / 2 + thickness - 1);
        }
    }

private:
    Image& m_image;
    int m_x;
    int m_y;
    std::array<uint8_t, 4> m_rgba{};
};

/// The lift of the left and right leg in a walk phase.
void LegLift(const Pose& pose, int& left, int& right)
{
    // Walking legs alternate by phase parity: even phases lift the left leg 2 pixels, odd phases
    // the right.
    left = right = 0;
    if (!pose.walking)
        return;
    (pose.phase % 2 == 0 ? left : right) = 2;
}

void DrawLegs(Canvas& canvas, const Pose& pose, int top, int bottom)
{
    int left = 0;
    int right = 0;
    LegLift(pose, left, right);
    // The lift shortens the leg from the bottom, which raises its foot.
    canvas.Rect(12, top, 15, bottom - left);
    canvas.Rect(17, top, 20, bottom - right);
}

void DrawWeapon(Canvas& canvas, const Pose& pose, float length, int thickness, uint32_t colour, bool flash)
{
    // Action poses reach 4 pixels further.
    const float reach = pose.action ? length + 4.0f : length;
    const float x1 = 16.0f + pose.fx * reach;
    // Vertical reach is halved. For example, facing (0.894, 0.447) with length 15 ends near
    // (29.41, 33.35).
    const float y1 = 30.0f + pose.fy * reach * 0.5f;
    canvas.Line(16.0f, 30.0f, x1, y1, thickness);
    if (flash && pose.action)
    {
        // The flash is always yellow. The layer's colour is restored afterwards so that anything
        // drawn later keeps it.
        canvas.SetColour(0xFFFFE040u);
        canvas.Disc(x1, y1, 2.5f);
        canvas.SetColour(colour);
    }
}

/// Draws one shape of the figure in a frame; false for an unknown shape name.
bool DrawShape(Canvas& canvas, const std::string& shape, const Pose& pose, uint32_t colour)
{
    // Facing away means upward on screen, which is directions 2, 3 and 4.
    const bool away = pose.fy < 0.0f;
    if (shape == "body")
    {
        canvas.Rect(14, 17, 18, 20);
        canvas.Rect(11, 20, 21, 40);
        canvas.Rect(8, 21, 10, 36);
        canvas.Rect(22, 21, 24, 36);
        DrawLegs(canvas, pose, 40, 60);
    }
    else if (shape == "head")
        canvas.Disc(16.0f, 11.0f, 7.0f);
    else if (shape == "eyes")
    {
        if (away)
            return true;
        const int shift = static_cast<int>(std::lround(pose.fx * 3.0f));
        // Side views (fy 0, directions 1 and 5) show one eye and other views two. All eyes shift
        // toward the facing side by up to 3 pixels, since lround(0.894 * 3) = 3.
        if (pose.fy == 0.0f)
            canvas.Rect(16 + shift, 9, 17 + shift, 10);
        else
        {
            canvas.Rect(12 + shift, 9, 13 + shift, 10);
            canvas.Rect(19 + shift, 9, 20 + shift, 10);
        }
    }
    else if (shape == "hairshort")
        canvas.Disc(16.0f, 11.0f, 7.5f, 0, away ? 15 : 7);
    else if (shape == "hairlong")
    {
        // From the front, hair covers rows 0 to 7 only; from behind it reaches row 15 and hides
        // the face.
        canvas.Disc(16.0f, 11.0f, 7.5f, 0, away ? 15 : 7);
        canvas.Rect(8, 8, 10, 24);
        canvas.Rect(22, 8, 24, 24);
        if (away)
            canvas.Rect(10, 14, 22, 24);
    }
    else if (shape == "shirt")
        canvas.Rect(11, 20, 21, 38);
    else if (shape == "pants")
    {
        canvas.Rect(11, 37, 21, 41);
        DrawLegs(canvas, pose, 41, 58);
    }
    else if (shape == "shoes")
    {
        int left = 0;
        int right = 0;
        LegLift(pose, left, right);
        canvas.Rect(11, 59 - left, 15, 63 - left);
        canvas.Rect(17, 59 - right, 21, 63 - right);
    }
    else if (shape == "hat")
    {
        canvas.Rect(7, 4, 25, 6);
        canvas.Rect(10, 0, 22, 4);
    }
    else if (shape == "jacket")
    {
        canvas.Rect(10, 20, 22, 37);
        canvas.Rect(7, 21, 10, 33);
        canvas.Rect(22, 21, 25, 33);
    }
    else if (shape == "vest")
        canvas.Rect(11, 22, 21, 36);
    else if (shape == "backpack")
    {
        // The backpack shifts 4 pixels opposite the facing side, away from where the eyes move.
        const int shift = static_cast<int>(std::lround(-pose.fx * 4.0f));
        canvas.Rect(10 + shift, 22, 22 + shift, 36);
    }
    else if (shape == "rifle")
        DrawWeapon(canvas, pose, 15.0f, 2, colour, true);
    else if (shape == "launcher")
        DrawWeapon(canvas, pose, 13.0f, 4, colour, true);
    else if (shape == "scope")
    {
        const float x = 16.0f + pose.fx * 7.0f;
        const float y = 30.0f + pose.fy * 3.5f;
        // The scope sits halfway along the weapon's unextended direction, with the vertical halved
        // as for weapons.
        canvas.Rect(static_cast<int>(x) - 2, static_cast<int>(y) - 3, static_cast<int>(x) + 1, static_cast<int>(y) - 2);
    }
    else
        return false;
    return true;
}

bool WriteSetFile(const fs::path& path, const std::string& name)
{
    std::ofstream file(path, std::ios::binary);
    file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- Generated by datagen: the frames of figure layer "
         << name << ". -->\n<packednodeset>\n  <texture>/texture/packed/" << name << ".png</texture>\n  <width>"
         << kColumns * kFrameWidth << "</width>\n  <height>" << kRows * kFrameHeight << "</height>\n  <count>"
         << kFrameCount << "</count>\n";
    // Cells go left to right, then top to bottom. For example, frame 25 lies at (25 % 12 * 32, 25
    // / 12 * 64) = (32, 128).
    for (int frame = 0; frame < kFrameCount; ++frame)
    {
        file << "  <packednode><index>" << frame << "</index><width>" << kFrameWidth << "</width><height>"
             << kFrameHeight << "</height><textureoffsetx>" << (frame % kColumns) * kFrameWidth
             << "</textureoffsetx><textureoffsety>" << (frame / kColumns) * kFrameHeight
             << "</textureoffsety><anchorx>" << kAnchorX << "</anchorx><anchory>" << kAnchorY
             << "</anchory></packednode>\n";
    }
    file << "</packednodeset>\n";
    return static_cast<bool>(file);
}

} // namespace

bool BuildFigureSets(const fs::path& description, const fs::path& output)
{
    std::unique_ptr<XmlNode> root = ParseXmlFile(description.string());
    if (!root || root->name != "figures")
    {
        std::cerr << "datagen: " << description << " must hold <figures>\n";
        return false;
    }
    fs::create_directories(output / "texture" / "packed");
    fs::create_directories(output / "object" / "packed");
    // Children other than <set> are skipped.
    for (const auto& set : root->children)
    {
        if (set->name != "set")
            continue;
        const std::string name = set->ChildText("name");
        const std::string shape = set->ChildText("shape");
        // The colour text is parsed as hexadecimal ARGB; text that does not parse gives 0.
        const uint32_t colour = static_cast<uint32_t>(std::strtoul(set->ChildText("color").c_str(), nullptr, 16));
        Image atlas(kColumns * kFrameWidth, kRows * kFrameHeight);
        for (int frame = 0; frame < kFrameCount; ++frame)
        {
            Canvas canvas(atlas, (frame % kColumns) * kFrameWidth, (frame / kColumns) * kFrameHeight, colour);
            // An unknown shape fails on the first frame, before this set writes anything, although
            // earlier sets stay written.
            if (!DrawShape(canvas, shape, FramePose(frame), colour))
            {
                std::cerr << "datagen: unknown figure shape \"" << shape << "\" of set " << name << "\n";
                return false;
            }
        }
        const fs::path texture = output / "texture" / "packed" / (name + ".png");
        // The set file depends only on the name, because every set shares one frame layout.
        if (!WritePng(texture.string(), atlas) || !WriteSetFile(output / "object" / "packed" / (name + ".xml"), name))
        {
            std::cerr << "datagen: cannot write figure set " << name << "\n";
            return false;
        }
    }
    return true;
}

} // namespace datagen
