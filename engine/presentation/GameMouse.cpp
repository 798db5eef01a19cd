#include "engine/presentation/GameMouse.h"

#include "engine/core/EngineConfig.h"
#include "engine/presentation/Application.h"
#include "engine/presentation/GUIHint.h"
#include "engine/presentation/InputManager.h"
#include "engine/presentation/Node.h"
#include "engine/presentation/RenderList.h"
#include "engine/presentation/SpriteInfo.h"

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

    m_arrowNode = MakeIntrusive<Node>();
    SpriteInfo info = m_arrowNode->GetSpriteInfo();
    info.Set(kCursorSize, kCursorSize, -1.0f, -1.0f);
    info.anchorX = kHotSpot;
    info.anchorY = kHotSpot;
    m_arrowNode->ApplySpriteInfo(info);
    m_arrowNode->SetPositionXYZ(0.0f, 0.0f, kCursorDepth);
    m_arrowNode->SetLayer(kCursorLayer, false);
    m_arrowNode->SetTexture(kArrowTexture);
    m_cursorNode->AddChild(m_arrowNode);

    Application::Instance().AddToRenderList(m_cursorNode, true, true);
    SetCursor(kArrow, std::string());
}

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
    const Vector3 position(static_cast<float>(input.GetMouseX() - 400), static_cast<float>(input.GetMouseY() - 300),
                           0.0f);
    const Vector3& current = m_cursorNode->GetPosition();
    bool moved = false;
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
    if (m_arrowNode->GetTextureName() != m_cursorTexture)
        m_arrowNode->SetTexture(m_cursorTexture);
    const bool drawn = m_ownCursor && !IsSystemCursorUsed();
    m_arrowNode->SetVisible(!m_customCursorNode && drawn, false, true);
    if (m_customCursorNode)
        m_customCursorNode->SetVisible(drawn, true, true);
    m_cursorKind = m_requestedCursorKind;
}

void GameMouse::SetCursor(int kind, const std::string& textureName)
{
    m_requestedCursorKind = kind;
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
    m_customCursorNode->SetVisible(m_ownCursor && !IsSystemCursorUsed(), true, true);
    m_cursorNode->AddChild(m_customCursorNode);
}

void GameMouse::SetCustomCursor(bool on)
{
    m_ownCursor = on;
    RefreshCursor();
}

Vector3 GameMouse::GetHintBaseOffset() const
{
    return m_customCursorNode ? Vector3(6.0f, 26.0f, 0.0f) : Vector3(6.0f, 16.0f, 0.0f);
}

void GameMouse::RemoveHintNode()
{
    m_hintNode->ResetKeyframes();
    RenderList::UpdateInRenderList(*m_hintNode, true, true, false);
    m_cursorNode->RemoveChild(m_hintNode, true);
    m_hintNode = nullptr;
}

void GameMouse::ShowHint(const std::string& text)
{
    if (m_hintNode)
        RemoveHintNode();
    // The same text again builds nothing: a second call with the shown text hides the hint.
    if (text != m_hintText) {
        Vector2 size;
        m_hintNode = CreateHintNode(text, size, GetHintDelay() > 0);
        m_hintSize = size;
        if (m_hintNode) {
            m_hintNode->SetPosition(GetHintBaseOffset(), true);
            m_cursorNode->AddChild(m_hintNode);
        }
    }
    m_hintText = text;
    PlaceHint();
}

void GameMouse::SetHintNode(const IntrusivePtr<Node>& node)
{
    if (m_hintNode)
        RemoveHintNode();
    m_hintNode = node;
    if (!m_hintNode)
        return;
    Vector2 min;
    Vector2 max;
    m_hintNode->GetBounds(min, max);
    m_hintSize = Vector2(max.x - min.x, max.y - min.y);
    m_hintNode->SetPosition(GetHintBaseOffset(), true);
    m_cursorNode->AddChild(m_hintNode);
    PlaceHint();
}

void GameMouse::PlaceHint()
{
    if (!m_hintNode)
        return;
    const float w = m_hintSize.x + 10.0f;
    const float h = m_hintSize.y + 10.0f + 20.0f;
    const Vector3 offset = GetHintBaseOffset();
    const Vector3& cursor = m_cursorNode->GetPosition();
    Vector3 candidate = cursor + offset + m_hintOffset;
    if (candidate.x + w > 400.0f)
        candidate.x = 400.0f - w;
    if (candidate.x < -400.0f)
        candidate.x = -400.0f;
    if (candidate.y + h > 300.0f)
        candidate.y = 300.0f - h;
    if (candidate.y < -300.0f)
        candidate.y = -300.0f;
    m_hintNode->SetPosition(candidate - cursor + offset, true);
}
