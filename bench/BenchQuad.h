#pragma once

#include "platform/hge/hge.h"

/// The 8 x 8 quad the drawing benchmarks draw directly, centred on (x, y), showing the upper left
/// quarter of `texture`: the same quad the scene draws for their test nodes.
inline hgeQuad MakeBenchQuad(float x, float y, HTEXTURE texture)
{
    hgeQuad quad{};
    const float corners[4][4] = {{x - 4, y - 4, 0, 0}, {x + 4, y - 4, 0.5f, 0}, {x + 4, y + 4, 0.5f, 0.5f},
                                 {x - 4, y + 4, 0, 0.5f}};
    for (int i = 0; i < 4; ++i)
        quad.v[i] = hgeVertex{corners[i][0], corners[i][1], 0.5f, 0xFFFFFFFFu, corners[i][2], corners[i][3]};
    quad.tex = texture;
    quad.blend = BLEND_DEFAULT;
    return quad;
}
