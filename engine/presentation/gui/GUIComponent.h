#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "engine/core/Vector3.h"
#include "engine/presentation/gui/GUIEventReaction.h"
#include "engine/presentation/scene/Node.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class GUIComponent;
class GUIScreen;

/// Kinds of component (attribute "type"; the position in kGUIComponentTypeNames is the value).
enum EGUIComponentType
{
    /// A "type" the layout reader does not know; behaves as no kind at all.
    GUIUnknownType = -1,
    GUIPanel = 0,
    /// Plays the GUI sounds on mouse in, mouse out and click when it has no reaction of its own.
    GUIButton = 1,
    GUILabel = 2,
    /// Takes the focus, shows a caret and a selection and edits its caption.
    GUIEditBox = 3,
};
inline constexpr std::array<const char*, 4> kGUIComponentTypeNames = {"panel", "button", "label", "editbox"};

/// Caption alignments (attributes "align", "horizontalalign", "verticalalign"). Horizontally only
/// centre, left and right move the caption; vertically only centre, top and bottom.
enum EAlign
{
    AlignCenter = 0,
    AlignLeft = 1,
    AlignRight = 2,
    AlignTop = 3,
    AlignBottom = 4,
};
inline constexpr std::array<const char*, 5> kAlignNames = {"center", "left", "right", "top", "bottom"};

/// Events of a component: the index of its handler table and, by name, the key of its reactions.
enum EGUIEvent
{
    GUIEventNone = 0,
    GUIEventClick = 1,
    GUIEventRightClick = 2,
    GUIEventMouseIn = 3,
    GUIEventMouseOut = 4,
    GUIEventMouseMove = 5,
    GUIEventMouseLeftPressed = 6,
    GUIEventMouseLeftReleased = 7,
    GUIEventChange = 8,
    GUIEventCreate = 9,
    GUIEventDestroy = 10,
    GUIEventOnEnable = 11,
    GUIEventOnDisable = 12,
    GUIEventOnShow = 13,
    GUIEventOnHide = 14,
    /// A second left release within 1000 ms and 1 unit of the previous one. Its name is empty.
    GUIEventDoubleClick = 15,
    GUIEventCount = 16,
};
inline constexpr std::array<const char*, GUIEventCount> kGUIEventNames = {
    "none",   "click",  "rightclick", "mousein",  "mouseout",  "mousemove", "mouseleftpressed", "mouseleftreleased",
    "change", "create", "destroy",    "onenable", "ondisable", "onshow",    "onhide",           ""};

/// The name of an event ("" for values out of range and for the double click).
[[nodiscard]] const char* GetGUIEventName(int event);

/// A bound event handler: the sender (held for the duration of the call), mouse x and y. Events not
/// caused by the mouse pass -10000, -10000 (Click passes 0, 0).
using GUIEventHandler = std::function<void(IntrusivePtr<GUIComponent> sender, int x, int y)>;

/// x and y of events that do not come from the mouse.
inline constexpr int kNoMousePosition = -10000;

/// One element of a screen: a hit rectangle, a scene node that draws it, an optional caption laid
/// out into a child node, an optional hint, reactions that swap its node and play sounds on events,
/// and handlers that screens bind to its events.
///
/// A component owns its children, its scene and caption nodes and its reactions; the parent, screen
/// and owner pointers are back pointers that do not own. The screen owns the root component.
class GUIComponent : public RefCountedObject
{
public:
    /// A bare component (every field at its default) of the given type. When `parent` belongs to a
    /// screen the component joins it: it is appended to the parent's children, takes the parent's
    /// screen, gets a copy of `node` (with children; a new empty node when null) as its "create"
    /// reaction and scene node, the sprite's size as width and height, and fires create.
    GUIComponent(const IntrusivePtr<GUIComponent>& parent, const IntrusivePtr<Node>& node, EGUIComponentType type);
    /// Drops the scene node's children and kills the scene, caption, caret and selection nodes, so
    /// that the next scene update removes them.
    ~GUIComponent() override;

    GUIComponent(const GUIComponent&) = delete;
    GUIComponent& operator=(const GUIComponent&) = delete;

