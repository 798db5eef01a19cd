// Textures, render targets and quads.
#include "platform/hge/hge.h"

#include "platform/hge/DdsDecoder.h"
#include "platform/hge/HgeState.h"
#include "platform/hge/QuadGeometry.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace hgeimpl {

namespace {

// Largest side accepted for decoded images, created textures and render targets. It keeps each row
// pitch (width * 4) well within an int, and caps a texture at 16384 * 16384 words.
constexpr int kMaxTextureSide = 16384;

// Returns a pointer to the entry stored in state.textures, or null for a handle that isn't there.
// Callers use it to tell a bad handle from a good one before touching pixels or GPU data.
TextureEntry* FindTexture(State& state, HTEXTURE texture)
{
    auto it = state.textures.find(texture);
    return it == state.textures.end() ? nullptr : &it->second;
}

// Frees only the GPU side and keeps the CPU pixels. An ordinary texture can therefore be rebuilt
// by GpuTexture on its next use. A target has no pixels, so its picture is gone. Marking the
// silhouette stale makes SilhouetteTexture rebuild it instead of trusting a null pointer.
void DestroyGpu(TextureEntry& entry)
{
    if (entry.texture)
        SDL_DestroyTexture(entry.texture);
    if (entry.silhouette)
        SDL_DestroyTexture(entry.silhouette);
    entry.texture = nullptr;
    entry.silhouette = nullptr;
    entry.silhouetteStale = true;
}

// The texture's filter comes from state.textureFilter at creation time, so later changes to that
// state leave existing textures as they are. The pitch is width * 4 because the pixels are tightly
// packed ARGB words.
SDL_Texture* MakeStaticTexture(State& state, int width, int height, const uint32_t* pixels)
{
    SDL_Texture* texture =
        SDL_CreateTexture(state.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture)
        return nullptr;
    SDL_SetTextureScaleMode(texture, state.textureFilter ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
    return texture;
}

// The GPU copy is made on first use, so textures can be made and locked before the window exists.
SDL_Texture* GpuTexture(State& state, TextureEntry& entry)
{
    // Without a renderer there is nothing to upload to. Textures made before System_Initiate keep
    // only their pixels until a quad uses them.
    if (!state.renderer)
        return nullptr;
    // Targets are never built from pixels (theirs are empty); their texture is set in
    // Target_Create, so a target whose texture was destroyed stays null here.
    if (!entry.texture && !entry.isTarget)
        entry.texture = MakeStaticTexture(state, entry.width, entry.height, entry.pixels.data());
    return entry.texture;
}

// Makes a white copy of the texture that keeps each texel's alpha, used for colour add. For
// example, 0x80123456 becomes 0x80FFFFFF. It is rebuilt only when stale, that is after DestroyGpu
// or a writable Texture_Unlock.
SDL_Texture* SilhouetteTexture(State& state, TextureEntry& entry)
{
    if (entry.isTarget || !state.renderer)
        return nullptr;
    if (entry.silhouette && !entry.silhouetteStale)
        return entry.silhouette;
    std::vector<uint32_t> white(entry.pixels.size());
    for (size_t i = 0; i < white.size(); ++i)
        white[i] = (entry.pixels[i] & 0xFF000000u) | 0x00FFFFFFu;
    // An existing silhouette is refilled in place rather than created again.
    if (!entry.silhouette)
        entry.silhouette = MakeStaticTexture(state, entry.width, entry.height, white.data());
    else
        SDL_UpdateTexture(entry.silhouette, nullptr, white.data(), entry.width * 4);
    entry.silhouetteStale = false;
    return entry.silhouette;
}

// A 1x1 opaque white texel, created on first need and destroyed with the other textures in
// DestroyAllTextures.
SDL_Texture* WhiteTexture(State& state)
{
    if (!state.whiteTexture) {
        const uint32_t white = 0xFFFFFFFF;
        state.whiteTexture = MakeStaticTexture(state, 1, 1, &white);
    }
    return state.whiteTexture;
}

// Interpolates position, texture coordinate and colour at the same t. Colour channels are rounded:
// r going from 0 to 255 at t = 0.5 gives 127.5, which rounds to 128.
SDL_Vertex Lerp(const SDL_Vertex& a, const SDL_Vertex& b, float t)
{
    const auto mix = [t](float x, float y) { return x + (y - x) * t; };
    const auto channel = [t](Uint8 x, Uint8 y) {
        return static_cast<Uint8>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - x) * t));
    };
    SDL_Vertex v;
    v.position = SDL_FPoint{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)};
    v.tex_coord = SDL_FPoint{mix(a.tex_coord.x, b.tex_coord.x), mix(a.tex_coord.y, b.tex_coord.y)};
    v.color = SDL_Color{channel(a.color.r, b.color.r), channel(a.color.g, b.color.g), channel(a.color.b, b.color.b),
                        channel(a.color.a, b.color.a)};
    return v;
}

