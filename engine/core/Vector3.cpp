/*
 * Out-of-line compound operators, indexed component access and in-place scaling of Vector3.
 */
#include "engine/core/Vector3.h"

#include <cassert>

Vector3& Vector3::operator+=(const Vector3& other)
{
    x += other.x;
    y += other.y;
    z += other.z;
    return *this;
}

Vector3& Vector3::operator-=(const Vector3& other)
{
    x -= other.x;
    y -= other.y;
    z -= other.z;
    return *this;
}

float& Vector3::operator[](int index)
{
    assert(index >= 0 && index < 3);
    // Maps 0, 1, 2 to x, y, z; with the assert compiled out, any index other than 0 or 1 selects
    // z.
    return index == 0 ? x : (index == 1 ? y : z);
}

float Vector3::operator[](int index) const
{
    assert(index >= 0 && index < 3);
    return index == 0 ? x : (index == 1 ? y : z);
}

void Vector3::Scale(float factor)
{
    x *= factor;
    y *= factor;
    z *= factor;
}