    // ---- tree ----

    /// The first descendant of that name, depth first in child order (a child before its own
    /// subtree); the component itself is not compared. Null when none.
    [[nodiscard]] IntrusivePtr<GUIComponent> FindChild(const std::string& name) const;
    /// Takes the child out of the children (clearing its parent pointer), releasing its subtree.
    /// False when it is not a child.
    bool RemoveChild(const IntrusivePtr<GUIComponent>& child);
    /// Appends a child and makes this its parent and this component's screen its screen (used by
    /// the layout reader, which builds bare components).
    void AddChild(const IntrusivePtr<GUIComponent>& child);
    /// Every descendant hit at (x, y): per child in order, the child when hit, then its own result.
    [[nodiscard]] std::vector<IntrusivePtr<GUIComponent>> FindComponentsAt(int x, int y) const;
    /// Hangs the scene node under `node` (null: back under the parent's scene node).
    void SetParentNode(const IntrusivePtr<HierarchyNode>& node);

    [[nodiscard]] GUIComponent* GetParent() const { return m_parent; }
    [[nodiscard]] const std::vector<IntrusivePtr<GUIComponent>>& GetChildren() const { return m_children; }
    [[nodiscard]] GUIScreen* GetScreen() const { return m_screen; }
    /// Sets the screen of this component (not of its children); the screen calls it on its root.
    void SetScreen(GUIScreen* screen) { m_screen = screen; }

    // ---- fields ----