/// Cuts the edge pair (first[0] -> first[1], second[0] -> second[1]) to where the coordinate that
/// runs along it (read by `coordinate`) lies in [0, 1]. False when nothing of it does.
template <class Coordinate>
bool ClipEdges(SDL_Vertex& a0, SDL_Vertex& a1, SDL_Vertex& b0, SDL_Vertex& b1, Coordinate coordinate)
{
    // An edge along which the coordinate doesn't change can't be cut. It is kept whole when that
    // constant value lies inside [0, 1], and dropped otherwise.
    const float from = coordinate(a0);
    const float to = coordinate(a1);
    if (from == to)
        return from >= 0.0f && from <= 1.0f;
    const float low = std::clamp(std::min(from, to), 0.0f, 1.0f);
    const float high = std::clamp(std::max(from, to), 0.0f, 1.0f);
    // Both ends lie on the same outer side, for example 1.2 and 1.8 both clamp to 1, so no part of
    // the edge is inside.
    if (low >= high)
        return false;
    // The t values map the clamped range back onto the edge in its own direction. From -0.5 to 1.5
    // gives t0 = 0.25 and t1 = 0.75. From 1.5 to -0.5 gives the same t values, with t0 now at
    // coordinate 1. Both edges are cut at the same t, so the quad stays a quad.
    const float t0 = ((from < to ? low : high) - from) / (to - from);
    const float t1 = ((from < to ? high : low) - from) / (to - from);
    const SDL_Vertex c0 = Lerp(a0, a1, t0);
    const SDL_Vertex c1 = Lerp(a0, a1, t1);
    const SDL_Vertex d0 = Lerp(b0, b1, t0);
    const SDL_Vertex d1 = Lerp(b0, b1, t1);
    // All four new corners are computed before any is written, because each Lerp reads the
    // original corners.
    a0 = c0;
    a1 = c1;
    b0 = d0;
    b1 = d1;
    return true;
}

/// A sprite whose source rectangle reaches past its texture asks for texels the texture does not
/// have. The graphics library pads textures to powers of two with transparent texels, so such a
/// quad shows the texture's part and nothing beyond; SDL refuses the whole quad instead. Cuts the
/// quad (corners 0-1 and 3-2 run along x of the texture, 0-3 and 1-2 along y, as sprites build
/// them) to the texture; other quads get their coordinates clamped. False when nothing is left.
bool FitTextureCoordinates(SDL_Vertex (&v)[4])
{
    const bool inside = std::all_of(v, v + 4, [](const SDL_Vertex& vertex) {
        return vertex.tex_coord.x >= 0.0f && vertex.tex_coord.x <= 1.0f && vertex.tex_coord.y >= 0.0f &&
               vertex.tex_coord.y <= 1.0f;
    });
    if (inside)
        return true;
    // A sprite-built quad has the same u down each side and the same v along top and bottom. Only
    // that shape can be cut without skewing the picture.
    const bool spriteLike = v[0].tex_coord.x == v[3].tex_coord.x && v[1].tex_coord.x == v[2].tex_coord.x &&
                            v[0].tex_coord.y == v[1].tex_coord.y && v[3].tex_coord.y == v[2].tex_coord.y;
    if (!spriteLike) {
        // Any other quad has each coordinate clamped into [0, 1], which stretches the edge texels
        // instead of cutting geometry.
        for (SDL_Vertex& vertex : v)
            vertex.tex_coord = SDL_FPoint{std::clamp(vertex.tex_coord.x, 0.0f, 1.0f),
                                          std::clamp(vertex.tex_coord.y, 0.0f, 1.0f)};
        return true;
    }
    const auto u = [](const SDL_Vertex& vertex) { return vertex.tex_coord.x; };
    const auto w = [](const SDL_Vertex& vertex) { return vertex.tex_coord.y; };
    // The quad is cut along u using edges 0->1 and 3->2, then along v on the already-cut corners
    // using 0->3 and 1->2. If the first cut leaves nothing, the second never runs.
    return ClipEdges(v[0], v[1], v[3], v[2], u) && ClipEdges(v[0], v[3], v[1], v[2], w);
}

