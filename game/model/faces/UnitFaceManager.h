#pragma once

#include "engine/core/CellPoint.h"
#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "engine/presentation/nodes/PackedNodeSet.h"
#include "engine/presentation/scene/Node.h"
#include "game/model/faces/MultiLayerAnimation.h"
#include "game/model/units/UnitFace.h"
#include "game/model/units/UnitLook.h"

#include <array>
#include <cstdint>
#include <set>

/// A drawn unit figure: 27 layers filled from the unit's face elements and the items it shows, a
/// direction (0..7) and an animation (0 standing, 1 walking, 2 action pose). Update rebuilds the
/// drawn node under the parent node when the frame changes: a walk shows one frame per 100 ms
/// until the owner stops it, an action pose lasts 500 ms and then turns back to standing.
///
/// Frames: per direction the walk cycle (first..last of the walk table) followed by the poses;
/// times are ms of the core's game timer. Keeps a reference to the parent node.
class UnitFaceManager : public RefCountedObject
{
public:
    static constexpr int kLayerCount = 27;
    static constexpr int kDirectionCount = 8;
    enum Animation
    {
        Standing = 0,
        Walking = 1,
        Action = 2,
    };

    /// Copies the face and fills the layers from its elements.
    explicit UnitFaceManager(const UnitFace& face);

    /// The node the figure is drawn under; null hides it. Marks the figure dirty.
    void SetParentNode(IntrusivePtr<Node> node);
    /// Turns the figure and sets its animation; a walk or action started anew restarts from its
    /// first frame. A direction outside 0..7 or an animation outside 0..2 is refused with a warning.
    void SetDirection(int direction, int animation);
    /// The direction (0..7) that faces along a cell offset; 0 for a zero offset.
    [[nodiscard]] static int GetDirection(CellPoint offset);
    /// The ARGB colour of the shadow under the figure. Marks the figure dirty.
    void SetShadowColour(uint32_t colour);

    /// Fills the layers from the face's elements (the temporary element of a slot before the
    /// permanent one); an element part without visual hides its layer for good. With a filter only
    /// the layer numbers in it are drawn.
    void FillFromElementIds(const std::set<int>* filter);
    /// Puts the face element of an item prototype (its `faceid`) into the drawn layers; false when
    /// the prototype or its element is unknown or it has none, or no layer took a picture.
    bool FillSlot(uint16_t stuffPrototypeId);
    /// The face, then the weapon (whose prototype gives the animation class), its upgrades and the
    /// armour of `look`.
    void FillFromUnit(const UnitLook& look);
    /// One step: works out the frame of the animation and rebuilds the figure when it changed or
    /// the figure is dirty; `withShadow` adds the shadow under it.
    void Update(bool withShadow);

    /// The standing and action frames and the walk cycle of a direction (0..7).
    [[nodiscard]] static int GetFirstWalkFrame(int direction);
    [[nodiscard]] static int GetLastWalkFrame(int direction);
    [[nodiscard]] static int GetStandingFrame(int direction, int animationClass);
    [[nodiscard]] static int GetActionFrame(int direction, int animationClass);

    [[nodiscard]] int GetDirection() const { return m_direction; }
    [[nodiscard]] int GetAnimation() const { return m_animation; }
    /// The frame drawn last; -1 while a walk or action waits to start.
    [[nodiscard]] int GetCurrentFrame() const { return m_currentFrame; }
    [[nodiscard]] bool IsDirty() const { return m_dirty; }
    [[nodiscard]] int GetAnimationClass() const { return m_animationClass; }
    [[nodiscard]] uint32_t GetShadowColour() const { return m_shadowColour; }
    [[nodiscard]] const UnitLook& GetLook() const { return m_look; }
    [[nodiscard]] const UnitFace& GetFace() const { return m_face; }
    [[nodiscard]] const IntrusivePtr<MultiLayerAnimation>& GetLayeredAnimation() const { return m_layered; }
    [[nodiscard]] bool IsLayerHidden(int layer) const;

private:
    /// Draws `frame` under the parent node and remembers it.
    void Rebuild(int frame, bool withShadow);

    UnitLook m_look;
    int m_direction = 7;
    int m_animation = Standing;
    UnitFace m_face;
    uint64_t m_animationStart = 0;
    bool m_dirty = true;
    uint32_t m_shadowColour = 0xFF000000u;
    int m_currentFrame = -1;
    int m_animationClass = 0;
    IntrusivePtr<MultiLayerAnimation> m_layered;
    IntrusivePtr<Node> m_parent;
    std::array<IntrusivePtr<PackedNodeSet>, kLayerCount> m_layers;
    std::array<bool, kLayerCount> m_hidden{};
};