    [[nodiscard]] const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    [[nodiscard]] EGUIComponentType GetType() const { return m_type; }
    void SetType(EGUIComponentType type) { m_type = type; }
    /// Render layer of the scene node; -1 takes the screen's layer.
    [[nodiscard]] int GetLayer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }
    [[nodiscard]] const IntrusivePtr<Node>& GetSceneNode() const { return m_sceneNode; }
    [[nodiscard]] const IntrusivePtr<Node>& GetCaptionNode() const { return m_captionNode; }
    [[nodiscard]] const std::string& GetCaption() const { return m_caption; }
    /// Stores the caption text without laying it out (the layout reader; SetCaption lays it out).
    void SetCaptionText(const std::string& caption) { m_caption = caption; }
    /// Language font index 0 to 4.
    [[nodiscard]] int GetFont() const { return m_font; }
    void SetFont(int font) { m_font = font; }
    [[nodiscard]] uint32_t GetCaptionColor() const { return m_captionColor; }
    /// The font's four corner colours while the caption is built (0 = unused).
    void SetCaptionCornerColor(int index, uint32_t argb) { m_captionColors.at(static_cast<size_t>(index)) = argb; }
    [[nodiscard]] const std::array<uint32_t, 4>& GetCaptionCornerColors() const { return m_captionColors; }
    [[nodiscard]] int GetCaptionShadowType() const { return m_captionShadowType; }
    [[nodiscard]] uint32_t GetCaptionShadowColor() const { return m_captionShadowColor; }
    [[nodiscard]] float GetCaptionScale() const { return m_captionScale; }
    void SetCaptionScale(float scale) { m_captionScale = scale; }
    [[nodiscard]] int GetHorizontalAlign() const { return m_horizontalAlign; }
    void SetHorizontalAlign(int align) { m_horizontalAlign = align; }
    [[nodiscard]] int GetVerticalAlign() const { return m_verticalAlign; }
    void SetVerticalAlign(int align) { m_verticalAlign = align; }
    [[nodiscard]] const std::string& GetHint() const { return m_hint; }
    /// Shows the hint also while the component is disabled.
    [[nodiscard]] bool GetForceHint() const { return m_forceHint; }
    void SetForceHint(bool force) { m_forceHint = force; }
    /// Cursor kind set on mouse in: 0 arrow, 1 hand, 2 custom.
    [[nodiscard]] int GetCursor() const { return m_cursor; }
    void SetCursor(int cursor) { m_cursor = cursor; }
    /// KEY code that clicks the component; 0 none.
    [[nodiscard]] int GetHotkey() const { return m_hotkey; }
    void SetHotkey(int key) { m_hotkey = key; }
    [[nodiscard]] int GetWidth() const { return m_width; }
    void SetWidth(int width) { m_width = width; }
    [[nodiscard]] int GetHeight() const { return m_height; }
    void SetHeight(int height) { m_height = height; }
    /// Offset of the hit rectangle's centre from the scene node's world position.
    void SetCenterOffset(const std::pair<int, int>& offset) { m_centerOffset = offset; }
    [[nodiscard]] const std::pair<int, int>& GetCenterOffset() const { return m_centerOffset; }
    /// The tag: a free value for screens.
    [[nodiscard]] int GetUserData() const { return m_tag; }
    void SetUserData(int tag) { m_tag = tag; }
    /// The widget (list box, text box, scroll bar) that built the component; does not own it.
    [[nodiscard]] void* GetOwner() const { return m_owner; }
    void SetOwner(void* owner) { m_owner = owner; }
    /// The node under which the scene node hangs instead of the parent's scene node.
    [[nodiscard]] const IntrusivePtr<HierarchyNode>& GetAttachNode() const { return m_attachNode; }
    void SetAttachNode(const IntrusivePtr<HierarchyNode>& node) { m_attachNode = node; }
    /// The own flags, without the parent chain (the layout reader sets them before create).
    [[nodiscard]] bool GetEnabledFlag() const { return m_enabled; }
    void SetEnabledFlag(bool enabled) { m_enabled = enabled; }
    [[nodiscard]] bool GetVisibleFlag() const { return m_visible; }
    void SetVisibleFlag(bool visible) { m_visible = visible; }
    [[nodiscard]] bool HasFocus() const { return m_hasFocus; }
    void SetHasFocus(bool focus) { m_hasFocus = focus; }
    [[nodiscard]] int GetMaxChars() const { return m_maxChars; }
    void SetMaxChars(int maxChars) { m_maxChars = maxChars; }
    /// The room an edit box's visible text window may take; 0 gives it the width. A box whose text
    /// must stay inside its drawn picture takes the mouse over the whole picture (its width) while
    /// its text room leaves out the margins and the glyph that may still end the window.
    [[nodiscard]] int GetTextWidth() const { return m_textWidth; }
    void SetTextWidth(int width) { m_textWidth = width; }
    /// Characters an edit box accepts when typed or pasted; empty accepts any. Screens write it
    /// directly; the filter reads it.
    std::string m_allowedChars;

    // ---- state ----

    /// Own flag and the parent's, recursively.
    [[nodiscard]] bool IsEnabled() const;
    [[nodiscard]] bool IsVisible() const;
    /// Fires onenable or ondisable when the flag changes.
    void SetEnabled(bool enabled);
    /// Fires onshow or onhide when the flag changes; then applies the shown state to the nodes.
    void SetVisible(bool visible);
    /// Stores the hint and shows it at once when the screen's mouse is over the component.
    void SetHint(const std::string& text);
    /// Stores the text, fires change and lays the caption out into a new caption node.
    void SetCaption(const std::string& text);
    void SetCaptionColor(uint32_t argb, bool rebuild);
    /// Stores the caption's shadow type (-1 none, 0, 1, 2) and colour.
    void SetCaptionColors(int shadowType, uint32_t shadowColor, bool rebuild);
    /// Null clears the handler.
    void SetHandler(EGUIEvent event, GUIEventHandler handler);
    void SetPosition(float x, float y, float z);
    void SetPositionV(const Vector3& position);
    /// The scene node's local position; (0, 0, 0) with an error logged when there is none.
    [[nodiscard]] Vector3 GetPosition() const;
    [[nodiscard]] Vector3 GetWorldPosition() const;
    /// The scene node exists and has not died.
    [[nodiscard]] bool IsNodeAlive() const;
    /// Shows the nodes when visible and `parentShown`, and passes the result to the children. Only
    /// while the screen is shown.
    void ApplyShown(bool parentShown);

    // ---- events ----

    /// The built-in reaction of the event, then the bound handler.
    void FireEvent(EGUIEvent event, int x, int y);
    /// Fires click (left) or rightclick at (0, 0).
    void Click(bool left);
    /// Strictly inside the rectangle of width x height around the scene node's world position plus
    /// the centre offset (screen coordinates, y down). Never hit with width or height 0.
    [[nodiscard]] virtual bool HitTest(int x, int y) const;
    /// One input step of the subtree (children first): mouse events, hotkey and edit-box keys.
    virtual void ProcessInput(int x, int y, int key, int modifier, int character);
    /// Clears the pressed-inside mark on the whole subtree (the left button went up).
    void ClearPressed();

    // ---- focus ----

    /// Edit boxes only: takes the keyboard focus from every component of the screen.
    void Focus();
    /// Drops the focus in the whole subtree.
    void Unfocus();
    /// Depth-first numbering with `counter` (the root is 1): focuses the first enabled and visible
    /// edit box numbered above `after`, writes its number to `out` and answers true.
    bool FocusNext(int after, int& counter, int& out);
    /// Writes the depth-first number of `target` to `out`; true when found.
    bool GetTabIndex(const GUIComponent* target, int& counter, int& out) const;

    // ---- reactions ----

    /// Stores the reaction under the event's name, replacing any previous one.
    void SetEventReaction(EGUIEvent event, const IntrusivePtr<GUIEventReaction>& reaction);
    /// Stores the reaction under a name (the layout reader's "event" elements).
    void SetEventReactionByName(const std::string& eventName, const IntrusivePtr<GUIEventReaction>& reaction);
    /// The stored reaction's members copied into `out`; false when the event has none.
    [[nodiscard]] bool GetEventReaction(const std::string& eventName, GUIEventReaction& out) const;
    /// Applies the stored reaction of that name; false when there is none.
    bool ApplyEventReactionByName(const std::string& eventName);
    /// Installs a copy of the reaction's node as the scene node (inheriting what it lacks from the
    /// old one), plays its sound and rebuilds the caption.
    void ApplyEventReaction(const GUIEventReaction& reaction);
    [[nodiscard]] bool IsReactionPlaying() const { return m_reactionPlaying; }
    [[nodiscard]] bool IsMouseInside() const { return m_mouseInside; }
    [[nodiscard]] bool IsPressedInside() const { return m_pressedInside; }

    // ---- edit box (caret and selection are driven by the edit box's own code) ----

    /// Places the caret at screen x.
    void PlaceCaretAt(int x);
    /// Extends the selection from its anchor to screen x.
    void ExtendSelectionTo(int x);
    /// Re-lays the caret and selection nodes after the caption changed.
    void UpdateSelectionNode();
    /// Moves the caret of a focused, visible and enabled edit box, kept within the caption.
    void MoveCaret(int delta);
    /// Moves the caret to the start of the next (direction +1) or the current or previous word (-1).
    void MoveCaretWord(const std::string& text, int direction);
    /// Moves the first visible character so that the caret stays inside the box for `text`.
    void ScrollToCaret(const std::string& text, bool keepRight);
    /// When not empty, only these characters can be typed or pasted.
    [[nodiscard]] const std::string& GetAllowedCharacters() const { return m_allowedChars; }
    void SetAllowedCharacters(const std::string& characters) { m_allowedChars = characters; }
    [[nodiscard]] const IntrusivePtr<Node>& GetCaretNode() const { return m_caretNode; }
    void SetCaretNode(const IntrusivePtr<Node>& node) { m_caretNode = node; }
    [[nodiscard]] const IntrusivePtr<Node>& GetSelectionNode() const { return m_selectionNode; }
    void SetSelectionNode(const IntrusivePtr<Node>& node) { m_selectionNode = node; }
    [[nodiscard]] int GetCaretPosition() const { return m_caretPosition; }
    void SetCaretPosition(int position) { m_caretPosition = position; }
    [[nodiscard]] std::pair<int, int> GetSelection() const { return {m_selectionAnchor, m_selectionEnd}; }
    [[nodiscard]] int GetFirstVisibleChar() const { return m_firstVisibleChar; }
    void SetFirstVisibleChar(int index) { m_firstVisibleChar = index; }
    [[nodiscard]] bool IsSelecting() const { return m_selecting; }

    // ---- GUI sounds, shared by every button ----

    /// Played by buttons without a "mousein" reaction. Default "/sound/mouseover.wav".
    static void SetMouseOverSound(const std::string& name);
    /// Played by buttons without a "mouseout" reaction; empty plays nothing. Default "/sound/mouseout.wav".
    static void SetMouseOutSound(const std::string& name);
    /// Played by buttons without a "click" reaction. Default "/sound/mouseclick.wav".
    static void SetClickSound(const std::string& name);
    [[nodiscard]] static const std::string& GetMouseOverSound();
    [[nodiscard]] static const std::string& GetMouseOutSound();
    [[nodiscard]] static const std::string& GetClickSound();