/// The drawing surface's size in the units quads are given in: the render target's, or the screen's
/// (the renderer's logical size).
void SceneSize(State& state, float& width, float& height)
{
    width = static_cast<float>(state.screenWidth);
    height = static_cast<float>(state.screenHeight);
    // With no target, the screen's layout size is used. An unknown target handle also keeps the
    // screen size.
    if (state.sceneTarget == 0)
        return;
    auto it = state.targets.find(state.sceneTarget);
    // A target handle maps to a texture handle, and the size lives in that texture's entry in
    // state.textures.
    if (const TextureEntry* entry = it == state.targets.end() ? nullptr : FindTexture(state, it->second)) {
        width = static_cast<float>(entry->width);
        height = static_cast<float>(entry->height);
    }
}

/// Draws a quad on the scene's target (see QuadGeometry.h).
void DrawQuad(State& state, SDL_Texture* texture, const SDL_Vertex (&v)[4])
{
    float width = 0;
    float height = 0;
    SceneSize(state, width, height);
    DrawQuadGeometry(state.renderer, texture, v, width, height);
}

HTEXTURE AddTexture(State& state, int width, int height, std::vector<uint32_t> pixels)
{
    // Textures, targets and sounds all draw from the one state.nextHandle counter, so handles of
    // the different kinds never collide. The entry starts with no GPU texture; GpuTexture makes
    // one on first use.
    const HTEXTURE handle = state.nextHandle++;
    TextureEntry& entry = state.textures[handle];
    entry.width = width;
    entry.height = height;
    entry.pixels = std::move(pixels);
    return handle;
}

bool DecodeImage(const uint8_t* data, uint32_t size, const std::string& name, int& width, int& height,
                 std::vector<uint32_t>& pixels)
{
    // DDS is recognised by its signature, whatever the file name says, and goes to its own
    // decoder.
    if (hgeimage::IsDds(data, size))
        return hgeimage::DecodeDds(data, size, width, height, pixels);

    // The extension is the text after the last dot, lowercased. A name without a dot gives an
    // empty extension.
    std::string extension = name.substr(name.find_last_of('.') == std::string::npos ? name.size()
                                                                                      : name.find_last_of('.') + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
        return static_cast<char>(std::tolower(c));
    });
    // The int cast holds for resources, because Resource_Load refuses files beyond 1 GB.
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    // TGA files carry no signature; their extension names them.
    SDL_Surface* loaded = extension == "tga" ? IMG_LoadTyped_RW(stream, 1, "TGA") : IMG_Load_RW(stream, 1);
    if (!loaded)
        return false;
    // Converting to ARGB8888 lets each row be copied straight into the ARGB words the textures
    // store.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!converted)
        return false;
    width = converted->w;
    height = converted->h;
    // An image that decoded but is empty or larger than kMaxTextureSide on a side is still
    // refused.
    const bool fits = width > 0 && height > 0 && width <= kMaxTextureSide && height <= kMaxTextureSide;
    if (fits) {
        pixels.resize(static_cast<size_t>(width) * height);
        SDL_LockSurface(converted);
        // Rows are copied one by one because the surface's pitch can be wider than width * 4.
        for (int y = 0; y < height; ++y)
            std::memcpy(&pixels[static_cast<size_t>(y) * width],
                        static_cast<const uint8_t*>(converted->pixels) + static_cast<size_t>(y) * converted->pitch,
                        static_cast<size_t>(width) * 4);
        SDL_UnlockSurface(converted);
    }
    SDL_FreeSurface(converted);
    return fits;
}

