#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Task.h"
#include "engine/core/Vector3.h"

#include <string>

class Node;

/// The game's own mouse cursor, drawn as scene nodes: the task "*GameMouse" keeps the cursor node at
/// the mouse position every frame, switches between the arrow, the hand and custom cursors, and
/// carries the hint of the component under the mouse beside the cursor, kept inside the screen.
/// Created and owned by the ScreenManager; screen coordinates run from -400 to 400 and -300 to 300.
class GameMouse : public Task
{
public:
    /// Cursor kinds.
    static constexpr int kArrow = 0;
    static constexpr int kHand = 1;
    static constexpr int kCustom = 2;
    static constexpr const char* kArrowTexture = "/texture/gui/cursor/arrow.png";
    static constexpr const char* kHandTexture = "/texture/gui/cursor/hand.png";
    /// Layer of every cursor and hint node: above everything a screen draws.
    static constexpr int kCursorLayer = 101;

    /// Builds the cursor node with the arrow below it and adds them to the application's render list
    /// (when the application exists).
    GameMouse();
    ~GameMouse() override;

    /// Follows the mouse, refreshes the cursor and re-places the hint when the cursor moved.
    void Execute() override;
    /// Applies the cursor texture, the visibility of the cursor nodes and the requested kind.
    virtual void RefreshCursor();

    /// Requests kind 0 (arrow), 1 (hand) or 2 (the texture `textureName`, when not empty); drops a
    /// custom cursor node. Takes effect on the next step.
    void SetCursor(int kind, const std::string& textureName);
    /// The cursor kind applied by the last step.
    [[nodiscard]] int GetCursor() const { return m_cursorKind; }
    /// Makes `node` the cursor (a screen's animated cursor); keeps a reference to it.
    void SetCursorNode(const IntrusivePtr<Node>& node);
    /// Whether the game draws its own cursor at all; refreshes at once.
    void SetCustomCursor(bool on);
    [[nodiscard]] bool IsCustomCursorOn() const { return m_ownCursor; }

    /// Shows `text` beside the cursor; the same text as the one shown, or "", hides the hint.
    void ShowHint(const std::string& text);
    /// Replaces the hint node by `node` (may be null) and places it.
    void SetHintNode(const IntrusivePtr<Node>& node);
    /// Keeps the hint box inside the screen.
    void PlaceHint();
    [[nodiscard]] const std::string& GetHintText() const { return m_hintText; }
    /// An extra offset of the hint; every screen resets it.
    void SetHintOffset(const Vector3& offset) { m_hintOffset = offset; }
    [[nodiscard]] const Vector3& GetHintOffset() const { return m_hintOffset; }

    [[nodiscard]] const IntrusivePtr<Node>& GetCursorNode() const { return m_cursorNode; }
    [[nodiscard]] const IntrusivePtr<Node>& GetArrowNode() const { return m_arrowNode; }
    [[nodiscard]] const IntrusivePtr<Node>& GetCustomCursorNode() const { return m_customCursorNode; }
    [[nodiscard]] const IntrusivePtr<Node>& GetHintNode() const { return m_hintNode; }
    [[nodiscard]] const std::string& GetCursorTexture() const { return m_cursorTexture; }

protected:
    /// Offset of the hint from the cursor: lower while a custom cursor node is set.
    [[nodiscard]] Vector3 GetHintBaseOffset() const;
    /// Takes the hint node out of the scene and drops it.
    void RemoveHintNode();
    [[nodiscard]] static bool IsSystemCursorUsed();

    bool m_ownCursor = true;
    std::string m_cursorTexture = kArrowTexture;
    IntrusivePtr<Node> m_cursorNode;
    IntrusivePtr<Node> m_arrowNode;
    IntrusivePtr<Node> m_customCursorNode;
    IntrusivePtr<Node> m_hintNode;
    float m_hintWidth = 0.0f;
    float m_hintHeight = 0.0f;
    int m_cursorKind = kArrow;
    int m_requestedCursorKind = kArrow;
    std::string m_hintText;
    Vector3 m_hintOffset;
};
