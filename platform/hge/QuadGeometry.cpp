// SDL's software rasteriser (the dummy and offscreen drivers', and a machine's without a GPU driver)
// works in 32-bit integers. Measured against SDL 2.26 (its drawing compared pixel for pixel with an
// exact 64-bit model of the same arithmetic, over random triangles):
// - a corner is (int)(position x scale) pixels, kept doubled (one bit of fixed point), so positions
//   must stay below 2^30 pixels;
// - a triangle's doubled area in that fixed point ("area", 8 x its area in pixels) must fit;
// - each texel point is (int)(u x texture width), the corners at the largest one moved one texel in,
//   and the texel point of the triangle's LAST corner times the area must fit: with a 2048 texture
//   an 800 x 600 quad overflows here and reads texels far outside the texture, and crashes once the
//   reads leave its memory. The interpolation itself is symmetric in the corners, so a triangle
//   whose corners are given in another cyclic order draws the same pixels;
// - the three edge functions at every pixel centre SDL examines (the triangle's bounding box within
//   the target) must fit; a long edge far from the target breaks that.
// SDL draws a quad that forms an axis-aligned rectangle in one colour as a scaled copy instead; a
// copy reaching past the target is first scaled into a temporary picture of its whole size, which
// SDL cannot scale past 65535 pixels a side (it then shows nothing) and which costs time and memory
// with its area. Everything else SDL draws exactly, also 2-pixel lines with an end a million pixels
// away.
#include "platform/hge/QuadGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace hgeimpl {

