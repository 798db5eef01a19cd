/*
 * Implements the base of every GUI screen: it loads an XML layout into a tree of GUI components
 * under one root, then drives that tree each frame through Update and ProcessInput. LoadLayout
 * reads the screen tags and builds components recursively with ReadComponent and ReadEventVisual,
 * adding the root's scene node to the render list. Closing is deferred: Close fires the destroy
 * event and keeps the callback, and Update removes the screen, restores the cursor kind saved at
 * load and runs the callback once the root's node is no longer alive. Screens also forward hint
 * and cursor requests to the screen manager's game mouse.
 */
#include "engine/presentation/screens/Screen.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "engine/core/Timer.h"
#include "engine/core/XMLElement.h"
#include "engine/core/XMLLoader.h"
#include "engine/presentation/gui/GUIEventReaction.h"
#include "engine/presentation/input/InputManager.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/SpriteInfo.h"
#include "engine/presentation/screens/GameMouse.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"
#include "engine/presentation/text/TextBuilder.h"

#include <cctype>
#include <utility>

namespace {

// Key code compared in ProcessInput to move the focus to the next component.
constexpr int kKeyTab = 15;
/// Languages whose captions keep their size: Chinese, Korean and Japanese.
constexpr int kFirstAsianLanguage = 8;
// Both bounds are inclusive; LoadLayout checks the current language against them, and
// ReadComponent then ignores captionscale.
constexpr int kLastAsianLanguage = 10;
/// Input is read at most once in this many ms plus one.
constexpr uint64_t kInputInterval = 2;

// Uses system time rather than game time, so input throttling and the update stamp keep going
// while a message box pauses the game timer.
uint64_t SystemTime()
{
    return Core::Instance().GetSystemTimer()->GetTime();
}

/// The position of `text` in `names`, or its decimal number when that names a position; -1 otherwise.
template <size_t N>
int LookUpName(const std::array<const char*, N>& names, const std::string& text)
{
    // Each index is tried in order against both its name and its decimal form, so the first match
    // wins; for example, "2" yields 2 unless an earlier name is spelled "2".
    for (size_t i = 0; i < N; ++i)
        if (text == names[i] || text == std::to_string(i))
            return static_cast<int>(i);
    return -1;
}

int ReadAlignment(const std::string& text)
{
    const int align = LookUpName(kAlignNames, text);
    // Unknown text falls back to centre alignment.
    return align < 0 ? AlignCenter : align;
}


bool HasChildElements(const XMLElement& element)
{
    return !element.GetChildren().empty();
}

} // namespace

Screen::Screen(KeepGameMouse)
{
    // The root is a parentless button-type component bound to this screen; nested components take
    // the screen from it in ReadComponent.
    m_rootComponent = MakeIntrusive<GUIComponent>(nullptr, nullptr, GUIButton);
    m_rootComponent->SetScreen(this);
    // The key held at creation becomes the previous key, which ProcessInput keeps using while
    // m_cursorLock stops keyboard reads.
    m_previousKey = InputManager::Instance().GetKeyboard()->GetKey();
}

Screen::Screen() : Screen(KeepGameMouse{})
{
    // The plain constructor resets the hint offset and turns the game's own cursor back on; the
    // KeepGameMouse form leaves the mouse as it is.
    GameMouse& mouse = *ScreenManager::Instance().GetGameMouse();
    mouse.SetHintOffset(Vector3(0.0f, 0.0f, 0.0f));
    if (!mouse.IsCustomCursorOn())
        mouse.SetCustomCursor(true);
}

Screen::~Screen()
{
    m_rootComponent = nullptr;
}

