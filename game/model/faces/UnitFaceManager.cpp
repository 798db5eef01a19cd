/*
 * Turns a unit's face elements and the items it shows into one layered figure and draws the right
 * frame of it under a parent node. FillFromElementIds builds the layer animation from the face
 * alone, and FillSlot then swaps single layers in it for item pictures, so FillFromUnit starts
 * from the face before adding weapon, upgrades and armour. SetDirection only records the wanted
 * direction and animation. Update turns that and the game time into a frame number from the static
 * tables and calls Rebuild, which replaces the parent's children. m_dirty, m_currentFrame and
 * m_animationStart carry the state between these calls, and Update draws nothing until a parent
 * node is set.
 */
#include "game/model/faces/UnitFaceManager.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtils.h"
#include "engine/core/Timer.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/sound/PlayList.h"
#include "engine/presentation/sound/SoundManager.h"
#include "game/model/faces/UnitFaceRepository.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/prototypes/WeaponPrototype.h"

#include <cmath>
#include <vector>

namespace {

// Walk cycle per direction, indexed 0..7: direction 0 walks through frames 82..87 (six frames) and
// direction 5 through 0..7 (eight frames).
constexpr std::array<int, UnitFaceManager::kDirectionCount> kFirstWalkFrame = {82, 67, 95, 15, 54, 0, 41, 28};
constexpr std::array<int, UnitFaceManager::kDirectionCount> kLastWalkFrame = {87, 74, 100, 20, 59, 7, 46, 33};
/// Offsets after the last walk frame, by animation class 0..3.
constexpr std::array<int, 4> kStandingOffset = {1, 2, 4, 6};
// Standing and action frames follow a direction's walk cycle: for direction 7 and class 0 the
// standing frame is 33 + 1 = 34 and the action frame 33 + 3 = 36.
constexpr std::array<int, 4> kActionOffset = {3, 3, 5, 7};

constexpr uint64_t kWalkFrameTime = 100;
constexpr uint64_t kActionTime = 500;
constexpr float kDepthStep = -0.01f;
constexpr const char* kStepSound = "/sound/group_step.xml";
constexpr const char* kShadowNode = "/object/status/charshadow.xml";

bool IsDirection(int direction)
{
    return direction >= 0 && direction < UnitFaceManager::kDirectionCount;
}

// An unknown direction gives frame 0, and an animation class outside 0..3 falls back to the
// direction's last walk frame itself.
int PoseFrame(int direction, int animationClass, const std::array<int, 4>& offsets)
{
    if (!IsDirection(direction))
        return 0;
    const int last = kLastWalkFrame[static_cast<size_t>(direction)];
    if (animationClass < 0 || animationClass >= static_cast<int>(offsets.size()))
        return last;
    return last + offsets[static_cast<size_t>(animationClass)];
}

uint64_t GameTime()
{
    return Core::Instance().GetGameTimer()->GetTime();
}

} // namespace

UnitFaceManager::UnitFaceManager(const UnitFace& face)
{
    m_face.CopyFrom(face);
    // Builds the layers at once with every layer allowed, so the figure can be drawn before any
    // FillFromUnit.
    FillFromElementIds(nullptr);
}

int UnitFaceManager::GetFirstWalkFrame(int direction)
{
    return IsDirection(direction) ? kFirstWalkFrame[static_cast<size_t>(direction)] : 0;
}

int UnitFaceManager::GetLastWalkFrame(int direction)
{
    return IsDirection(direction) ? kLastWalkFrame[static_cast<size_t>(direction)] : 0;
}

int UnitFaceManager::GetStandingFrame(int direction, int animationClass)
{
    return PoseFrame(direction, animationClass, kStandingOffset);
}

int UnitFaceManager::GetActionFrame(int direction, int animationClass)
{
    return PoseFrame(direction, animationClass, kActionOffset);
}

bool UnitFaceManager::IsLayerHidden(int layer) const
{
    return layer >= 0 && layer < kLayerCount && m_hidden[static_cast<size_t>(layer)];
}

void UnitFaceManager::SetParentNode(IntrusivePtr<Node> node)
{
    m_parent = std::move(node);
    m_dirty = true;
}

