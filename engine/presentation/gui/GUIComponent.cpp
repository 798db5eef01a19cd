/*
 * Implements GUI components: a tree of widgets, each tied to one screen and one scene node, that
 * turn the screen's mouse, button and key state into events. ProcessInput walks the tree children
 * first and compares the mouse with each component's box. It fires mouse-in and mouse-out, press,
 * release, click, double-click and hotkey events. FireEvent clears the hint and cursor when the
 * mouse leaves, plays the default button sounds, applies the event's visual reaction and calls the
 * bound handler. Visibility and enabled state are combined with the parent's, edit boxes add
 * focus, caret-aware caption layout and depth-first tab numbering, and all components share the
 * three GUI sound names.
 */
#include "engine/presentation/gui/GUIComponent.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "engine/presentation/gui/GUIScreen.h"
#include "engine/presentation/input/KeyNames.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"
#include "engine/presentation/text/TextBuilder.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The largest gap in system-timer milliseconds between two releases for the second one to count as
// a double click.
constexpr int64_t kDoubleClickTime = 1000;

// Function-local statics hold the sound names so the Set*Sound methods can replace them at run
// time; an empty name silences that sound, because PlayGuiSound skips it.
std::string& MouseOverSoundName()
{
    static std::string name = "/sound/mouseover.wav";
    return name;
}

std::string& MouseOutSoundName()
{
    static std::string name = "/sound/mouseout.wav";
    return name;
}

std::string& ClickSoundName()
{
    static std::string name = "/sound/mouseclick.wav";
    return name;
}

int64_t NowMilliseconds()
{
    return static_cast<int64_t>(Core::Instance().GetSystemTimer()->GetTime());
}

/// The language font of an index; font 0 for an index without font.
IntrusivePtr<Font> GetLanguageFont(int index)
{
    IntrusivePtr<Font> font = LanguageManager::Instance().GetFont(index);
    return font ? font : LanguageManager::Instance().GetFont(0);
}

bool IsShift(int modifier)
{
    return modifier == kKeyLShift || modifier == kKeyRShift;
}

} // namespace

const char* GetGUIEventName(int event)
{
    // Out-of-range values get an empty name instead of indexing past the table.
    if (event < 0 || event >= GUIEventCount)
        return "";
    return kGUIEventNames[static_cast<size_t>(event)];
}

GUIComponent::GUIComponent(const IntrusivePtr<GUIComponent>& parent, const IntrusivePtr<Node>& node,
                           EGUIComponentType type)
    : m_type(type)
{
    // Without a parent on a screen, the component stays detached, with no node, no size and no
    // create event; the screen's root is built this way.
    if (!parent || !parent->m_screen)
        return;
    // The parent's reference keeps this component alive from here on.
    parent->m_children.push_back(IntrusivePtr<GUIComponent>(this));
    // The parent link is a raw pointer; the parent's destructor clears it in any child that
    // outlives it.
    m_parent = parent.Get();
    m_screen = parent->m_screen;

    // A given node is cloned as a whole tree, so each component owns its copy; otherwise an empty
    // node is made, and either way the screen's layer is forced on it.
    IntrusivePtr<Node> own = node ? StaticPointerCast<Node>(node->CloneTree(true)) : MakeIntrusive<Node>();
    own->SetLayer(m_screen->GetLayer(), true);
    // The node reaches the component through a create reaction, which is stored and applied at
    // once; the size is then read from the scene node's sprite.
    IntrusivePtr<GUIEventReaction> reaction = MakeIntrusive<GUIEventReaction>(nullptr, nullptr, own);
    SetEventReaction(GUIEventCreate, reaction);
    ApplyEventReaction(*reaction);
    if (m_sceneNode)
    {
        m_width = static_cast<int>(m_sceneNode->GetSpriteInfo().width);
        m_height = static_cast<int>(m_sceneNode->GetSpriteInfo().height);
    }
    // Create counts as leaving in FireEvent, so it clears the hint and resets the cursor unless
    // another component set the cursor this step or the cursor is locked.
    FireEvent(GUIEventCreate, kNoMousePosition, kNoMousePosition);
}

