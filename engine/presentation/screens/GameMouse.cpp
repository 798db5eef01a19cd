/*
 * Draws the game's cursor as a small node tree: a cursor node placed at the mouse position every
 * step, with the arrow sprite as one child and, optionally, a screen-supplied custom node as
 * another child that hides the arrow. Cursor changes happen in two phases: SetCursor only records
 * the requested kind and texture, and RefreshCursor, called from each Execute, applies the
 * texture, the visibility and the reported kind. SetCustomCursor refreshes at once, and the hint
 * child is re-placed whenever the cursor node moves.
 */
#include "engine/presentation/screens/GameMouse.h"

#include "engine/core/EngineConfig.h"
#include "engine/presentation/input/InputManager.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/RenderList.h"
#include "engine/presentation/scene/SpriteInfo.h"

#include <cmath>

namespace {

/// Size of the cursor pictures and their hot spot (the arrow's tip), in pixels.
constexpr float kCursorSize = 64.0f;
constexpr float kHotSpot = 16.0f;
/// Cursor pictures lie just in front of the cursor node.
constexpr float kCursorDepth = -10.0f;

} // namespace

GameMouse::GameMouse() : Task("*GameMouse")
{
    m_cursorNode = MakeIntrusive<Node>();
    m_cursorNode->SetPositionXYZ(0.0f, 0.0f, 0.0f);
    // The cursor node draws nothing itself, but it lives until exit: on a scene layer the battle's
    // reset (which kills layers 0 to 90 with their children) would take the cursor and the hint along.
    m_cursorNode->SetLayer(kCursorLayer, false);

    m_arrowNode = MakeIntrusive<Node>();
    SpriteInfo info = m_arrowNode->GetSpriteInfo();
    info.Set(kCursorSize, kCursorSize, -1.0f, -1.0f);
    // The anchor is set to the hot spot so that the cursor node's position lands on the arrow's
    // tip.
    info.anchorX = kHotSpot;
    info.anchorY = kHotSpot;
    m_arrowNode->ApplySpriteInfo(info);
    m_arrowNode->SetPositionXYZ(0.0f, 0.0f, kCursorDepth);
    m_arrowNode->SetLayer(kCursorLayer, false);
    m_arrowNode->SetTexture(kArrowTexture);
    m_cursorNode->AddChild(m_arrowNode);

    // Drawn once there is an application; the game creates it before any screen.
    if (Application::HasInstance())
        Application::Instance().AddToRenderList(m_cursorNode, true, true);
    // Only records the arrow as the requested kind; its texture and visibility are applied by the
    // first Execute.
    SetCursor(kArrow, std::string());
}

// The hint is taken out of the cursor node before the cursor node itself is killed.
GameMouse::~GameMouse()
{
    if (m_hintNode)
        RemoveHintNode();
    if (m_customCursorNode)
        m_customCursorNode->Kill(true);
    m_cursorNode->Kill(true);
}

bool GameMouse::IsSystemCursorUsed()
{
    return EngineConfig::Instance().GetSettings().systemcursor != 0;
}

void GameMouse::Execute()
{
    InputManager& input = InputManager::Instance();
    // Input coordinates are shifted into the centred screen space: a mouse at (400, 300) gives (0,
    // 0), and one at (0, 0) gives (-400, -300).
    const Vector3 position(static_cast<float>(input.GetMouseX() - 400), static_cast<float>(input.GetMouseY() - 300),
                           0.0f);
    const Vector3& current = m_cursorNode->GetPosition();
    bool moved = false;
    // Moves only for a change of more than one unit on either axis: from x 10 to 11 the node
    // stays, but to 12 it moves; the hint is re-placed only after a move.
    if (std::fabs(position.x - current.x) > 1.0f || std::fabs(position.y - current.y) > 1.0f) {
        m_cursorNode->SetPosition(position, true);
        moved = true;
    }
    RefreshCursor();
    if (moved)
        PlaceHint();
}

void GameMouse::RefreshCursor()
{
    // Compares first so that the texture is set again only when SetCursor changed it.
    if (m_arrowNode->GetTextureName() != m_cursorTexture)
        m_arrowNode->SetTexture(m_cursorTexture);
    const bool drawn = m_ownCursor && !IsSystemCursorUsed();
    // A custom cursor node takes over from the arrow: the arrow shows only while none is set, and
    // either one is drawn only when the game's cursor is on and the system cursor is not
    // configured.
    m_arrowNode->SetVisible(!m_customCursorNode && drawn, false, true);
    if (m_customCursorNode)
        m_customCursorNode->SetVisible(drawn, true, true);
    m_cursorKind = m_requestedCursorKind;
}

void GameMouse::SetCursor(int kind, const std::string& textureName)
{
    m_requestedCursorKind = kind;
    // Any custom node is killed, even for kCustom; a kCustom request with an empty name, or an
    // unknown kind, keeps the current texture while still recording the kind.
    if (m_customCursorNode) {
        m_customCursorNode->Kill(true);
        m_customCursorNode = nullptr;
    }
    if (kind == kArrow)
        m_cursorTexture = kArrowTexture;
    else if (kind == kHand)
        m_cursorTexture = kHandTexture;
    else if (kind == kCustom && !textureName.empty())
        m_cursorTexture = textureName;
}

void GameMouse::SetCursorNode(const IntrusivePtr<Node>& node)
{
    // Passing null clears the custom node but still reports kCustom, so the arrow comes back with
    // the last texture on the next refresh.
    if (node == m_customCursorNode)
        return;
    if (m_customCursorNode)
        m_customCursorNode->Kill(true);
    m_customCursorNode = nullptr;
    m_requestedCursorKind = kCustom;
    m_cursorKind = kCustom;
    if (!node)
        return;
    m_customCursorNode = node;
    m_customCursorNode->SetPositionXYZ(0.0f, 0.0f, kCursorDepth);
    m_customCursorNode->SetLayer(kCursorLayer, true);
    // Gets the same visibility that RefreshCursor would give, so it is right before the next step.
    m_customCursorNode->SetVisible(m_ownCursor && !IsSystemCursorUsed(), true, true);
    m_cursorNode->AddChild(m_customCursorNode);
}

void GameMouse::SetCustomCursor(bool on)
{
    m_ownCursor = on;
    RefreshCursor();
}