SDL_Color ToSdlColor(uint32_t argb)
{
    // Splits 0xAARRGGBB into SDL's order. For example, 0x80FF0000 gives r = 255, g = 0, b = 0, a =
    // 128.
    return SDL_Color{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb),
                     static_cast<Uint8>(argb >> 24)};
}

} // namespace

void DestroyAllTextures(State& state)
{
    // Ordinary textures keep their pixels here and are rebuilt on next use after a new renderer
    // exists.
    for (auto& [handle, entry] : state.textures)
        DestroyGpu(entry);
    // Targets live on the GPU only; their pictures are gone with the renderer.
    for (auto& [target, texture] : state.targets)
        state.textures.erase(texture);
    state.targets.clear();
    if (state.whiteTexture)
        SDL_DestroyTexture(state.whiteTexture);
    state.whiteTexture = nullptr;
}

void CaptureFrame(State& state)
{
    int width = 0, height = 0;
    // Nothing is captured when the output size can't be read or is empty; the previous frame
    // stays.
    if (SDL_GetRendererOutputSize(state.renderer, &width, &height) != 0 || width <= 0 || height <= 0)
        return;
    // The whole window, the bands beside the layout included: SDL reads the viewport alone.
    int logicalWidth = 0, logicalHeight = 0;
    SDL_RenderGetLogicalSize(state.renderer, &logicalWidth, &logicalHeight);
    // A null viewport covers the whole output. Setting the logical size again afterwards restores
    // the layout mapping that this call replaced.
    SDL_RenderSetViewport(state.renderer, nullptr);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    const bool read =
        SDL_RenderReadPixels(state.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) == 0;
    if (logicalWidth > 0 && logicalHeight > 0)
        SDL_RenderSetLogicalSize(state.renderer, logicalWidth, logicalHeight);
    if (!read)
        return;
    // lastFrame changes only after a successful read.
    state.lastFrame = std::move(pixels);
    state.lastFrameWidth = width;
    state.lastFrameHeight = height;
}

} // namespace hgeimpl

using namespace hgeimpl;

bool HGE::Gfx_BeginScene(HTARGET target)
{
    State& state = GetState();
    if (!state.renderer) {
        Log(state, "Gfx_BeginScene: System_Initiate wasn't called");
        return false;
    }
    if (state.inScene) {
        Log(state, "Gfx_BeginScene: Scene is already being rendered");
        return false;
    }
    SDL_Texture* destination = nullptr;
    if (target != 0) {
        auto it = state.targets.find(target);
        TextureEntry* entry = it == state.targets.end() ? nullptr : FindTexture(state, it->second);
        // A target whose GPU texture is gone counts as invalid, just like an unknown handle.
        if (!entry || !entry->texture) {
            Log(state, "Gfx_BeginScene: Invalid render target");
            return false;
        }
        destination = entry->texture;
    }
    if (SDL_SetRenderTarget(state.renderer, destination) != 0) {
        Log(state, "Gfx_BeginScene: %s", SDL_GetError());
        return false;
    }
    // sceneTarget tells SceneSize which size to draw in and tells Gfx_EndScene whether to present.
    state.inScene = true;
    state.sceneTarget = target;
    return true;
}

void HGE::Gfx_EndScene()
{
    State& state = GetState();
    if (!state.inScene)
        return;
    state.inScene = false;
    // A scene on a target is never presented; the renderer simply returns to the window.
    if (state.sceneTarget != 0) {
        SDL_SetRenderTarget(state.renderer, nullptr);
        return;
    }
    // The capture is taken before SDL_RenderPresent, while the frame's contents are still
    // readable.
    if (state.captureFrames)
        CaptureFrame(state);
    SDL_RenderPresent(state.renderer);
}