protected:
    /// Caret blinking and key editing of a focused edit box, once per input step.
    void ProcessEditKeys(int key, int modifier, int character);
    /// Erases a non-empty selection from `text` and puts the caret at its start; false when none.
    bool RemoveSelectionFrom(std::string& text);
    /// The caption characters from the first visible one that the box shows.
    [[nodiscard]] std::string GetVisibleWindow() const;
    /// The width the visible window is measured against: the text width, else the width.
    [[nodiscard]] int GetTextRoom() const { return m_textWidth > 0 ? m_textWidth : m_width; }

private:
    /// The node under which the scene node hangs: the attach node, else the parent's scene node.
    [[nodiscard]] IntrusivePtr<HierarchyNode> GetHostNode() const;
    /// The layer the scene node takes: the own layer, else the screen's (-1 without a screen).
    [[nodiscard]] int GetEffectiveLayer() const;
    /// Whether the screen's current mouse position hits the component.
    [[nodiscard]] bool IsUnderScreenMouse() const;
    /// The event's reaction; null when none.
    [[nodiscard]] IntrusivePtr<GUIEventReaction> FindReaction(const std::string& eventName) const;
    /// Plays a GUI sound by name; nothing for an empty name.
    static void PlayGuiSound(const std::string& name);

    std::string m_name;
    GUIComponent* m_parent = nullptr;
    GUIScreen* m_screen = nullptr;
    std::vector<IntrusivePtr<GUIComponent>> m_children;
    void* m_owner = nullptr;
    IntrusivePtr<HierarchyNode> m_attachNode;
    EGUIComponentType m_type = GUIButton;
    int m_layer = -1;
    IntrusivePtr<Node> m_sceneNode;
    IntrusivePtr<Node> m_captionNode;
    std::string m_caption;
    int m_font = 1;
    uint32_t m_captionColor = 0xFF000000u;
    std::array<uint32_t, 4> m_captionColors{};
    int m_captionShadowType = -1;
    uint32_t m_captionShadowColor = 0xFF000000u;
    float m_captionScale = 1.0f;
    int m_horizontalAlign = AlignCenter;
    int m_verticalAlign = AlignCenter;
    std::string m_hint;
    bool m_forceHint = false;
    int m_cursor = 1;
    int m_hotkey = 0;
    int m_width = 0;
    int m_height = 0;
    std::pair<int, int> m_centerOffset{0, 0};
    int m_tag = 0;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_hasFocus = false;
    int m_maxChars = 20;
    int m_textWidth = 0;
    std::map<std::string, IntrusivePtr<GUIEventReaction>> m_reactions;
    std::array<GUIEventHandler, GUIEventCount> m_handlers;

    // Input-step state.
    bool m_mouseInside = false;
    bool m_leftDownInside = false;
    bool m_rightDownInside = false;
    bool m_pressedInside = false;
    bool m_reactionPlaying = false;
    int m_lastClickX = -1;
    int m_lastClickY = -1;
    int64_t m_lastClickTime = 0;
    int m_previousKey = 0;
    int m_previousModifier = 0;

    // Edit-box state.
    IntrusivePtr<Node> m_caretNode;
    IntrusivePtr<Node> m_selectionNode;
    int m_caretPosition = 0;
    int m_selectionAnchor = -1;
    int m_selectionEnd = -1;
    int m_firstVisibleChar = 0;
    bool m_selecting = false;
    int64_t m_caretBlinkTime = 0;
};