bool Screen::LoadLayout(const std::string& path)
{
    // The path is kept for log messages and for parsing event nodes; the file actually read is
    // "data" followed by the path.
    m_layoutPath = path;
    const int language = LanguageManager::Instance().GetCurrentLanguage();
    m_asianLanguage = language >= kFirstAsianLanguage && language <= kLastAsianLanguage;

    const std::string fileName = "data" + path;
    const IntrusivePtr<XMLLoader> loader = MakeIntrusive<XMLLoader>(fileName);
    const IntrusivePtr<XMLElement> document = loader->Execute(true, false, 0);
    // The document's first child must be a screen tag; an unreadable or empty file fails here,
    // before the cursor is touched.
    if (!document || !HasChildElements(*document) || document->GetChildren().front().name != "screen") {
        *GetLog() << LogLevel::Error << path << ": root tag <screen> not found" << LogEnd();
        return false;
    }
    const XMLElement& screen = *document->GetChildren().front().element;

    GameMouse& mouse = *ScreenManager::Instance().GetGameMouse();
    // The current cursor kind is saved for Update to restore when the screen closes, and the arrow
    // is requested meanwhile.
    m_cursorToRestore = mouse.GetCursor();
    mouse.SetCursor(GameMouse::kArrow, std::string());
    m_ready = false;

    // Tags are read in file order; only the first rootcomponent tag that reads successfully is
    // used, and a failed one lets a later one try.
    for (const XMLElement::Child& child : screen.GetChildren()) {
        if (child.name == "name")
            SetName(child.element->GetText());
        else if (child.name == "layer")
            m_layer = StringToInt(child.element->GetText());
        else if (child.name == "rootcomponent" && !m_ready)
            m_ready = ReadComponent(*m_rootComponent, *child.element);
    }

    // Without a successfully read root component the screen stays not ready, so Update and
    // ProcessInput do nothing for it.
    if (!m_ready) {
        *GetLog() << LogLevel::Warning << path << ": incorrect format" << LogEnd();
        return false;
    }
    if (const IntrusivePtr<Node>& node = m_rootComponent->GetSceneNode())
        Application::Instance().AddToRenderList(node, true, true);
    *GetLog() << LogLevel::Hint << "Loaded: " << path << LogEnd();
    // Focus starts from the first focusable component; m_focusIndex changes only when one is
    // found.
    m_rootComponent->Unfocus();
    int counter = 0;
    int focus = m_focusIndex;
    if (m_rootComponent->FocusNext(0, counter, focus))
        m_focusIndex = focus;
    return true;
}

