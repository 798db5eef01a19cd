#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Task.h"
#include "engine/core/Vector3.h"

#include <string>

class Node;

/// The game's own mouse cursor, drawn as scene nodes that follow the mouse, and the hint text shown
/// beside it. Components change the cursor and the hint through it.
class GameMouse : public Task
{
public:
    GameMouse();
    ~GameMouse() override;

    /// Every frame: the cursor follows the mouse and the requested cursor kind is applied.
    void Execute() override;

    /// Requests a cursor kind (0 arrow, 1 hand, 2 the texture named); takes effect on the next step.
    void SetCursor(int kind, const std::string& textureName);
    /// The applied cursor kind.
    [[nodiscard]] int GetCursor() const { return m_cursorKind; }

    /// Replaces the hint: an empty text or the text already shown removes it; another text builds a
    /// new hint node under the cursor node. Stores the text and places the hint.
    void ShowHint(const std::string& text);
    /// Replaces the hint node by a given node, measured and placed like a built one.
    void SetHintNode(const IntrusivePtr<Node>& node);
    /// Moves the hint node so that its box stays inside the 800 x 600 screen.
    void PlaceHint();
    [[nodiscard]] const std::string& GetHintText() const { return m_hintText; }
    [[nodiscard]] const IntrusivePtr<Node>& GetHintNode() const { return m_hintNode; }
    [[nodiscard]] const IntrusivePtr<Node>& GetCursorNode() const { return m_cursorNode; }
    /// Extra offset of the hint; every screen resets it to zero.
    void SetHintOffset(const Vector3& offset) { m_hintOffset = offset; }
    [[nodiscard]] const Vector3& GetHintOffset() const { return m_hintOffset; }

protected:
    /// The hint's offset from the cursor: (6, 26, 0) with a custom cursor node, else (6, 16, 0).
    [[nodiscard]] Vector3 GetHintBaseOffset() const;
    /// Takes the hint node out of the scene and drops it.
    void RemoveHintNode();

    bool m_ownCursor = true;
    std::string m_cursorTexture = "/texture/gui/cursor/arrow.png";
    IntrusivePtr<Node> m_cursorNode;
    IntrusivePtr<Node> m_arrowNode;
    IntrusivePtr<Node> m_customCursorNode;
    IntrusivePtr<Node> m_hintNode;
    float m_hintWidth = 0.0f;
    float m_hintHeight = 0.0f;
    int m_cursorKind = 0;
    int m_requestedCursorKind = 0;
    std::string m_hintText;
    Vector3 m_hintOffset{0.0f, 0.0f, 0.0f};
};