GUIComponent::~GUIComponent()
{
    if (m_sceneNode)
    {
        m_sceneNode->RemoveAllChildren();
        m_sceneNode->Kill(true);
    }
    for (const IntrusivePtr<Node>& node : {m_captionNode, m_caretNode, m_selectionNode})
        if (node)
            node->Kill(true);
    // Children kept alive by other references are left with a null parent, so IsEnabled and
    // IsVisible stop walking upward at them.
    for (const IntrusivePtr<GUIComponent>& child : m_children)
        if (child->m_parent == this)
            child->m_parent = nullptr;
}

// ---- tree ----

IntrusivePtr<GUIComponent> GUIComponent::FindChild(const std::string& name) const
{
    // Searches depth-first in pre-order, testing a child's own name before its subtree, so when
    // names repeat the first one in tree order wins.
    for (const IntrusivePtr<GUIComponent>& child : m_children)
    {
        if (child->m_name == name)
            return child;
        if (IntrusivePtr<GUIComponent> found = child->FindChild(name))
            return found;
    }
    return nullptr;
}

bool GUIComponent::RemoveChild(const IntrusivePtr<GUIComponent>& child)
{
    // Only direct children are searched; the removed child keeps its screen and scene node and
    // loses only its parent link.
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return false;
    (*it)->m_parent = nullptr;
    m_children.erase(it);
    return true;
}

// A child already listed is appended again, and its former parent's list and its scene node are
// left as they are.
void GUIComponent::AddChild(const IntrusivePtr<GUIComponent>& child)
{
    if (!child)
        return;
    m_children.push_back(child);
    child->m_parent = this;
    child->m_screen = m_screen;
}