void UnitFaceManager::SetDirection(int direction, int animation)
{
    // The walk table has eight directions and three animations: anything else would index past it.
    if (!IsDirection(direction) || animation < Standing || animation > Action)
    {
        *GetLog() << LogLevel::Warning << "Invalid unit face direction" << LogEnd();
        return;
    }
    // A repeated call changes nothing, so a running walk or action keeps its timing and the figure
    // is not marked dirty.
    if (direction == m_direction && animation == m_animation)
        return;
    // Only a switch to walking or action resets the clock, and -1 makes the next Update start from
    // the first frame. Turning while walking keeps the running cycle, and a switch to standing
    // leaves the last frame in place, which the standing branch does not read.
    if (animation != Standing && animation != m_animation)
    {
        m_animationStart = 0;
        m_currentFrame = -1;
    }
    m_direction = direction;
    m_animation = animation;
    m_dirty = true;
}

int UnitFaceManager::GetDirection(CellPoint offset)
{
    const float angle = Vector2(static_cast<float>(offset.x), static_cast<float>(offset.y)).GetAngle();
    // Rounds the angle to the nearest eighth of a turn: an angle of π/2 gives (4π + π) / 2π = 2.5,
    // so 2. An angle just under a full turn gives 8, which the modulo wraps to 0.
    const int direction = static_cast<int>((8.0f * angle + kPi) / (2.0f * kPi));
    return direction % kDirectionCount;
}

void UnitFaceManager::SetShadowColour(uint32_t colour)
{
    m_shadowColour = colour;
    m_dirty = true;
}

void UnitFaceManager::FillFromElementIds(const std::set<int>* filter)
{
    // Starts from nothing, so layers and hidden flags from earlier calls or items do not survive.
    // A later slot whose part has the same layer type replaces the earlier slot's picture.
    m_layers.fill(nullptr);
    m_hidden.fill(false);
    UnitFaceRepository& repository = UnitFaceRepository::Instance();
    for (int slot = 0; slot < UnitFace::kSlotCount; ++slot)
    {
        const uint32_t id = m_face.GetElement(slot);
        if (id == 0)
            continue;
        const IntrusivePtr<UnitFaceElement> element = repository.FindElement(static_cast<int32_t>(id));
        if (!element)
        {
            *GetLog() << LogLevel::Warning << "Invalid face element id: " << id << LogEnd();
            continue;
        }
        for (const UnitFacePart& part : element->GetParts())
        {
            const size_t type = static_cast<size_t>(part.type);
            // A part without a picture hides its layer. The flag stays set even when a later slot
            // brings a picture for that layer, and FillSlot then leaves that layer alone too.
            if (part.visual.empty())
                m_hidden[type] = true;
            else
                m_layers[type] = repository.GetPackedSet(part.visual);
        }
    }
    // Only this drawn copy is filtered; m_layers keeps every picture that was found.
    std::vector<IntrusivePtr<PackedNodeSet>> drawn(kLayerCount);
    for (int layer = 0; layer < kLayerCount; ++layer)
    {
        const size_t index = static_cast<size_t>(layer);
        if (!m_layers[index] || m_hidden[index] || (filter && filter->count(layer) == 0))
            continue;
        drawn[index] = m_layers[index];
    }
    m_layered = MakeIntrusive<MultiLayerAnimation>(drawn, &repository.GetLayerOrder(), kDepthStep);
}

// Items change only m_layered, not m_layers or the face, so the next FillFromElementIds drops them
// again. The result is true only when at least one layer got a picture.
bool UnitFaceManager::FillSlot(uint16_t stuffPrototypeId)
{
    if (stuffPrototypeId == 0)
        return false;
    const IntrusivePtr<StuffPrototype> prototype = PrototypeRepository::Instance().FindStuff(stuffPrototypeId);
    if (!prototype || prototype->GetFaceId() == 0)
        return false;
    UnitFaceRepository& repository = UnitFaceRepository::Instance();
    const IntrusivePtr<UnitFaceElement> element = repository.FindElement(prototype->GetFaceId());
    if (!element)
    {
        *GetLog() << LogLevel::Warning << "UnitFaceManager::FillSlot(): invalid face element id: "
                  << prototype->GetFaceId() << LogEnd();
        return false;
    }
    bool filled = false;
    for (const UnitFacePart& part : element->GetParts())
    {
        const size_t type = static_cast<size_t>(part.type);
        // An empty part hides the layer for the items that follow as well, because they skip
        // hidden layers.
        if (part.visual.empty())
        {
            m_hidden[type] = true;
            m_layered->SetLayer(part.type, nullptr);
            continue;
        }
        if (m_hidden[type])
            continue;
        m_layered->SetLayer(part.type, repository.GetPackedSet(part.visual));
        filled = true;
    }
    return filled;
}