namespace {

__extension__ typedef __int128 Wide;

/// Positions beyond this many pixels overflow SDL's doubled 32-bit coordinates.
constexpr float kCoordinateLimit = 1073741824.0f;
/// The band around the target that cut quads keep (pixels on each side): far enough that a cut
/// corner's rounding to a whole pixel moves an edge on the target by a tiny fraction of a pixel, near
/// enough that a triangle within it stays within SDL's area for small textures.
constexpr int64_t kBand = 8192;
/// How far (pixels) along an edge a cut or split corner may move to lie exactly on the edge.
constexpr int64_t kSnapWindow = 1024;
/// The largest temporary picture (pixels, 64 MB) a rectangle reaching past the target may cost: a
/// 2048 x 2048 picture drawn at twice its size; beyond, SDL spends seconds or fails to allocate it.
constexpr int64_t kMaxCopyPixels = int64_t{1} << 24;
/// SDL's largest scaled copy, a side.
constexpr int64_t kMaxCopySide = 65535;
/// Within this many pixels (corners and target) no edge function or area can overflow.
constexpr int64_t kNear = 4096;
/// Bounds on the splitting of one quad, as a guard only: each split cuts a piece's longest edge a
/// third to a half of the way along, or at a point less than a pixel beside its middle, taking at
/// least a quarter off its area but for a sliver less than a pixel thick, so pieces within the band
/// fit SDL's arithmetic long before 64 splits, and a quad's pieces on a target of 4096 x 4096
/// number a few thousand at most.
constexpr int kMaxDepth = 64;
constexpr size_t kMaxPieces = 8192;

bool FitsInt32(Wide value)
{
    return value >= INT32_MIN && value <= INT32_MAX;
}

/// A point in SDL's fixed point: twice the pixel.
struct Fixed {
    int64_t x = 0;
    int64_t y = 0;
    bool operator==(const Fixed& other) const { return x == other.x && y == other.y; }
};

Wide Cross(const Fixed& a, const Fixed& b, int64_t x, int64_t y)
{
    return Wide(b.x - a.x) * (y - a.y) - Wide(b.y - a.y) * (x - a.x);
}

/// The pixel SDL takes for a position: (int)(position x scale), computed in float as SDL does.
/// False beyond the rasteriser's coordinate range (or not a number).
bool ToPixel(float position, float scale, int64_t& pixel)
{
    const float scaled = position * scale;
    if (!(std::fabs(scaled) < kCoordinateLimit))
        return false;
    pixel = static_cast<int>(scaled);
    return true;
}

/// A position that SDL turns into `pixel` at this scale (as near as float allows).
float FromPixel(int64_t pixel, float scale)
{
    float position = static_cast<float>(static_cast<double>(pixel) / scale);
    for (int i = 0; i < 8; ++i) {
        const int64_t reached = static_cast<int>(position * scale);
        if (reached == pixel)
            break;
        position = std::nextafter(position, reached < pixel ? HUGE_VALF : -HUGE_VALF);
    }
    return position;
}

/// The drawable pixels: [0, width) x [0, height) of the renderer's output, before SDL adds the
/// viewport's offset.
struct Target {
    int64_t width = 0;
    int64_t height = 0;
};

/// Whether SDL rasterises the triangle without overflow, with the corners in this order (`last`
/// being the texel point of the third). A triangle SDL examines no pixel of always fits.
bool RasteriserFits(const Fixed (&d)[3], const int64_t (&last)[2], const Target& target)
{
    Wide area = Cross(d[0], d[1], d[2].x, d[2].y);
    if (area < 0)
        area = -area;
    if (area == 0)
        return true;
    const int64_t minX = std::min({d[0].x, d[1].x, d[2].x});
    const int64_t maxX = std::max({d[0].x, d[1].x, d[2].x});
    const int64_t minY = std::min({d[0].y, d[1].y, d[2].y});
    const int64_t maxY = std::max({d[0].y, d[1].y, d[2].y});
    // SDL's bounding box: its left pixel and its width, both halved, within the target.
    const int64_t x0 = std::max<int64_t>(minX >> 1, 0);
    const int64_t y0 = std::max<int64_t>(minY >> 1, 0);
    const int64_t x1 = std::min<int64_t>((minX >> 1) + ((maxX - minX) >> 1), target.width);
    const int64_t y1 = std::min<int64_t>((minY >> 1) + ((maxY - minY) >> 1), target.height);
    if (x0 >= x1 || y0 >= y1)
        return true;
    if (!FitsInt32(area) || !FitsInt32(Wide(last[0]) * area) || !FitsInt32(Wide(last[1]) * area))
        return false;
    // The edge functions are linear: their extremes over the examined pixel centres lie at its corners.
    const int64_t xs[2] = {x0 * 2 + 1, (x1 - 1) * 2 + 1};
    const int64_t ys[2] = {y0 * 2 + 1, (y1 - 1) * 2 + 1};
    for (int edge = 0; edge < 3; ++edge)
        for (int64_t x : xs)
            for (int64_t y : ys)
                if (!FitsInt32(Cross(d[(edge + 1) % 3], d[(edge + 2) % 3], x, y)))
                    return false;
    return true;
}

/// The first cyclic order of the triangle (0: as given, 1: from its second corner, 2: from its
/// third) that SDL rasterises without overflow; -1 when none does.
int FittingRotation(const Fixed (&d)[3], const int64_t (&texels)[3][2], const Target& target)
{
    for (int rotation = 0; rotation < 3; ++rotation) {
        const Fixed turned[3] = {d[rotation], d[(rotation + 1) % 3], d[(rotation + 2) % 3]};
        if (RasteriserFits(turned, texels[(rotation + 2) % 3], target))
            return rotation;
    }
    return -1;
}

/// SDL's texel points of a triangle: (int)(u x size), the corners at the largest one (of several
/// different ones) moved one texel in.
void SdlTexels(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int width, int height,
               int64_t (&texels)[3][2])
{
    const SDL_Vertex* corners[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        texels[i][0] = static_cast<int>(corners[i]->tex_coord.x * static_cast<float>(width));
        texels[i][1] = static_cast<int>(corners[i]->tex_coord.y * static_cast<float>(height));
    }
    for (int axis = 0; axis < 2; ++axis) {
        const int64_t low = std::min({texels[0][axis], texels[1][axis], texels[2][axis]});
        const int64_t high = std::max({texels[0][axis], texels[1][axis], texels[2][axis]});
        for (auto& texel : texels)
            if (high > low && texel[axis] == high)
                --texel[axis];
    }
}

bool SameColour(const SDL_Color& a, const SDL_Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

/// Whether SDL may draw the quad as a scaled copy: one colour, corners on an axis-aligned rectangle.
bool MayBeCopied(const SDL_Vertex (&v)[4])
{
    for (int i = 1; i < 4; ++i)
        if (!SameColour(v[0].color, v[i].color))
            return false;
    const auto x = [&v](int i) { return v[i].position.x; };
    const auto y = [&v](int i) { return v[i].position.y; };
    return (x(0) == x(3) && x(1) == x(2) && y(0) == y(1) && y(3) == y(2)) ||
           (x(0) == x(1) && x(3) == x(2) && y(0) == y(3) && y(1) == y(2));
}

/// Whether SDL's scaled copy of the rectangle draws correctly at a bounded cost: wholly on the
/// target or wholly off it, or within the size of temporary picture it may scale into.
bool CopyFits(const SDL_Vertex (&v)[4], float scaleX, float scaleY, const Target& target)
{
    float left = v[0].position.x;
    float top = v[0].position.y;
    float right = left;
    float bottom = top;
    for (const SDL_Vertex& vertex : v) {
        left = std::min(left, vertex.position.x);
        right = std::max(right, vertex.position.x);
        top = std::min(top, vertex.position.y);
        bottom = std::max(bottom, vertex.position.y);
    }
    int64_t x = 0, y = 0, w = 0, h = 0;
    if (!ToPixel(left, scaleX, x) || !ToPixel(top, scaleY, y) || !ToPixel(right - left, scaleX, w) ||
        !ToPixel(bottom - top, scaleY, h))
        return false;
    w = std::max<int64_t>(w, 1);
    h = std::max<int64_t>(h, 1);
    const bool inside = x >= 0 && y >= 0 && x + w <= target.width && y + h <= target.height;
    const bool outside = x + w <= 0 || y + h <= 0 || x >= target.width || y >= target.height;
    return inside || outside || (w <= kMaxCopySide && h <= kMaxCopySide && w * h <= kMaxCopyPixels);
}

/// A position in whole steps of `step` (a power of two) that SDL turns into `pixel` at this scale:
/// sums and differences of such positions are exact in float, so SDL's width of a rectangle between
/// two of them is the difference the caller chose.
float StepPosition(int64_t pixel, float scale, float step)
{
    float position = static_cast<float>(std::round(static_cast<double>(pixel) / scale / step) * step);
    for (int i = 0; i < 64; ++i) {
        const int64_t reached = static_cast<int>(position * scale);
        if (reached == pixel)
            break;
        position += reached < pixel ? step : -step;
    }
    return position;
}

/// A rectangle of one colour over a one-texel texture (an untextured quad) that reaches past the
/// target, cut to the pixels of it that SDL's scaled copy puts on the target. SDL would scale the
/// whole rectangle into a temporary picture first (a battle's ground: 4.5 million pixels at scale 1,
/// 14.6 million at 1.8, on a window of 480,000); cut, it scales straight onto the target, at the
/// cost of a fill of its visible part, and draws the same pixels. Only rectangles whose corner 0 is
/// their top left and corner 2 their bottom right: SDL copies from corner 0 with the size up to
/// corner 2, x = (int)(x0 x scale) and width = (int)((x2 - x0) x scale) (so also for y). False when
/// the quad is not such a rectangle or lies wholly on the target; `empty` when nothing of it is on
/// the target.
bool CutCopyToTarget(const SDL_Vertex (&v)[4], float scaleX, float scaleY, int64_t targetWidth, int64_t targetHeight,
                     SDL_Vertex (&cut)[4], bool& empty)
{
    if (!MayBeCopied(v) || !(v[0].position.x < v[2].position.x) || !(v[0].position.y < v[2].position.y))
        return false;
    int64_t x = 0, y = 0, w = 0, h = 0;
    if (!ToPixel(v[0].position.x, scaleX, x) || !ToPixel(v[0].position.y, scaleY, y) ||
        !ToPixel(v[2].position.x - v[0].position.x, scaleX, w) ||
        !ToPixel(v[2].position.y - v[0].position.y, scaleY, h))
        return false;
    if (x >= 0 && y >= 0 && x + w <= targetWidth && y + h <= targetHeight)
        return false;
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t right = std::min(x + w, targetWidth);
    const int64_t bottom = std::min(y + h, targetHeight);
    empty = left >= right || top >= bottom;
    if (empty)
        return true;
    // Steps of at most a quarter pixel, so that a position for every pixel exists.
    const auto step = [](float scale) { return std::ldexp(1.0f, -std::max(0, std::ilogb(scale) + 3)); };
    const float stepX = step(scaleX);
    const float stepY = step(scaleY);
    const float x0 = StepPosition(left, scaleX, stepX);
    const float y0 = StepPosition(top, scaleY, stepY);
    const float x1 = x0 + StepPosition(right - left, scaleX, stepX);
    const float y1 = y0 + StepPosition(bottom - top, scaleY, stepY);
    for (int i = 0; i < 4; ++i) {
        cut[i] = v[i];
        cut[i].position.x = v[i].position.x == v[0].position.x ? x0 : x1;
        cut[i].position.y = v[i].position.y == v[0].position.y ? y0 : y1;
    }
    return true;
}

/// Texel point and colour of a point, as reals.
struct Attributes {
    long double value[6] = {};
};

/// One triangle of the quad as SDL would draw it: its corners in fixed point and, as affine
/// functions over it, SDL's texel points and the corner colours.
struct SourceTriangle {
    Fixed d[3];
    Attributes at[3];
    Wide area = 0;

    Attributes At(const Fixed& p) const
    {
        Attributes result;
        for (int i = 0; i < 3; ++i) {
            const long double weight = static_cast<long double>(Cross(d[(i + 1) % 3], d[(i + 2) % 3], p.x, p.y)) /
                                       static_cast<long double>(area);
            for (int k = 0; k < 6; ++k)
                result.value[k] += weight * at[i].value[k];
        }
        return result;
    }
};

int64_t RoundDivide(Wide numerator, int64_t denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const Wide twice = numerator * 2 + (numerator >= 0 ? denominator : -denominator);
    return static_cast<int64_t>(twice / (Wide(denominator) * 2));
}

/// An edge in whole pixels: its start (ax, ay) and its run (dx, dy), its ends taken in one order
/// whichever way round they are given, so that what is worked out along it is the same for both
/// triangles that share it.
struct PixelEdgeRun {
    int64_t ax = 0;
    int64_t ay = 0;
    int64_t dx = 0;
    int64_t dy = 0;
};

PixelEdgeRun PixelEdge(Fixed a, Fixed b)
{
    if (b.x < a.x || (b.x == a.x && b.y < a.y))
        std::swap(a, b);
    return PixelEdgeRun{a.x / 2, a.y / 2, b.x / 2 - a.x / 2, b.y / 2 - a.y / 2};
}

/// A whole pixel (in fixed point) near the point (px, py) (fixed point) of the edge from a to b that
/// `accept` (pixel x, y) takes: a pixel exactly on the edge's line within kSnapWindow pixels along
/// it when there is one, otherwise the pixel nearest the line within that window. Depends only on
/// the edge (whichever way round it is given), the point and `accept`, so triangles sharing an edge
/// cut it at the same pixel. False when no pixel there is accepted.
template <class Accept>
bool SnapToEdge(Fixed a, Fixed b, long double px, long double py, Accept accept, Fixed& snapped)
{
    const auto [ax, ay, dx, dy] = PixelEdge(a, b);
    const long double x = px / 2;
    const long double y = py / 2;
    const int64_t steps = std::gcd(std::llabs(dx), std::llabs(dy));
    if (steps == 0)
        return false;
    const int64_t stepX = dx / steps;
    const int64_t stepY = dy / steps;
    const long double stepLength = std::sqrt(static_cast<long double>(stepX) * stepX + static_cast<long double>(stepY) * stepY);
    if (stepLength <= kSnapWindow) {
        const int64_t nearest =
            std::llround(((x - ax) * stepX + (y - ay) * stepY) / (stepLength * stepLength));
        for (int64_t j = 0; j * stepLength <= 2 * kSnapWindow; ++j)
            for (int64_t k : {nearest + j, nearest - j})
                if (k > 0 && k < steps && accept(ax + k * stepX, ay + k * stepY)) {
                    snapped = Fixed{(ax + k * stepX) * 2, (ay + k * stepY) * 2};
                    return true;
                }
    }
    // Along the edge's longer axis, the pixel nearest the line at each whole position.
    const bool alongX = std::llabs(dx) >= std::llabs(dy);
    const int64_t centre = std::llround(alongX ? x : y);
    const int64_t first = alongX ? std::min(ax, ax + dx) : std::min(ay, ay + dy);
    const int64_t last = alongX ? std::max(ax, ax + dx) : std::max(ay, ay + dy);
    Wide bestDeviation = -1;
    for (int64_t major = std::max(centre - kSnapWindow, first + 1); major <= std::min(centre + kSnapWindow, last - 1);
         ++major) {
        const int64_t minor = alongX ? ay + RoundDivide(Wide(major - ax) * dy, dx)
                                     : ax + RoundDivide(Wide(major - ay) * dx, dy);
        const int64_t cx = alongX ? major : minor;
        const int64_t cy = alongX ? minor : major;
        if (!accept(cx, cy))
            continue;
        Wide deviation = Wide(dx) * (cy - ay) - Wide(dy) * (cx - ax);
        if (deviation < 0)
            deviation = -deviation;
        if (bestDeviation < 0 || deviation < bestDeviation) {
            bestDeviation = deviation;
            snapped = Fixed{cx * 2, cy * 2};
        }
    }
    return bestDeviation >= 0;
}

/// The whole pixel (in fixed point) exactly on the edge from a to b nearest its middle (a third to
/// a half of the way along), at which a triangle is split along that edge. On the edge's line in
/// SDL's own coordinates, the edge functions of the two halves are those of the whole edge times
/// positive factors and the halves take the same top or left edges, so they draw exactly the edge's
/// pixels, whether or not the other triangle on the edge is split too. Depends only on the edge
/// (whichever way round it is given). False when no whole pixel lies on the edge between its ends:
/// its run across and its run down have no common divisor above one, as an edge that moves one
/// pixel across over its whole length.
bool SplitPoint(Fixed a, Fixed b, Fixed& split)
{
    const auto [ax, ay, dx, dy] = PixelEdge(a, b);
    const int64_t steps = std::gcd(std::llabs(dx), std::llabs(dy));
    if (steps < 2)
        return false;
    const int64_t k = steps / 2;
    split = Fixed{(ax + k * (dx / steps)) * 2, (ay + k * (dy / steps)) * 2};
    return true;
}

/// The largest whole number at most numerator / denominator (denominator not zero).
Wide FloorDivide(Wide numerator, Wide denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const Wide quotient = numerator / denominator;
    return quotient * denominator > numerator ? quotient - 1 : quotient;
}

/// A whole pixel (in fixed point) strictly inside the triangle (a, b, c) beside its edge from a to
/// b: along the edge's longer axis, at the whole position nearest the edge's middle that has one,
/// the pixel nearest the edge's line on the triangle's side (at most a pixel from it). The three
/// triangles from it to the corners split no edge of the triangle, so they draw exactly its pixels:
/// each of its edges is one of theirs, each of their new edges lies between two of them, and SDL's
/// pixel centres (half pixels) never fall on the point. The triangle along the edge that it leaves
/// is at most a pixel thick. False when no whole pixel lies strictly inside within the edge's span.
bool InteriorPoint(const Fixed& a, const Fixed& b, const Fixed& c, Fixed& point)
{
    const Wide turn = Cross(a, b, c.x, c.y);
    if (turn == 0)
        return false;
    const int sign = turn > 0 ? 1 : -1;
    const auto inside = [&](const Fixed& p) {
        return Cross(a, b, p.x, p.y) * sign > 0 && Cross(b, c, p.x, p.y) * sign > 0 &&
               Cross(c, a, p.x, p.y) * sign > 0;
    };
    const int64_t ax = a.x / 2;
    const int64_t ay = a.y / 2;
    const int64_t dx = b.x / 2 - ax;
    const int64_t dy = b.y / 2 - ay;
    const bool alongX = std::llabs(dx) >= std::llabs(dy);
    const int64_t run = alongX ? dx : dy;
    const int64_t rise = alongX ? dy : dx;
    const int64_t length = std::llabs(run);
    // Cross(a, b, p) grows with p's minor coordinate by dx (along x) or by -dy (along y): the
    // triangle's side of the line is towards larger minor coordinates when that has its sign.
    const bool towardsLarger = (alongX ? dx : -dy) * sign > 0;
    const int64_t middle = length / 2;
    for (int64_t offset = 0; offset <= middle; ++offset) {
        const int64_t steps[2] = {middle - offset, middle + offset};
        for (int i = 0; i < (offset == 0 ? 1 : 2); ++i) {
            if (steps[i] <= 0 || steps[i] >= length)
                continue;
            const int64_t along = run < 0 ? -steps[i] : steps[i];
            // The line's minor coordinate here is along x rise / run (from the edge's start).
            const Wide numerator = Wide(along) * rise;
            const int64_t across = static_cast<int64_t>(
                towardsLarger ? FloorDivide(numerator, run) + 1 : -FloorDivide(-numerator, run) - 1);
            const Fixed candidate = alongX ? Fixed{(ax + along) * 2, (ay + across) * 2}
                                           : Fixed{(ax + across) * 2, (ay + along) * 2};
            if (inside(candidate)) {
                point = candidate;
                return true;
            }
        }
    }
    return false;
}

/// Whether the polygon turns one way only (straight corners allowed).
bool IsConvex(const std::vector<Fixed>& polygon)
{
    int sign = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Fixed& a = polygon[i];
        const Fixed& b = polygon[(i + 1) % polygon.size()];
        const Fixed& c = polygon[(i + 2) % polygon.size()];
        const Wide turn = Cross(a, b, c.x, c.y);
        const int turnSign = turn > 0 ? 1 : (turn < 0 ? -1 : 0);
        if (turnSign != 0 && sign != 0 && turnSign != sign)
            return false;
        if (turnSign != 0)
            sign = turnSign;
    }
    return true;
}

/// A corner of the triangle cut to the band: a point and the edges of the source triangle it lies
/// on (bit e: the edge from corner e to corner e + 1).
struct ClipCorner {
    long double x = 0;
    long double y = 0;
    unsigned edges = 0;
};

/// The source triangle cut to the band [low, high] (fixed point) as a convex polygon of whole
/// pixels: corners of the source, points where its edges cross the band, corners of the band.
std::vector<Fixed> CutToBand(const SourceTriangle& source, const Fixed& low, const Fixed& high)
{
    std::vector<ClipCorner> polygon;
    for (int i = 0; i < 3; ++i)
        polygon.push_back(ClipCorner{static_cast<long double>(source.d[i].x), static_cast<long double>(source.d[i].y),
                                     (1u << i) | (1u << ((i + 2) % 3))});
    // Each side of the band as (axis is x, limit, keep the side below the limit).
    const struct {
        bool alongX;
        int64_t limit;
        bool below;
    } sides[] = {{true, low.x, false}, {true, high.x, true}, {false, low.y, false}, {false, high.y, true}};
    for (const auto& side : sides) {
        const auto distance = [&side](const ClipCorner& c) {
            const long double value = side.alongX ? c.x : c.y;
            return side.below ? side.limit - value : value - side.limit;
        };
        std::vector<ClipCorner> kept;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const ClipCorner& from = polygon[i];
            const ClipCorner& to = polygon[(i + 1) % polygon.size()];
            const long double d0 = distance(from);
            const long double d1 = distance(to);
            if (d0 >= 0)
                kept.push_back(from);
            if ((d0 >= 0) == (d1 >= 0))
                continue;
            ClipCorner cut;
            cut.edges = from.edges & to.edges;
            if (cut.edges != 0) {
                // On an edge of the source: from its own corners, whichever way round, so that the
                // other triangle of the quad finds the same point on the shared diagonal.
                const int edge = __builtin_ctz(cut.edges);
                cut.edges = 1u << edge;
                Fixed a = source.d[edge];
                Fixed b = source.d[(edge + 1) % 3];
                if (b.x < a.x || (b.x == a.x && b.y < a.y))
                    std::swap(a, b);
                const long double from0 = side.alongX ? a.x : a.y;
                const long double to0 = side.alongX ? b.x : b.y;
                const long double t = (side.limit - from0) / (to0 - from0);
                cut.x = side.alongX ? side.limit : a.x + (b.x - a.x) * t;
                cut.y = side.alongX ? a.y + (b.y - a.y) * t : side.limit;
            } else {
                // Along another side of the band: that side's corner.
                const long double t = d0 / (d0 - d1);
                cut.x = side.alongX ? side.limit : std::round(from.x + (to.x - from.x) * t);
                cut.y = side.alongX ? std::round(from.y + (to.y - from.y) * t) : side.limit;
            }
            kept.push_back(cut);
        }
        polygon = std::move(kept);
        if (polygon.empty())
            return {};
    }
    // Cut points snapped to whole pixels on their edges, moving only within the band; when that
    // leaves the polygon not convex (an edge passing near a corner of the band), simply rounded.
    const auto inBand = [&low, &high](int64_t x, int64_t y) {
        return x * 2 >= low.x && x * 2 <= high.x && y * 2 >= low.y && y * 2 <= high.y;
    };
    for (bool snap : {true, false}) {
        std::vector<Fixed> result;
        for (const ClipCorner& corner : polygon) {
            Fixed point{static_cast<int64_t>(std::llround(corner.x / 2)) * 2,
                        static_cast<int64_t>(std::llround(corner.y / 2)) * 2};
            if (snap && __builtin_popcount(corner.edges) == 1) {
                const int edge = __builtin_ctz(corner.edges);
                Fixed snapped;
                if (SnapToEdge(source.d[edge], source.d[(edge + 1) % 3], corner.x, corner.y, inBand, snapped))
                    point = snapped;
            }
            if (result.empty() || !(result.back() == point))
                result.push_back(point);
        }
        while (result.size() > 1 && result.front() == result.back())
            result.pop_back();
        if (!snap || IsConvex(result))
            return result;
    }
    return {};
}