// Collects every descendant hit, in pre-order, without checking visibility; this component itself
// is not tested.
std::vector<IntrusivePtr<GUIComponent>> GUIComponent::FindComponentsAt(int x, int y) const
{
    std::vector<IntrusivePtr<GUIComponent>> found;
    for (const IntrusivePtr<GUIComponent>& child : m_children)
    {
        if (child->HitTest(x, y))
            found.push_back(child);
        std::vector<IntrusivePtr<GUIComponent>> below = child->FindComponentsAt(x, y);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

// Before a node exists, only the attach target is stored. After that, the node moves from the old
// host to the new one. GetHostNode prefers the attach node over the parent's scene node, so
// passing null falls back to the parent.
void GUIComponent::SetParentNode(const IntrusivePtr<HierarchyNode>& node)
{
    if (!m_sceneNode)
    {
        m_attachNode = node;
        return;
    }
    if (IntrusivePtr<HierarchyNode> host = GetHostNode())
        host->RemoveChild(m_sceneNode, true);
    m_attachNode = node;
    if (IntrusivePtr<HierarchyNode> host = GetHostNode())
        host->AddChild(m_sceneNode);
}

IntrusivePtr<HierarchyNode> GUIComponent::GetHostNode() const
{
    if (m_attachNode)
        return m_attachNode;
    if (m_parent && m_parent->m_sceneNode)
        return m_parent->m_sceneNode;
    return nullptr;
}

// A layer of -1 means "use the screen's layer"; with no screen, -1 is returned as it is.
int GUIComponent::GetEffectiveLayer() const
{
    if (m_layer != -1 || !m_screen)
        return m_layer;
    return m_screen->GetLayer();
}

bool GUIComponent::IsUnderScreenMouse() const
{
    return m_screen && HitTest(m_screen->GetMouseX(), m_screen->GetMouseY());
}

// ---- state ----

bool GUIComponent::IsEnabled() const
{
    // Enabled only when this component and every ancestor are enabled; IsVisible walks the chain
    // the same way.
    return m_enabled && (!m_parent || m_parent->IsEnabled());
}

bool GUIComponent::IsVisible() const
{
    return m_visible && (!m_parent || m_parent->IsVisible());
}

void GUIComponent::SetEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    FireEvent(enabled ? GUIEventOnEnable : GUIEventOnDisable, kNoMousePosition, kNoMousePosition);
}

void GUIComponent::SetVisible(bool visible)
{
    // Held because the show and hide handlers may drop the last other reference to this component.
    IntrusivePtr<GUIComponent> self(this);
    if (m_visible != visible)
    {
        m_visible = visible;
        FireEvent(visible ? GUIEventOnShow : GUIEventOnHide, kNoMousePosition, kNoMousePosition);
    }
    // Effective visibility includes the ancestors. A hidden component cannot be under the mouse,
    // so clearing m_mouseInside makes the next mouse-in fire again.
    const bool shown = IsVisible();
    if (!shown)
        m_mouseInside = false;
    ApplyShown(shown);
    // The caret and selection show only while the component is focused and shown.
    for (const IntrusivePtr<Node>& node : {m_caretNode, m_selectionNode})
        if (node)
            node->SetVisible(m_hasFocus && shown, true, true);
}

// The new hint is shown at once when the mouse is already over the component; otherwise it waits
// for the next mouse-in.
void GUIComponent::SetHint(const std::string& text)
{
    m_hint = text;
    if (IsUnderScreenMouse())
        m_screen->ShowMouseHint(m_hint);
}

void GUIComponent::SetCaptionColor(uint32_t argb, bool rebuild)
{
    m_captionColor = argb;
    if (rebuild)
        SetCaption(m_caption);
}

void GUIComponent::SetCaptionColors(int shadowType, uint32_t shadowColor, bool rebuild)
{
    m_captionShadowType = shadowType;
    m_captionShadowColor = shadowColor;
    if (rebuild)
        SetCaption(m_caption);
}

void GUIComponent::SetCaption(const std::string& text)
{
    // Without a scene node, the text is not even stored.
    if (!m_sceneNode)
        return;
    IntrusivePtr<GUIComponent> self(this);
    const bool editWithCaret = m_type == GUIEditBox && m_caretNode;
    // A shorter edit text drops the selection, since its ends may now lie past the end of the
    // text.
    if (editWithCaret && text.size() < m_caption.size())
    {
        m_selectionAnchor = -1;
        m_selectionEnd = -1;
    }
    m_caption = text;
    // Change handlers run with only the held self reference guaranteed and may remove the scene
    // node, hence the second check.
    FireEvent(GUIEventChange, kNoMousePosition, kNoMousePosition);
    if (!m_sceneNode)
        return;

    IntrusivePtr<Font> font = GetLanguageFont(m_font);
    // The four caption colours are set on the language font only for this build and reset to zero
    // at the end.
    if (font)
        font->SetColors(m_captionColors[0], m_captionColors[1], m_captionColors[2], m_captionColors[3]);

    // The old caption node, and the caret inside it for an edit box, is detached before a new one
    // is built.
    if (m_captionNode)
    {
        if (editWithCaret)
            m_captionNode->RemoveChild(m_caretNode, true);
        m_sceneNode->RemoveChild(m_captionNode, true);
    }

    std::string layout = m_caption;
    if (editWithCaret && font)
    {
        // Only the part of the text that fits the box from the first visible character on.
        layout.clear();
        float width = 0.0f;
        // For example, with room 100, scale 1 and characters 8 wide, the widths 8 to 96 keep
        // going; the 13th character makes 104 >= 100 and is still appended before the break, so
        // the last character may overhang.
        for (size_t i = static_cast<size_t>(std::max(0, m_firstVisibleChar)); i < m_caption.size(); ++i)
        {
            layout += m_caption[i];
            width += font->GetCharWidth(static_cast<uint8_t>(m_caption[i]));
            if (width * m_captionScale >= static_cast<float>(GetTextRoom()))
                break;
        }
    }
    // An empty layout becomes one space, so the text builders always get at least one character.
    if (layout.empty())
        layout.push_back(' ');

    m_captionNode = MakeIntrusive<Node>();
    m_captionNode->SetPosition(Vector3(0.0f, 0.0f, -0.1f), true);
    // Edit boxes build with the font directly and skip building when there is no font; other types
    // go through BuildTextNode with the font index.
    if (m_type == GUIEditBox)
    {
        if (font)
            (void)font->BuildText(layout, m_captionNode, m_captionColor, m_captionShadowType, m_captionShadowColor,
                                  false);
    }
    else
    {
        (void)BuildTextNode(layout, m_captionNode, m_font, m_captionColor, m_captionShadowType, m_captionShadowColor);
    }
    m_captionNode->SetLayer(m_sceneNode->GetLayer(), true);
    m_captionNode->SetScaleUniform(m_captionScale);
    // The caption is aligned around the component's origin by its alignment settings and copies
    // the component node's visibility.
    m_captionNode->AlignAt(Vector2(0.0f, 0.0f), m_horizontalAlign, m_verticalAlign);
    m_captionNode->SetVisible(m_sceneNode->IsVisible(), true, true);
    m_sceneNode->AddChild(m_captionNode);

    if (editWithCaret)
        UpdateSelectionNode();
    if (font)
        font->SetColors(0, 0, 0, 0);
}

// Out-of-range events are ignored; an empty handler clears the slot.
void GUIComponent::SetHandler(EGUIEvent event, GUIEventHandler handler)
{
    if (event < 0 || event >= GUIEventCount)
        return;
    m_handlers[static_cast<size_t>(event)] = std::move(handler);
}

void GUIComponent::SetPosition(float x, float y, float z)
{
    if (m_sceneNode)
        m_sceneNode->SetPositionXYZ(x, y, z);
}

void GUIComponent::SetPositionV(const Vector3& position)
{
    SetPosition(position.x, position.y, position.z);
}

// Logs an error and returns the origin when there is no scene node.
Vector3 GUIComponent::GetPosition() const
{
    if (!m_sceneNode)
    {
        *GetLog() << LogLevel::Error << "GUIComponent::GetPosition: SceneNode is NULL (" << m_name << ")" << LogEnd();
        return Vector3(0.0f, 0.0f, 0.0f);
    }
    return m_sceneNode->GetPosition();
}

Vector3 GUIComponent::GetWorldPosition() const
{
    if (!m_sceneNode)
    {
        *GetLog() << LogLevel::Error << "GUIComponent::GetWorldPosition: SceneNode is NULL (" << m_name << ")"
                  << LogEnd();
        return Vector3(0.0f, 0.0f, 0.0f);
    }
    return m_sceneNode->GetWorldPosition();
}

bool GUIComponent::IsNodeAlive() const
{
    return m_sceneNode && m_sceneNode->IsAlive();
}

// Does nothing until the screen has shown its tree. The argument is the ancestors' combined
// visibility, which is ANDed with this component's own flag and passed on down.
void GUIComponent::ApplyShown(bool parentShown)
{
    if (!m_screen || !m_screen->IsShown())
        return;
    const bool shown = m_visible && parentShown;
    if (m_sceneNode)
        m_sceneNode->SetVisible(shown, true, true);
    for (const IntrusivePtr<Node>& node : {m_caretNode, m_selectionNode})
        if (node)
            node->SetVisible(m_hasFocus && shown, true, true);
    const std::vector<IntrusivePtr<GUIComponent>> children = m_children;
    for (const IntrusivePtr<GUIComponent>& child : children)
        child->ApplyShown(shown);
}

// ---- events ----

void GUIComponent::FireEvent(EGUIEvent event, int x, int y)
{
    // Handlers may drop the last other reference to this component.
    IntrusivePtr<GUIComponent> self(this);

    // MouseIn, MouseMove and OnEnable never clear anything. MouseOut, Create and Destroy always
    // count as leaving, and Disable and Hide count only when the mouse is over this component.
    if (m_screen && event != GUIEventMouseIn && event != GUIEventMouseMove && event != GUIEventOnEnable)
    {
        const bool leaving = event == GUIEventMouseOut || event == GUIEventCreate || event == GUIEventDestroy ||
                             ((event == GUIEventOnDisable || event == GUIEventOnHide) && IsUnderScreenMouse());
        if (leaving)
        {
            // A mouse-out clears only a hint equal to this component's own, so a hint shown
            // meanwhile by another component survives. The cursor returns to kind 0 unless it was
            // set this step or is locked.
            if (m_screen->IsHintEnabled() && (event != GUIEventMouseOut || m_screen->GetMouseHintText() == m_hint))
                m_screen->ShowMouseHint("");
            if (!m_screen->IsCursorSet() && !m_screen->IsCursorLocked())
                m_screen->SetMouseCursor(0);
        }
    }

    // Reactions are looked up by the event's name; "active" means visible and enabled along the
    // whole ancestor chain.
    const IntrusivePtr<GUIEventReaction> reaction = FindReaction(GetGUIEventName(event));
    const bool active = IsVisible() && IsEnabled();
    switch (event)
    {
    case GUIEventClick:
        if (active)
        {
            // A button without a click reaction plays the shared default click sound; an edit box
            // takes focus and reports its tab number to the screen.
            if (m_type == GUIButton && !reaction)
                PlayGuiSound(ClickSoundName());
            if (m_type == GUIEditBox)
            {
                Focus();
                if (m_screen)
                    m_screen->SetFocus(*this);
            }
        }
        break;
    // Sets the cursor unless it is locked and marks it as set for this step, so a leaving event
    // elsewhere does not reset it. The hint also shows on a disabled component when m_forceHint is
    // on, but never on a hidden one.
    case GUIEventMouseIn:
        if (active)
        {
            if (m_screen && !m_screen->IsCursorLocked())
                m_screen->SetMouseCursor(m_cursor);
            if (m_screen)
                m_screen->SetCursorSet(true);
            m_mouseInside = true;
            if (m_type == GUIButton && !reaction)
                PlayGuiSound(MouseOverSoundName());
        }
        if (m_screen && m_screen->IsHintEnabled() && IsVisible() && (IsEnabled() || m_forceHint))
        {
            m_screen->ShowMouseHint(m_hint);
            m_mouseInside = true;
        }
        break;
    case GUIEventMouseOut:
        if (active && m_type == GUIButton && !reaction)
            PlayGuiSound(MouseOutSoundName());
        // ProcessInput clears m_mouseInside again right after a mouse-out, whatever happens here.
        if (IsVisible() && (IsEnabled() || m_forceHint))
            m_mouseInside = false;
        break;
    // Marks the create reaction as playing, so ProcessInput skips this component until its
    // keyframes end.
    case GUIEventCreate:
        if (reaction)
            m_reactionPlaying = true;
        break;
    // Disables by setting m_enabled directly, without firing OnDisable, then passes destroy down;
    // the children are copied because handlers may change the list.
    case GUIEventDestroy:
    {
        m_enabled = false;
        const std::vector<IntrusivePtr<GUIComponent>> children = m_children;
        for (const IntrusivePtr<GUIComponent>& child : children)
            child->FireEvent(GUIEventDestroy, kNoMousePosition, kNoMousePosition);
        break;
    }
    // Enable and disable both drop focus in this subtree and start the reaction pause, which ends
    // at once in ProcessInput if the node has no keyframes ahead.
    case GUIEventOnEnable:
        Unfocus();
        m_reactionPlaying = true;
        break;
    case GUIEventOnDisable:
        m_mouseInside = false;
        Unfocus();
        m_reactionPlaying = true;
        break;
    default: break;
    }

    // Activity is read again because the cases above may change it. Create, destroy, enable and
    // disable reactions play even on inactive components, but handlers run only on active ones, so
    // Destroy and OnDisable handlers find the component already disabled and do not run.
    const bool activeNow = IsVisible() && IsEnabled();
    const bool always = event == GUIEventCreate || event == GUIEventDestroy || event == GUIEventOnEnable ||
                        event == GUIEventOnDisable;
    if (reaction && (activeNow || always))
        ApplyEventReaction(*reaction);

    if (activeNow && event >= 0 && event < GUIEventCount)
    {
        // A copy: the handler may replace or clear itself.
        const GUIEventHandler handler = m_handlers[static_cast<size_t>(event)];
        if (handler)
            handler(self, x, y);
    }
}

// Fires at (0, 0) rather than at the mouse position, with the usual activity checks.
void GUIComponent::Click(bool left)
{
    FireEvent(left ? GUIEventClick : GUIEventRightClick, 0, 0);
}

bool GUIComponent::HitTest(int x, int y) const
{
    // A zero width or height never hits. Otherwise the box is centred on the world position plus
    // m_centerOffset, with the edges excluded and the half sizes halved as integers: width 5 at
    // centre 100 gives half 2 and accepts only x 99 to 101.
    if (m_width == 0 || m_height == 0 || !m_sceneNode)
        return false;
    const Vector3& world = m_sceneNode->GetWorldPosition();
    const float centerX = world.x + static_cast<float>(m_centerOffset.first);
    const float centerY = world.y + static_cast<float>(m_centerOffset.second);
    const float halfWidth = static_cast<float>(m_width / 2);
    const float halfHeight = static_cast<float>(m_height / 2);
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    return centerX - halfWidth < fx && fx < centerX + halfWidth && centerY - halfHeight < fy &&
           fy < centerY + halfHeight;
}

void GUIComponent::ProcessInput(int x, int y, int key, int modifier, int character)
{
    IntrusivePtr<GUIComponent> self(this);
    // A copy: handlers may change the tree.
    const std::vector<IntrusivePtr<GUIComponent>> children = m_children;
    // Children go first, so an inner component handles the input, and can claim the cursor, before
    // its parent.
    for (const IntrusivePtr<GUIComponent>& child : children)
        child->ProcessInput(x, y, key, modifier, character);

    // While a reaction still has keyframes ahead, this component ignores input and its button
    // memories stay unchanged.
    if (m_reactionPlaying)
    {
        if (m_sceneNode && m_sceneNode->HasFutureKeyframes())
            return;
        m_reactionPlaying = false;
    }

    const int64_t now = NowMilliseconds();
    const bool left = m_screen && m_screen->IsLeftButtonDown();
    const bool right = m_screen && m_screen->IsRightButtonDown();
    const bool previousLeft = m_screen && m_screen->WasLeftButtonDown();

    // Inside the box, releasing a button that was held inside fires RightClick or LeftReleased;
    // Click also needs the press to have started inside.
    if (HitTest(x, y))
    {
        if (!m_mouseInside)
            FireEvent(GUIEventMouseIn, x, y);
        if (!right && m_rightDownInside)
            FireEvent(GUIEventRightClick, x, y);
        if (!left && m_leftDownInside)
        {
            FireEvent(GUIEventMouseLeftReleased, x, y);
            if (m_pressedInside)
                FireEvent(GUIEventClick, x, y);
            // A last click time of 0 means no click to pair with (also right after a double click).
            if (m_lastClickTime != 0 && std::abs(x - m_lastClickX) < 2 && std::abs(y - m_lastClickY) < 2 &&
                now - m_lastClickTime < kDoubleClickTime)
            {
                FireEvent(GUIEventDoubleClick, x, y);
                m_lastClickTime = 0;
            }
            else
            {
                // For example, releases at 5000 and 5600 ms within 1 pixel: the first stores 5000,
                // and the second fires DoubleClick and resets the time to 0, so a third release at
                // 5900 starts a new pair.
                m_lastClickTime = now;
            }
            m_lastClickX = x;
            m_lastClickY = y;
            m_selecting = false;
        }
        // A press fires only on the step the button goes down with the mouse inside; a press that
        // starts outside never sets m_pressedInside.
        if (left && !previousLeft && !m_leftDownInside)
        {
            FireEvent(GUIEventMouseLeftPressed, x, y);
            m_pressedInside = true;
            // With shift held, the caret stays where it is, so the press can extend the existing
            // selection.
            if (m_type == GUIEditBox && m_hasFocus && !IsShift(modifier))
                PlaceCaretAt(x);
            m_selecting = true;
        }
        // MouseMove fires on every step the mouse is inside, whether or not it moved.
        FireEvent(GUIEventMouseMove, x, y);
        if (m_type == GUIEditBox && m_hasFocus && left && m_leftDownInside && m_selectionAnchor >= 0)
            ExtendSelectionTo(x);
        // Stored after the checks above, so the next step can detect a release inside.
        m_leftDownInside = left;
        m_rightDownInside = right;
    }
    else
    {
        // Leaving the box forgets any held buttons, so a release outside never clicks.
        m_leftDownInside = false;
        m_rightDownInside = false;
        if (m_mouseInside)
        {
            FireEvent(GUIEventMouseOut, x, y);
            m_mouseInside = false;
        }
    }

    if (m_type == GUIEditBox && m_hasFocus)
        ProcessEditKeys(key, modifier, character);

    // The hotkey clicks one step after it was pressed, unless another key or a modifier follows.
    if (m_hotkey != 0 && m_previousKey == m_hotkey && key == 0 && modifier == 0)
        FireEvent(GUIEventClick, x, y);

    // Each component keeps its own key memory and compares against the key it saw last.
    m_previousKey = key;
    m_previousModifier = modifier;
}

// Clears the pressed-inside flag throughout the subtree, so a later release inside fires no Click.
void GUIComponent::ClearPressed()
{
    m_pressedInside = false;
    for (const IntrusivePtr<GUIComponent>& child : m_children)
        child->ClearPressed();
}

// ---- focus ----

void GUIComponent::Focus()
{
    // Only edit boxes take focus. A new focus resets the selection. Focus is then cleared from the
    // screen's root down, or from the topmost ancestor when there is no screen, before it is set
    // here, so no other component in that tree keeps it.
    if (m_type != GUIEditBox)
        return;
    if (!m_hasFocus)
    {
        m_selectionAnchor = -1;
        m_selectionEnd = -1;
        m_selecting = false;
    }
    GUIComponent* root = this;
    if (m_screen && m_screen->GetRootComponent())
        root = m_screen->GetRootComponent().Get();
    else
        while (root->m_parent)
            root = root->m_parent;
    root->Unfocus();
    m_hasFocus = true;
    for (const IntrusivePtr<Node>& node : {m_caretNode, m_selectionNode})
        if (node)
            node->SetVisible(true, true, true);
    // Rebuilding the caption lays the text out around the caret now that focus is on.
    SetCaption(m_caption);
}

// Recurses through the whole subtree even when this component had no focus.
void GUIComponent::Unfocus()
{
    if (m_hasFocus)
    {
        m_hasFocus = false;
        m_selecting = false;
        for (const IntrusivePtr<Node>& node : {m_caretNode, m_selectionNode})
            if (node)
                node->SetVisible(false, true, true);
    }
    for (const IntrusivePtr<GUIComponent>& child : m_children)
        child->Unfocus();
}

// Numbers components 1, 2 and so on in pre-order through `counter` and focuses the first enabled,
// visible edit box numbered above `after`. For example, with root 1, edit box A 2 and edit box B
// 3, `after` 2 focuses B and sets `out` to 3.
bool GUIComponent::FocusNext(int after, int& counter, int& out)
{
    const int number = ++counter;
    if (m_type == GUIEditBox && number > after && IsEnabled() && IsVisible())
    {
        Focus();
        out = number;
        return true;
    }
    const std::vector<IntrusivePtr<GUIComponent>> children = m_children;
    for (const IntrusivePtr<GUIComponent>& child : children)
        if (child->FocusNext(after, counter, out))
            return true;
    return false;
}

// Uses the same pre-order numbering as FocusNext, so the numbers match when both start from the
// root with the counter at 0.
bool GUIComponent::GetTabIndex(const GUIComponent* target, int& counter, int& out) const
{
    const int number = ++counter;
    if (this == target)
    {
        out = number;
        return true;
    }
    for (const IntrusivePtr<GUIComponent>& child : m_children)
        if (child->GetTabIndex(target, counter, out))
            return true;
    return false;
}

// ---- GUI sounds ----

void GUIComponent::SetMouseOverSound(const std::string& name)
{
    // Changes the name for every component, since it lives in a shared static.
    MouseOverSoundName() = name;
}

void GUIComponent::SetMouseOutSound(const std::string& name)
{
    MouseOutSoundName() = name;
}

void GUIComponent::SetClickSound(const std::string& name)
{
    ClickSoundName() = name;
}

const std::string& GUIComponent::GetMouseOverSound()
{
    return MouseOverSoundName();
}

const std::string& GUIComponent::GetMouseOutSound()
{
    return MouseOutSoundName();
}

const std::string& GUIComponent::GetClickSound()
{
    return ClickSoundName();
}

void GUIComponent::PlayGuiSound(const std::string& name)
{
    // An empty name plays nothing, and the result of Play is ignored.
    if (!name.empty())
        (void)SoundManager::Instance().Play(name);
}
