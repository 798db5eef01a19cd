#pragma once

// Private to the graphics layer: one quad handed to SDL's geometry call within what its software
// rasteriser can compute.

#include <SDL.h>

namespace hgeimpl {

/// Draws the quad as the triangles (0, 1, 2) and (0, 2, 3) on the renderer's current target, whose
/// drawable area is `width` x `height` in the quad's units. A quad that SDL draws correctly goes to
/// it unchanged. One that would overflow SDL's 32-bit arithmetic (and then read texels far outside
/// the texture) is cut to a band well outside the target and, where still needed, split, so that
/// the pixels on the target stay those of the quad's own edges, colours and texture coordinates.
/// An untextured rectangle (one colour, a one-texel texture) reaching past the target is cut to the
/// pixels SDL's scaled copy of it puts there, so that it costs a fill of those alone.
/// A quad with a corner that is not a number or lies beyond the rasteriser's coordinate range
/// (2^30 pixels) draws nothing. The texture must not be null.
void DrawQuadGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex (&v)[4], float width,
                      float height);

} // namespace hgeimpl