/// Pieces of a cut quad for one SDL_RenderGeometry call, each with corners of its own.
class PieceList
{
public:
    PieceList(const Target& target, float scaleX, float scaleY, int textureWidth, int textureHeight)
        : m_target(target), m_scaleX(scaleX), m_scaleY(scaleY), m_textureWidth(textureWidth),
          m_textureHeight(textureHeight)
    {
    }

    /// Adds the triangle, split at its longest edge while SDL could not rasterise it.
    void Add(const SourceTriangle& source, const Fixed& a, const Fixed& b, const Fixed& c, int depth = 0)
    {
        const Fixed d[3] = {a, b, c};
        if (Cross(a, b, c.x, c.y) == 0 || Examines(d) == false)
            return;
        int64_t texels[3][2];
        SDL_Color colours[3];
        for (int i = 0; i < 3; ++i)
            Round(source.At(d[i]), texels[i], colours[i]);
        const int rotation = FittingRotation(d, texels, m_target);
        if (rotation >= 0) {
            for (int i = 0; i < 3; ++i) {
                const int corner = (rotation + i) % 3;
                Push(d[corner], texels[corner], colours[corner], texels);
            }
            return;
        }
        if (depth >= kMaxDepth || m_vertices.size() >= kMaxPieces * 3)
            return;
        const auto length = [](const Fixed& p, const Fixed& q) {
            return Wide(p.x - q.x) * (p.x - q.x) + Wide(p.y - q.y) * (p.y - q.y);
        };
        int longest = 0;
        for (int i = 1; i < 3; ++i)
            if (length(d[i], d[(i + 1) % 3]) > length(d[longest], d[(longest + 1) % 3]))
                longest = i;
        // Only at points that keep the triangle's own edges, so that its outline stays SDL's: on the
        // longest edge's line, else inside beside that edge; failing both (a thin triangle), on
        // another edge's line, else inside beside another edge.
        const int other[2] = {(longest + 1) % 3, (longest + 2) % 3};
        const struct {
            int edge;
            bool onEdge;
        } tries[] = {{longest, true}, {longest, false}, {other[0], true}, {other[1], true}, {other[0], false},
                     {other[1], false}};
        for (const auto& attempt : tries) {
            const Fixed& start = d[attempt.edge];
            const Fixed& end = d[(attempt.edge + 1) % 3];
            const Fixed& apex = d[(attempt.edge + 2) % 3];
            Fixed point;
            if (attempt.onEdge && SplitPoint(start, end, point)) {
                Add(source, start, point, apex, depth + 1);
                Add(source, point, end, apex, depth + 1);
                return;
            }
            if (!attempt.onEdge && InteriorPoint(start, end, apex, point)) {
                Add(source, start, end, point, depth + 1);
                Add(source, end, apex, point, depth + 1);
                Add(source, apex, start, point, depth + 1);
                return;
            }
        }
        // No whole pixel inside it nor on its edges but its corners: half a pixel's area, which
        // SDL's arithmetic always fits.
    }