bool Screen::ReadComponent(GUIComponent& component, const XMLElement& element)
{
    // A component tag without subtags is rejected, and the caller then removes it from its parent.
    if (!HasChildElements(element)) {
        *GetLog() << LogLevel::Error << m_layoutPath << ": tag <component> has no subtags" << LogEnd();
        return false;
    }
    // The root already has its screen; nested components take it from the parent they were just
    // added to.
    if (component.GetParent())
        component.SetScreen(component.GetParent()->GetScreen());

    LanguageManager& language = LanguageManager::Instance();
    for (const XMLElement::Child& child : element.GetChildren()) {
        const std::string& name = child.name;
        const std::string& text = child.element->GetText();
        if (name == "component") {
            // The root is the first level.
            if (m_componentNesting + 1 >= kMaxComponentNesting) {
                *GetLog() << LogLevel::Error << m_layoutPath << ": components nested deeper than "
                          << kMaxComponentNesting << " levels" << LogEnd();
                continue;
            }
            const IntrusivePtr<GUIComponent> nested = MakeIntrusive<GUIComponent>(nullptr, nullptr, GUIButton);
            // Joined before its content is read so that it sees its parent and screen while it
            // builds; a component whose content fails leaves again.
            component.AddChild(nested);
            ++m_componentNesting;
            const bool read = ReadComponent(*nested, *child.element);
            --m_componentNesting;
            // A failed child leaves its parent again; the counter was restored either way.
            if (!read)
                component.RemoveChild(nested);
        } else if (name == "event") {
            GUIEventReaction reaction;
            std::string eventName;
            if (ReadEventVisual(component, *child.element, reaction, eventName)) {
                const IntrusivePtr<GUIEventReaction> stored = MakeIntrusive<GUIEventReaction>(reaction);
                component.SetEventReactionByName(eventName, stored);
                GUIEventReaction existing;
                // The create reaction also serves as the show reaction unless the component
                // already has one; the check sees only reactions read earlier in the file.
                if (eventName == kGUIEventNames[GUIEventCreate] &&
                    !component.GetEventReaction(kGUIEventNames[GUIEventOnShow], existing))
                    component.SetEventReactionByName(kGUIEventNames[GUIEventOnShow], stored);
            }
        } else if (name == "name") {
            component.SetName(text);
        } else if (name == "layer") {
            component.SetLayer(StringToInt(text));
        } else if (name == "type") {
            component.SetType(static_cast<EGUIComponentType>(LookUpName(kGUIComponentTypeNames, text)));
        } else if (name == "xcenter") {
            // Each centre tag changes one coordinate and keeps the other.
            component.SetCenterOffset({StringToInt(text), component.GetCenterOffset().second});
        } else if (name == "ycenter") {
            component.SetCenterOffset({component.GetCenterOffset().first, StringToInt(text)});
        } else if (name == "hasfocus") {
            component.SetHasFocus(StringToInt(text) != 0);
        } else if (name == "maxchar") {
            component.SetMaxChars(StringToInt(text));
        } else if (name == "textwidth") {
            component.SetTextWidth(StringToInt(text));
        } else if (name == "hint") {
            component.SetHint(language.Localize(text));
        } else if (name == "forcehint") {
            component.SetForceHint(true);
        } else if (name == "caption") {
            component.SetCaptionText(language.Localize(text));
        } else if (name == "align" || name == "horizontalalign") {
            component.SetHorizontalAlign(ReadAlignment(text));
        } else if (name == "verticalalign") {
            component.SetVerticalAlign(ReadAlignment(text));
        } else if (name == "captioncolor") {
            component.SetCaptionColor(StringToUnsigned32(text), false);
        } else if (name.size() == 13 && name.compare(0, 12, "captioncolor") == 0 && name[12] >= '1' &&
                   name[12] <= '4') {
            component.SetCaptionCornerColor(name[12] - '1', StringToUnsigned32(text));
        } else if (name == "captionshadowcolor") {
            const int type = component.GetCaptionShadowType();
            // A shadow colour given while the shadow type is still -1 uses type 0.
            component.SetCaptionColors(type == -1 ? 0 : type, StringToUnsigned32(text), false);
        } else if (name == "captionshadowtype") {
            component.SetCaptionColors(StringToInt(text), component.GetCaptionShadowColor(), false);
        } else if (name == "captionscale") {
            // Asian-language captions keep their size, so the scale tag is ignored for them.
            if (!m_asianLanguage)
                component.SetCaptionScale(StringToFloat(text));
        } else if (name == "tag") {
            component.SetUserData(StringToInt(text));
        } else if (name == "font") {
            component.SetFont(StringToInt(text));
        } else if (name == "width") {
            component.SetWidth(StringToInt(text));
        } else if (name == "height") {
            component.SetHeight(StringToInt(text));
        } else if (name == "enabled") {
            component.SetEnabledFlag(StringToInt(text) != 0);
        } else if (name == "visible") {
            component.SetVisibleFlag(StringToInt(text) != 0);
        } else if (name == "hotkey") {
            // The hotkey is given by name and converted by the keyboard state.
            component.SetHotkey(KeyboardState::GetKeyCode(text));
        } else if (name == "cursor") {
            component.SetCursor(StringToInt(text));
        }
    }

    // The create event fires only after every tag of this component and its nested components has
    // been read.
    component.FireEvent(GUIEventCreate, kNoMousePosition, kNoMousePosition);

    // Child scene nodes are attached only after all children are built, in the order of the
    // component's child list.
    if (const IntrusivePtr<Node>& node = component.GetSceneNode()) {
        for (const IntrusivePtr<GUIComponent>& child : component.GetChildren())
            if (const IntrusivePtr<Node>& childNode = child->GetSceneNode())
                node->AddChild(childNode);
    }

    if (component.GetType() == GUIEditBox) {
        float width = 0.0f;
        // The caret is as wide as one "n" at the caption's font and scale (0 without a font) and
        // is 2 units high when the scale is below 1, else 1: a scale of 0.8 gives height 2, and a
        // scale of 1 gives 1.
        if (const IntrusivePtr<Font> font = language.GetFont(component.GetFont()))
            width = font->MeasureText("n").x * component.GetCaptionScale();
        const IntrusivePtr<Node> caret = MakeIntrusive<Node>();
        SpriteInfo info = caret->GetSpriteInfo();
        info.Set(width, component.GetCaptionScale() < 1.0f ? 2.0f : 1.0f, -1.0f, -1.0f);
        caret->ApplySpriteInfo(info);
        caret->SetVisible(false, false, true);
        component.SetCaretNode(caret);
        // The caret starts after the caption's last character.
        component.SetCaretPosition(static_cast<int>(component.GetCaption().size()));
        component.SetSelectionNode(MakeIntrusive<Node>());
        // An edit box narrower than 1 gets a width of 200.
        if (component.GetWidth() < 1)
            component.SetWidth(200);
    }

    component.SetCaption(component.GetCaption());
    return true;
}