void HGE::Gfx_Clear(uint32_t color)
{
    State& state = GetState();
    if (!state.renderer)
        return;
    const SDL_Color c = ToSdlColor(color);
    SDL_SetRenderDrawBlendMode(state.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(state.renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(state.renderer);
}

void HGE::Gfx_RenderQuad(const hgeQuad* quad)
{
    State& state = GetState();
    // Quads outside Gfx_BeginScene/Gfx_EndScene are dropped without a message.
    if (!quad || !state.renderer || !state.inScene)
        return;
    // Quads are recorded as given, before any coordinate fitting or texture substitution.
    if (state.recordQuads)
        state.recordedQuads.push_back(*quad);
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = SDL_FPoint{quad->v[i].x, quad->v[i].y};
        vertices[i].color = ToSdlColor(quad->v[i].col);
        vertices[i].tex_coord = SDL_FPoint{quad->v[i].tx, quad->v[i].ty};
    }
    // Only the alpha-blend bit is tested; every other blend value draws additively.
    const SDL_BlendMode mode = (quad->blend & BLEND_ALPHABLEND) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD;

    TextureEntry* entry = quad->tex ? FindTexture(state, quad->tex) : nullptr;
    SDL_Texture* texture = entry ? GpuTexture(state, *entry) : nullptr;
    if (!texture) {
        // Untextured quads go through a white texel spread over the quad: SDL's software renderer
        // ignores the additive mode for untextured geometry.
        texture = WhiteTexture(state);
        if (!texture)
            return;
        static const SDL_FPoint kCorners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i)
            vertices[i].tex_coord = kCorners[i];
        // Clearing entry keeps colour add from asking for a silhouette of the white texel.
        entry = nullptr;
    } else if (!FitTextureCoordinates(vertices)) {
        // The quad lies wholly outside its texture and draws nothing.
        return;
    }
    SDL_SetTextureBlendMode(texture, mode);
    // Colour add is done only for textured, non-target quads; otherwise the single plain draw
    // below is used.
    SDL_Texture* silhouette = (entry && (quad->blend & BLEND_COLORADD)) ? SilhouetteTexture(state, *entry) : nullptr;
    if (!silhouette) {
        DrawQuad(state, texture, vertices);
        return;
    }
    // Colour add: the texture with white vertices (alpha kept), then the vertex colour masked by the
    // texture's alpha added on top. Together: (texture + colour) x alpha, clamped once at the end.
    SDL_Vertex white[4];
    // Traced for one channel with full alpha: a texel of red 100 and a vertex of red 200 draw 100
    // first, then add 200, which clamps to 255.
    for (int i = 0; i < 4; ++i) {
        white[i] = vertices[i];
        white[i].color = SDL_Color{255, 255, 255, vertices[i].color.a};
    }
    DrawQuad(state, texture, white);
    SDL_SetTextureBlendMode(silhouette, SDL_BLENDMODE_ADD);
    DrawQuad(state, silhouette, vertices);
}

