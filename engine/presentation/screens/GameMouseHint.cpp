// The hint beside the game mouse's cursor.
#include "engine/presentation/screens/GameMouse.h"

#include "engine/presentation/gui/GUIHint.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/RenderList.h"

namespace {

/// Screen coordinates run from -400 to 400 and from -300 to 300.
constexpr float kScreenHalfWidth = 400.0f;
constexpr float kScreenHalfHeight = 300.0f;

} // namespace

// The hint sits 6 units along x and 16 along y from the cursor, or 26 along y while a custom
// cursor node is set.
Vector3 GameMouse::GetHintBaseOffset() const
{
    return m_customCursorNode ? Vector3(6.0f, 26.0f, 0.0f) : Vector3(6.0f, 16.0f, 0.0f);
}

void GameMouse::RemoveHintNode()
{
    if (!m_hintNode)
        return;
    // Keyframes are reset and the node's render-list entry is updated before the node leaves the
    // cursor node.
    m_hintNode->ResetKeyframes();
    RenderList::UpdateInRenderList(*m_hintNode, true, true, false);
    if (m_cursorNode)
        m_cursorNode->RemoveChild(m_hintNode, true);
    m_hintNode = nullptr;
}

void GameMouse::ShowHint(const std::string& text)
{
    RemoveHintNode();
    // The same text again hides the hint; an empty text shows nothing.
    if (text != m_hintText && !text.empty() && m_cursorNode)
    {
        Vector2 size;
        // The size reported by the hint builder is kept for PlaceHint; the last argument tells
        // whether a hint delay is configured.
        m_hintNode = CreateHintNode(text, size, GetHintDelay() > 0);
        m_hintWidth = size.x;
        m_hintHeight = size.y;
        m_hintNode->SetPosition(GetHintBaseOffset(), true);
        m_cursorNode->AddChild(m_hintNode);
    }
    // The text is stored even when it hid the hint, so repeating it keeps the hint hidden; a
    // different text, or an empty one in between, is needed to show it again.
    m_hintText = text;
    PlaceHint();
}

void GameMouse::SetHintNode(const IntrusivePtr<Node>& node)
{
    RemoveHintNode();
    m_hintNode = node;
    if (!m_hintNode || !m_cursorNode)
        return;
    Vector2 min;
    Vector2 max;
    // The node's bounds take the place of a measured text size.
    m_hintNode->GetBounds(min, max);
    m_hintWidth = max.x - min.x;
    m_hintHeight = max.y - min.y;
    m_hintNode->SetPosition(GetHintBaseOffset(), true);
    m_cursorNode->AddChild(m_hintNode);
    PlaceHint();
}

void GameMouse::PlaceHint()
{
    if (!m_hintNode || !m_cursorNode)
        return;
    // The box counts a 10-unit margin in each direction plus 20 more units of height.
    const float width = m_hintWidth + 10.0f;
    const float height = m_hintHeight + 10.0f + 20.0f;
    const Vector3 offset = GetHintBaseOffset();
    const Vector3 cursor = m_cursorNode->GetPosition();
    Vector3 candidate = cursor + offset + m_hintOffset;
    // Clamping keeps the box within -400..400 and -300..300, with upper limits tested before lower
    // ones, so a box larger than the screen ends at the lower limit. Example: cursor x 380, offset
    // 6, width 110: 386 + 110 exceeds 400, so x becomes 290.
    if (candidate.x + width > kScreenHalfWidth)
        candidate.x = kScreenHalfWidth - width;
    if (candidate.x < -kScreenHalfWidth)
        candidate.x = -kScreenHalfWidth;
    if (candidate.y + height > kScreenHalfHeight)
        candidate.y = kScreenHalfHeight - height;
    if (candidate.y < -kScreenHalfHeight)
        candidate.y = -kScreenHalfHeight;
    m_hintNode->SetPosition(candidate - cursor + offset, true);
}