bool Screen::ReadEventVisual(GUIComponent& /*component*/, const XMLElement& element, GUIEventReaction& reaction,
                             std::string& eventName)
{
    // An event counts only when it has both a name and a node; a sound given alone is still
    // loaded, but the caller then drops the reaction.
    bool hasNode = false;
    for (const XMLElement::Child& child : element.GetChildren()) {
        const std::string& text = child.element->GetText();
        if (child.name == "name") {
            eventName = text;
        } else if (child.name == "sound") {
            // A sound path containing ".xml" is loaded as a play list, and any other path as a
            // single sound.
            if (text.find(".xml") != std::string::npos)
                reaction.m_playList = SoundManager::Instance().LoadPlayList(text);
            else
                reaction.m_sound = SoundManager::Instance().LoadSound(text);
        } else if (child.name == "node") {
            // Event nodes are parsed against the layout file's data path.
            reaction.m_node = NodeManager::Instance().ParseNode(*child.element, nullptr, "data" + m_layoutPath);
            hasNode = true;
        }
    }
    return !eventName.empty() && hasNode;
}

// Warns when the name is absent; lookups that may fail without fault call the root's FindChild
// directly.
IntrusivePtr<GUIComponent> Screen::FindComponent(const std::string& name) const
{
    IntrusivePtr<GUIComponent> component = m_rootComponent->FindChild(name);
    if (!component)
        *GetLog() << LogLevel::Warning << m_layoutPath << ": component not found: " << name << LogEnd();
    return component;
}

bool Screen::SetComponentHandler(const std::string& name, EGUIEvent event, GUIEventHandler handler)
{
    const IntrusivePtr<GUIComponent> component = m_rootComponent->FindChild(name);
    if (!component) {
        *GetLog() << LogLevel::Warning << m_layoutPath << ": cannot set handler to component <" << name << ">"
                  << LogEnd();
        return false;
    }
    component->SetHandler(event, std::move(handler));
    return true;
}

void Screen::Close(CloseCallback callback)
{
    // Closing only fires the destroy event and keeps the callback, and a second Close replaces
    // that callback; Update removes the screen once the root's node is no longer alive.
    m_rootComponent->FireEvent(GUIEventDestroy, kNoMousePosition, kNoMousePosition);
    m_closeCallback = std::move(callback);
}

bool Screen::HitTest(int x, int y) const
{
    // Any visible component under the point counts, so hidden components let the point through.
    for (const IntrusivePtr<GUIComponent>& component : m_rootComponent->FindComponentsAt(x, y))
        if (component->IsVisible())
            return true;
    return false;
}

void Screen::ShowMouseHint(const std::string& text)
{
    ScreenManager::Instance().GetGameMouse()->ShowHint(text);
}

