#pragma once

/// An axis-aligned rectangle for bounding boxes; `clean` means empty.
class Rect
{
public:
    Rect() = default;
    Rect(float left, float top, float right, float bottom) : x1(left), y1(top), x2(right), y2(bottom), clean(false) {}

    void Clear() { clean = true; }
    [[nodiscard]] bool IsClean() const { return clean; }
    /// A clean rectangle becomes the point; otherwise the rectangle grows to include it.
    void Encapsulate(float x, float y);
    /// x1 <= x < x2 and y1 <= y < y2.
    [[nodiscard]] bool TestPoint(float x, float y) const;
    /// Whether the two rectangles overlap (compared by their centres and sizes).
    [[nodiscard]] bool Intersect(const Rect& other) const;

    float x1 = 0;
    float y1 = 0;
    float x2 = 0;
    float y2 = 0;
    bool clean = true;
};