HTARGET HGE::Target_Create(int width, int height, bool zbuffer)
{
    (void)zbuffer; // Quads are drawn in call order; no depth buffer.
    State& state = GetState();
    // Targets need a renderer at once, unlike textures, because they exist only on the GPU.
    if (!state.renderer || width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
        Log(state, "Can't create render target %dx%d", width, height);
        return 0;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(state.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) {
        Log(state, "Can't create render target %dx%d: %s", width, height, SDL_GetError());
        return 0;
    }
    SDL_SetTextureScaleMode(texture, state.textureFilter ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // The new target is cleared to transparent black, then the renderer's previous target is
    // restored, so creating a target inside a scene leaves that scene drawing where it was.
    SDL_Texture* previous = SDL_GetRenderTarget(state.renderer);
    SDL_SetRenderTarget(state.renderer, texture);
    SDL_SetRenderDrawBlendMode(state.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(state.renderer, 0, 0, 0, 0);
    SDL_RenderClear(state.renderer);
    SDL_SetRenderTarget(state.renderer, previous);

    // Each target uses two handles from the counter: one for its texture entry (with no pixels)
    // and one for the target itself.
    const HTEXTURE textureHandle = AddTexture(state, width, height, {});
    TextureEntry& entry = state.textures[textureHandle];
    entry.texture = texture;
    entry.isTarget = true;
    const HTARGET target = state.nextHandle++;
    state.targets[target] = textureHandle;
    return target;
}

void HGE::Target_Free(HTARGET target)
{
    State& state = GetState();
    auto it = state.targets.find(target);
    if (it == state.targets.end())
        return;
    // Both map entries are erased, so the target's texture handle stops working too.
    if (TextureEntry* entry = FindTexture(state, it->second))
        DestroyGpu(*entry);
    state.textures.erase(it->second);
    state.targets.erase(it);
}

HTEXTURE HGE::Target_GetTexture(HTARGET target) const
{
    const State& state = GetState();
    auto it = state.targets.find(target);
    return it == state.targets.end() ? 0 : it->second;
}

HTEXTURE HGE::Texture_Create(int width, int height)
{
    State& state = GetState();
    if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
        Log(state, "Can't create texture %dx%d", width, height);
        return 0;
    }
    // A new texture starts as transparent black, with pixels only; its GPU copy waits for first
    // use.
    return AddTexture(state, width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, 0));
}

HTEXTURE HGE::Texture_Load(const char* filename)
{
    State& state = GetState();
    uint32_t size = 0;
    void* data = Resource_Load(filename, &size);
    if (!data)
        return 0;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    // The file name is passed so that DecodeImage can pick TGA by its extension.
    const bool decoded = DecodeImage(static_cast<const uint8_t*>(data), size, filename, width, height, pixels);
    Resource_Free(data);
    if (!decoded) {
        state.errorMessage = std::string("Can't load texture: ") + filename;
        Log(state, "Can't load texture: %s", filename);
        return 0;
    }
    return AddTexture(state, width, height, std::move(pixels));
}

void HGE::Texture_Free(HTEXTURE texture)
{
    State& state = GetState();
    TextureEntry* entry = FindTexture(state, texture);
    if (!entry)
        return;
    // A target's texture entry is shared with the targets map, so freeing it here would leave the
    // target pointing at nothing.
    if (entry->isTarget) {
        Log(state, "Texture_Free: a render target's texture is freed with Target_Free");
        return;
    }
    DestroyGpu(*entry);
    state.textures.erase(texture);
}

int HGE::Texture_GetWidth(HTEXTURE texture, bool) const
{
    const TextureEntry* entry = FindTexture(GetState(), texture);
    return entry ? entry->width : 0;
}

int HGE::Texture_GetHeight(HTEXTURE texture, bool) const
{
    const TextureEntry* entry = FindTexture(GetState(), texture);
    return entry ? entry->height : 0;
}

uint32_t* HGE::Texture_Lock(HTEXTURE texture, bool readOnly, int left, int top, int width, int height)
{
    State& state = GetState();
    TextureEntry* entry = FindTexture(state, texture);
    // The locked flag allows one lock at a time; a second lock fails until Texture_Unlock.
    if (!entry || entry->isTarget || entry->locked) {
        Log(state, "Can't lock texture %u", texture);
        return nullptr;
    }
    // A zero width or height means the whole texture, whatever left and top say.
    if (width == 0 || height == 0) {
        left = 0;
        top = 0;
        width = entry->width;
        height = entry->height;
    }
    if (left < 0 || top < 0 || width < 0 || height < 0 || left + width > entry->width ||
        top + height > entry->height) {
        Log(state, "Can't lock texture %u: rectangle (%d, %d, %d, %d) outside it", texture, left, top, width, height);
        return nullptr;
    }
    entry->locked = true;
    entry->lockReadOnly = readOnly;
    entry->lockRect = SDL_Rect{left, top, width, height};
    // The pointer is at the rectangle's first texel, but rows still step by the full texture
    // width. For a 64-wide texture locked at left 8, top 2, the index is 2 * 64 + 8 = 136.
    return &entry->pixels[static_cast<size_t>(top) * entry->width + left];
}

void HGE::Texture_Unlock(HTEXTURE texture)
{
    State& state = GetState();
    TextureEntry* entry = FindTexture(state, texture);
    if (!entry || !entry->locked)
        return;
    entry->locked = false;
    // A read-only lock changes nothing, so the GPU copy and the silhouette stay as they are.
    if (entry->lockReadOnly)
        return;
    entry->silhouetteStale = true;
    // Only the locked rectangle is uploaded, with the full texture's pitch. A texture without a
    // GPU copy yet gets all its pixels later from GpuTexture, so the edits are kept either way.
    if (entry->texture) {
        const SDL_Rect& r = entry->lockRect;
        SDL_UpdateTexture(entry->texture, &r, &entry->pixels[static_cast<size_t>(r.y) * entry->width + r.x],
                          entry->width * 4);
    }
}