const std::string& Screen::GetMouseHintText() const
{
    return ScreenManager::Instance().GetGameMouse()->GetHintText();
}

void Screen::SetMouseCursor(int kind)
{
    ScreenManager::Instance().GetGameMouse()->SetCursor(kind, "");
}

void Screen::Update()
{
    ScreenTask::Update();
    // An unready screen never becomes shown, so it also ignores input.
    if (!m_ready)
        return;
    // The shown state is applied once, on the first ready update.
    if (!m_shown) {
        m_shown = true;
        m_rootComponent->ApplyShown(true);
    }
    if (!m_rootComponent->IsNodeAlive()) {
        // The manager may hold the last reference; this one keeps the screen until the callback is done.
        const IntrusivePtr<Screen> self(this);
        ScreenManager& manager = ScreenManager::Instance();
        (void)manager.RemoveScreen(self);
        // The cursor kind saved by LoadLayout comes back when the screen closes.
        manager.GetGameMouse()->SetCursor(m_cursorToRestore, std::string());
        // Taken out first: the task is gone from the kernel, but a later direct call must not repeat it.
        CloseCallback callback = std::move(m_closeCallback);
        m_closeCallback = nullptr;
        if (callback)
            callback(self);
    }
    m_lastUpdateTime = SystemTime();
}

void Screen::ProcessInput()
{
    if (!m_shown)
        return;
    const uint64_t now = SystemTime();
    // Input is read only when more than kInputInterval ms have passed: with the last read at 100,
    // a step at 102 is skipped and one at 103 is processed.
    if (now <= m_lastInputTime + kInputInterval)
        return;
    m_lastInputTime = now;
    // The stamp is updated before these checks, so a closing screen or an inactive application
    // still uses up the interval.
    if (!m_rootComponent->IsNodeAlive() || !Core::Instance().IsActive())
        return;

    int key = m_previousKey;
    int modifier = m_previousModifier;
    int character = 0;
    // While m_cursorLock is set, the key and modifier repeat from the last step, no character
    // arrives and the mouse fields stay as they were.
    if (!m_cursorLock) {
        InputManager& input = InputManager::Instance();
        KeyboardState& keyboard = *input.GetKeyboard();
        key = keyboard.GetKey();
        modifier = keyboard.GetModifier();
        character = keyboard.GetChar();
        // Mouse positions are shifted so that the screen centre is (0, 0).
        m_mouseX = input.GetMouseX() - 400;
        m_mouseY = input.GetMouseY() - 300;
        m_leftButtonDown = input.GetMouse()->IsLeftButtonDown();
        m_rightButtonDown = input.GetMouse()->IsRightButtonDown();
    }

    // Tab moves the focus past the current index; when that finds nothing new, the search starts
    // again from the beginning.
    if (key == kKeyTab) {
        m_rootComponent->Unfocus();
        const int before = m_focusIndex;
        int counter = 0;
        int found = m_focusIndex;
        if (m_rootComponent->FocusNext(m_focusIndex, counter, found))
            m_focusIndex = found;
        if (m_focusIndex == before) {
            counter = 0;
            if (m_rootComponent->FocusNext(0, counter, found))
                m_focusIndex = found;
        }
    }

    m_previousMouseX = m_mouseX;
    m_previousMouseY = m_mouseY;
    m_previousKey = key;
    m_previousModifier = modifier;
    m_cursorSet = false;

    // Handlers may close or release this screen; keep it and its tree for the rest of the step.
    const IntrusivePtr<Screen> self(this);
    const IntrusivePtr<GUIComponent> root = m_rootComponent;
    root->ProcessInput(m_mouseX, m_mouseY, key, modifier, character);
    // Pressed states are cleared when the left button goes from down to up.
    if (!m_leftButtonDown && m_previousLeftButton)
        root->ClearPressed();
    m_previousLeftButton = m_leftButtonDown;
    m_previousRightButton = m_rightButtonDown;
}