    void Draw(SDL_Renderer* renderer, SDL_Texture* texture) const
    {
        // With indices: without them SDL's software renderer draws in the renderer's blend mode, not
        // the texture's. No two triangles share one, so SDL never takes two for a rectangle.
        std::vector<int> indices(m_vertices.size());
        std::iota(indices.begin(), indices.end(), 0);
        if (!m_vertices.empty())
            SDL_RenderGeometry(renderer, texture, m_vertices.data(), static_cast<int>(m_vertices.size()),
                               indices.data(), static_cast<int>(indices.size()));
    }

private:
    /// Whether SDL examines any pixel of the triangle: its bounding box meets the target.
    bool Examines(const Fixed (&d)[3]) const
    {
        const int64_t minX = std::min({d[0].x, d[1].x, d[2].x});
        const int64_t maxX = std::max({d[0].x, d[1].x, d[2].x});
        const int64_t minY = std::min({d[0].y, d[1].y, d[2].y});
        const int64_t maxY = std::max({d[0].y, d[1].y, d[2].y});
        const int64_t x0 = minX >> 1;
        const int64_t y0 = minY >> 1;
        return std::max<int64_t>(x0, 0) < std::min<int64_t>(x0 + ((maxX - minX) >> 1), m_target.width) &&
               std::max<int64_t>(y0, 0) < std::min<int64_t>(y0 + ((maxY - minY) >> 1), m_target.height);
    }