void UnitFaceManager::FillFromUnit(const UnitLook& look)
{
    FillFromElementIds(nullptr);
    m_dirty = true;
    // The class stays 0 unless a weapon was actually put into the layers and its prototype is a
    // weapon prototype. The class picks the standing and action poses.
    m_animationClass = 0;
    if (FillSlot(look.weapon))
    {
        const IntrusivePtr<WeaponPrototype> weapon =
            StuffPrototypeCast<WeaponPrototype>(PrototypeRepository::Instance().FindStuff(look.weapon));
        if (weapon)
            m_animationClass = weapon->GetFaceAnimationClass();
    }
    // Optic, sword, grenade launcher, silencer, laser: later ones draw over earlier ones.
    for (size_t slot : {1u, 3u, 2u, 0u, 4u})
    {
        if (FillSlot(look.upgrades[slot]))
            m_dirty = true;
    }
    // Armour goes last, so its pictures replace those of the weapon and upgrades on shared layers,
    // and its empty parts clear them.
    if (FillSlot(look.armor))
        m_dirty = true;
    m_look = look;
}

void UnitFaceManager::Update(bool withShadow)
{
    // Without a parent there is nothing to draw. A standing figure is redrawn only when something
    // marked it dirty, while walking and action need the clock on every step.
    if (!m_parent || (m_animation == Standing && !m_dirty))
        return;
    const uint64_t now = GameTime();
    int frame = 0;
    switch (m_animation)
    {
    case Walking:
    {
        const int first = GetFirstWalkFrame(m_direction);
        // First step of a new walk: it draws the first frame and starts the clock from now, with
        // no step sound.
        if (m_currentFrame == -1)
        {
            frame = first;
            m_animationStart = now;
            break;
        }
        const uint64_t cycle = static_cast<uint64_t>(GetLastWalkFrame(m_direction) - first + 1);
        // Keeps the unsigned difference from wrapping when the start time is later than now.
        const uint64_t elapsed = now >= m_animationStart ? now - m_animationStart : 0;
        // Example: direction 0 (frames 82..87, cycle 6) after 730 ms gives 730 / 100 = 7 and 7 % 6
        // = 1, so frame 83.
        frame = first + static_cast<int>((elapsed / kWalkFrameTime) % cycle);
        // An unchanged frame is not redrawn even when the figure is dirty, so a new shadow colour
        // appears only with the next frame.
        if (frame == m_currentFrame)
            return;
        // How often the step sound plays per cycle depends on the direction's frame numbers:
        // frames 0..7 play it at 1 and 5, and frames 82..87 only at 85.
        if (frame % 4 == 1)
        {
            IntrusivePtr<PlayList> steps = SoundManager::Instance().LoadPlayList(kStepSound);
            if (steps)
                steps->PlayNext();
        }
        break;
    }
    case Action:
        // The pose is drawn once; later steps only watch the time.
        if (m_currentFrame == -1)
        {
            m_animationStart = now;
            frame = GetActionFrame(m_direction, m_animationClass);
            break;
        }
        // Turning to standing marks the figure dirty, so the standing frame is drawn on the
        // following Update, not on this one.
        if (now > m_animationStart + kActionTime)
            SetDirection(m_direction, Standing);
        return;
    default:
        // Reached only by a dirty standing figure.
        frame = GetStandingFrame(m_direction, m_animationClass);
        break;
    }
    Rebuild(frame, withShadow);
}

void UnitFaceManager::Rebuild(int frame, bool withShadow)
{
    // Every child of the parent is removed, not only the previous figure.
    m_parent->RemoveAllChildren();
    IntrusivePtr<Node> figure = m_layered->CreateLayerNode(frame);
    figure->SetVivid(true);
    figure->SetPosition(Vector3(0.0f, -45.0f, -0.1f), true);
    if (withShadow)
    {
        // A new shadow node is made on each rebuild and hangs under the figure, so the next
        // rebuild removes it together with the figure.
        IntrusivePtr<Node> shadow = NodeManager::Instance().CreateNode(kShadowNode);
        if (shadow)
        {
            shadow->SetColor(m_shadowColour);
            figure->AddChild(shadow);
        }
    }
    m_parent->AddChild(figure);
    m_parent->SetLayer(m_parent->GetLayer(), true);
    m_dirty = false;
    // Remembered so that the next step knows which frame shows: without it a walk would redraw
    // every step and an action pose would start again on every update and never end.
    m_currentFrame = frame;
}