    void Round(const Attributes& attributes, int64_t (&texel)[2], SDL_Color& colour) const
    {
        texel[0] = std::clamp<int64_t>(std::llround(attributes.value[0]), 0, m_textureWidth - 1);
        texel[1] = std::clamp<int64_t>(std::llround(attributes.value[1]), 0, m_textureHeight - 1);
        const auto channel = [&attributes](int k) {
            return static_cast<Uint8>(std::clamp<long long>(std::llround(attributes.value[k]), 0, 255));
        };
        colour = SDL_Color{channel(2), channel(3), channel(4), channel(5)};
    }

    /// Adds a corner whose texture coordinates SDL turns into `texel`: SDL moves the triangle's
    /// corners at its largest texel point one texel in, so those are given one texel further out.
    void Push(const Fixed& p, const int64_t (&texel)[2], const SDL_Color& colour, const int64_t (&all)[3][2])
    {
        SDL_Vertex vertex;
        vertex.position = SDL_FPoint{FromPixel(p.x / 2, m_scaleX), FromPixel(p.y / 2, m_scaleY)};
        vertex.color = colour;
        const int sizes[2] = {m_textureWidth, m_textureHeight};
        float coordinates[2];
        for (int axis = 0; axis < 2; ++axis) {
            const int64_t low = std::min({all[0][axis], all[1][axis], all[2][axis]});
            const int64_t high = std::max({all[0][axis], all[1][axis], all[2][axis]});
            const int64_t given = texel[axis] + (high > low && texel[axis] == high ? 1 : 0);
            coordinates[axis] = given >= sizes[axis] ? 1.0f
                                                     : static_cast<float>((given + 0.5) / sizes[axis]);
        }
        vertex.tex_coord = SDL_FPoint{coordinates[0], coordinates[1]};
        m_vertices.push_back(vertex);
    }

    Target m_target;
    float m_scaleX;
    float m_scaleY;
    int m_textureWidth;
    int m_textureHeight;
    std::vector<SDL_Vertex> m_vertices;
};

} // namespace

void DrawQuadGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex (&v)[4], float width,
                      float height)
{
    static const int kTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    int textureWidth = 1;
    int textureHeight = 1;
    SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight);
    const int64_t visibleWidth = static_cast<int64_t>(std::ceil(width * scaleX));
    const int64_t visibleHeight = static_cast<int64_t>(std::ceil(height * scaleY));
    if (textureWidth == 1 && textureHeight == 1) {
        SDL_Vertex cut[4];
        bool empty = false;
        if (CutCopyToTarget(v, scaleX, scaleY, visibleWidth, visibleHeight, cut, empty)) {
            static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
            if (!empty)
                SDL_RenderGeometry(renderer, texture, cut, 4, kIndices, 6);
            return;
        }
    }
    // One pixel more than the drawable area: SDL's clipping to the viewport rounds its own way.
    const Target target{static_cast<int64_t>(std::ceil(width * scaleX)) + 1,
                        static_cast<int64_t>(std::ceil(height * scaleY)) + 1};

    Fixed corners[4];
    for (int i = 0; i < 4; ++i) {
        int64_t x = 0, y = 0;
        if (!ToPixel(v[i].position.x, scaleX, x) || !ToPixel(v[i].position.y, scaleY, y))
            return;
        corners[i] = Fixed{x * 2, y * 2};
    }
    // Corners and target within 4096 pixels keep every edge function and area below 2^29: only
    // the texel sums need looking at, in 64 bits.
    bool near = target.width <= kNear && target.height <= kNear;
    for (const Fixed& corner : corners)
        near = near && std::llabs(corner.x) <= 2 * kNear && std::llabs(corner.y) <= 2 * kNear;
    int64_t texels[2][3][2];
    int rotations[2];
    bool fits = !MayBeCopied(v) || CopyFits(v, scaleX, scaleY, target);
    for (int t = 0; t < 2 && fits; ++t) {
        const int* corner = kTriangles[t];
        SdlTexels(v[corner[0]], v[corner[1]], v[corner[2]], textureWidth, textureHeight, texels[t]);
        const Fixed d[3] = {corners[corner[0]], corners[corner[1]], corners[corner[2]]};
        if (near) {
            const int64_t area = std::llabs(static_cast<int64_t>(Cross(d[0], d[1], d[2].x, d[2].y)));
            rotations[t] = -1;
            for (int rotation = 0; rotation < 3 && rotations[t] < 0; ++rotation) {
                const int64_t(&last)[2] = texels[t][(rotation + 2) % 3];
                if (std::max(std::llabs(last[0]), std::llabs(last[1])) * area <= INT32_MAX)
                    rotations[t] = rotation;
            }
        } else {
            rotations[t] = FittingRotation(d, texels[t], target);
        }
        fits = rotations[t] >= 0;
    }
    if (fits) {
        // Each triangle in an order whose last corner keeps SDL's texel sums within 32 bits; the
        // same pixels as in the given order, and the same scaled copy for a rectangle.
        int indices[6];
        for (int t = 0; t < 2; ++t)
            for (int i = 0; i < 3; ++i)
                indices[t * 3 + i] = kTriangles[t][(rotations[t] + i) % 3];
        SDL_RenderGeometry(renderer, texture, v, 4, indices, 6);
        return;
    }
    SourceTriangle sources[2];
    for (int t = 0; t < 2; ++t) {
        int64_t texel[3][2];
        SdlTexels(v[kTriangles[t][0]], v[kTriangles[t][1]], v[kTriangles[t][2]], textureWidth, textureHeight, texel);
        for (int i = 0; i < 3; ++i) {
            const SDL_Vertex& vertex = v[kTriangles[t][i]];
            sources[t].d[i] = corners[kTriangles[t][i]];
            sources[t].at[i] = Attributes{{static_cast<long double>(texel[i][0]), static_cast<long double>(texel[i][1]),
                                           static_cast<long double>(vertex.color.r), static_cast<long double>(vertex.color.g),
                                           static_cast<long double>(vertex.color.b), static_cast<long double>(vertex.color.a)}};
        }
        sources[t].area = Cross(sources[t].d[0], sources[t].d[1], sources[t].d[2].x, sources[t].d[2].y);
    }
    const Fixed low{-kBand * 2, -kBand * 2};
    const Fixed high{(target.width + kBand) * 2, (target.height + kBand) * 2};
    PieceList pieces(target, scaleX, scaleY, textureWidth, textureHeight);
    for (const SourceTriangle& source : sources) {
        if (source.area == 0)
            continue;
        const std::vector<Fixed> polygon = CutToBand(source, low, high);
        if (polygon.size() < 3)
            continue;
        // A fan from the corner with the smallest texel point: SDL's texel sums stay small when it
        // comes last.
        size_t first = 0;
        long double smallest = -1;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const Attributes at = source.At(polygon[i]);
            const long double size = std::max(std::fabs(at.value[0]), std::fabs(at.value[1]));
            if (smallest < 0 || size < smallest) {
                smallest = size;
                first = i;
            }
        }
        for (size_t i = 1; i + 1 < polygon.size(); ++i)
            pieces.Add(source, polygon[(first + i) % polygon.size()], polygon[(first + i + 1) % polygon.size()],
                       polygon[first]);
    }
    pieces.Draw(renderer, texture);
}

} // namespace hgeimpl
