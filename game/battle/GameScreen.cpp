/*
 * Runs the battle screen. The constructor loads the layout, starts the music and game timer, binds
 * buttons to the free handlers below, and creates the chat box, the player list and a
 * floating-chat node. Each `Update` records the frame time, rebuilds the minimap at an interval
 * and ticks the turn player's clock, which shows a countdown on the own turn. `ProcessInput`
 * compares keys, buttons, mouse and hovered cell with a process-wide memory, so presses and clicks
 * act on edges. It then scrolls, moves the cursor cell, forwards map clicks and runs shortcuts.
 * Chat lines go to the chat box and, while it is hidden, also float briefly on screen.
 */
#include "game/battle/GameScreen.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/TextBox.h"
#include "engine/presentation/input/InputManager.h"
#include "engine/presentation/input/KeyNames.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/Keyframe.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/SpriteInfo.h"
#include "engine/presentation/screens/GameMouse.h"
#include "engine/presentation/screens/MessageBoxScreen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "engine/presentation/text/TextBuilder.h"
#include "game/battle/BattleGame.h"
#include "game/client/BattleLink.h"
#include "game/client/ChatInput.h"
#include "game/client/ClientScreens.h"
#include "game/client/MessageBoxes.h"
#include "game/client/MusicPlayer.h"
#include "game/client/OwnPlayerData.h"
#include "game/client/RequestSenders.h"
#include "game/model/map/MapView.h"
#include "game/model/units/Unit.h"
#include "game/model/world/GameParticipant.h"
#include "game/model/world/GameParticipantList.h"
#include "game/model/world/PlayerInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// Engine key codes the battle reacts to.
constexpr int kKeyEscape = 1;
// `kKey1` to `kKey3` are consecutive codes (2, 3, 4). The squad loop in `ProcessInput` relies on
// that and maps code minus `kKey1` to squad slots 0 to 2.
constexpr int kKey1 = 2;
constexpr int kKey3 = 4;
constexpr int kKeyTab = 15;
constexpr int kKeyQ = 16;
constexpr int kKeyE = 18;
constexpr int kKeyI = 23;
constexpr int kKeyGrave = 41;
constexpr int kKeyUp = 122;
constexpr int kKeyLeft = 124;
constexpr int kKeyRight = 125;
constexpr int kKeyDown = 127;

constexpr int kGameMusic = 1;

// A rectangle of the centred mouse space, with x from -400 to -200 and y from 200 to 300, that
// `IsMouseOverPanel` counts as panel even where `HitTest` finds no component.
constexpr float kDeadCornerLeft = -400.0f;
constexpr float kDeadCornerRight = -200.0f;
constexpr float kDeadCornerTop = 200.0f;
constexpr float kDeadCornerBottom = 300.0f;

constexpr uint32_t kChatLineColor = 0xFFFEFEBAu;
constexpr uint32_t kShadowColor = 0xFF000000u;
// Floating chat lines live 8000 ms. They stay opaque until 7000 ms and then fade to transparent
// over the last 1000 ms (see `AddChatLine`).
constexpr int kFloatingLineLife = 8000;
constexpr int kFloatingLineFade = 7000;
constexpr int kFloatingChatLayer = 5;
constexpr int kCenterMessageLayer = 20;
constexpr int kCountdownLayer = 50;
constexpr float kCountdownY = -230.0f;


/// The input step's memory from one step to the next. It belongs to the process, not to a screen:
/// a key held while a new battle screen appears is not taken as pressed again.
struct InputMemory
{
    // The key and modifier seen on the previous step. A key counts as pressed only on the step its
    // code differs from this one.
    int key = 0;
    int modifier = 0;
    bool left = false;
    bool right = false;
    // Far outside the centred mouse range, so the first step measures a long travel.
    Vector2 mouse{1000.0f, 1000.0f};
    // An off-map cell, so any map cell hovered on the first step counts as changed.
    CellPoint cell{-1, -1};
    // The last countdown second shown. `TickTurnTimer` shows a digit only when the second differs
    // from it, so a second is never announced twice in a row.
    int countdownSecond = 0;
};

// A function-local static, created on first use and kept for the process. `ResetInputMemory`
// overwrites it with the defaults.
InputMemory& Memory()
{
    static InputMemory memory;
    return memory;
}

uint64_t SystemNow()
{
    return Core::Instance().GetSystemTimer()->GetTime();
}

bool IsControl(int modifier)
{
    return modifier == kKeyLControl || modifier == kKeyRControl;
}


/// The battle screen that owns a handler's sender.
GameScreen* OwningScreen(const IntrusivePtr<GUIComponent>& sender)
{
    // Null for a null sender or for one whose screen is not a `GameScreen`. Every handler below
    // checks the result before using it.
    return sender ? dynamic_cast<GameScreen*>(sender->GetScreen()) : nullptr;
}

void OpenConfirmBox(const std::string& key, std::function<void()> onYes)
{
    // The box's own constructor only keeps the text; AskQuestion also shows it.
    AskQuestion(LanguageManager::Instance().GetText(key), [onYes = std::move(onYes)](IntrusivePtr<Screen>) { onYes(); });
}

// The send results are discarded here; nothing reacts to a failed send.
void OnQuitConfirmed()
{
    (void)SendLeaveGame();
}

void OnEndTurnConfirmed()
{
    (void)SendEndTurn();
}

// Quitting and ending the turn both ask first. The request is sent only from the confirm box's yes
// callback.
void OnQuitClick(IntrusivePtr<GUIComponent>, int, int)
{
    OpenConfirmBox("Screen.Game.quitpopup", OnQuitConfirmed);
}

void OnEndTurnClick(IntrusivePtr<GUIComponent>, int, int)
{
    OpenConfirmBox("Screen.Game.endturnpopup", OnEndTurnConfirmed);
}

void OnOptionsClick(IntrusivePtr<GUIComponent>, int, int)
{
    ClientScreens::Get().OpenOptions();
}

// The same call the Tab key makes in `ProcessInput`.
void OnNextUnitClick(IntrusivePtr<GUIComponent>, int, int)
{
    (void)BattleGame::Instance().SelectNextOwnUnit(true, false);
}

// Looks the chat root up by name on every click rather than using the screen's cached
// `m_chatRoot`.
void OnCloseChatClick(IntrusivePtr<GUIComponent> sender, int, int)
{
    if (GameScreen* screen = OwningScreen(sender))
    {
        if (const IntrusivePtr<GUIComponent> chat = screen->FindComponent("chatroot"))
            chat->SetVisible(false);
    }
}

// Forwards to the member `OnChatClick`, which opens the chat input or sends its text.
void OnChatClick(IntrusivePtr<GUIComponent> sender, int, int)
{
    if (GameScreen* screen = OwningScreen(sender))
        screen->OnChatClick();
}

// Opens the inventory of whichever unit is selected at click time. The id is passed on with no
// check here.
void OnInventoryClick(IntrusivePtr<GUIComponent>, int, int)
{
    BattleGame& game = BattleGame::Instance();
    game.OpenUnitInventory(game.GetSelectedUnitId());
}

void OnWeaponSlotClick(IntrusivePtr<GUIComponent>, int, int)
{
    (void)BattleGame::Instance().SelectWeaponAttack();
}

void OnSwapWeaponClick(IntrusivePtr<GUIComponent>, int, int)
{
    (void)BattleGame::Instance().RequestSwitchWeapon();
}

// Hovering the swap button shows the second weapon slot, and leaving it (below) hides the slot
// again.
void OnSwapWeaponMouseIn(IntrusivePtr<GUIComponent> sender, int, int)
{
    if (GameScreen* screen = OwningScreen(sender))
        screen->ShowSecondWeaponSlot(true);
}

void OnSwapWeaponMouseOut(IntrusivePtr<GUIComponent> sender, int, int)
{
    if (GameScreen* screen = OwningScreen(sender))
        screen->ShowSecondWeaponSlot(false);
}

/// A keyframe of colour only.
void AddColorKeyframe(Node& node, int64_t time, uint32_t argb)
{
    IntrusivePtr<Keyframe> keyframe = MakeIntrusive<Keyframe>(time);
    keyframe->SetColor(argb);
    node.AddKeyframe(keyframe);
}

// A keyframe of uniform scale only, used for the centre message's pop.
void AddScaleKeyframe(Node& node, int64_t time, float scale)
{
    IntrusivePtr<Keyframe> keyframe = MakeIntrusive<Keyframe>(time);
    keyframe->SetScaleUniform(scale);
    node.AddKeyframe(keyframe);
}

} // namespace

GameScreen::GameScreen()
{
    SetName(kName);
    (void)LoadLayout(kLayoutFile);
    MusicPlayer::Instance().Play(kGameMusic);
    ScreenManager::Instance().GetGameMouse()->SetCursor(0, std::string());
    if (const IntrusivePtr<Timer> gameTimer = Core::Instance().GetGameTimer())
        gameTimer->SetRunning(true);

    SetComponentHandler("quitbutton", GUIEventClick, OnQuitClick);
    SetComponentHandler("optionsbutton", GUIEventClick, OnOptionsClick);
    SetComponentHandler("nextunitbutton", GUIEventClick, OnNextUnitClick);
    SetComponentHandler("closechatbutton", GUIEventClick, OnCloseChatClick);

    // The chat box and chat root exist only if the layout has `chatroot`. The chat starts hidden,
    // and `ToggleChat` or the grave key shows it.
    m_chatRoot = FindComponent("chatroot");
    if (m_chatRoot)
    {
        m_chatBox = MakeIntrusive<TextBox>(m_chatRoot, 600, 166, 0, AlignLeft, 0.0f);
        m_chatBox->SetBackgroundColor(0x00000000u);
        m_chatRoot->SetVisible(false);
    }
    m_chatButton = FindComponent("chatbutton");
    // `::OnChatClick` names the free handler above, not the member of the same name.
    if (m_chatButton)
        m_chatButton->SetHandler(GUIEventClick, ::OnChatClick);
    m_debugLine = FindComponent("debugmsg");

    // The toolbar's own body (item buttons, slots, the action point display) is the toolbar's; the
    // screen binds its buttons and keeps what it shows.
    if (const IntrusivePtr<GUIComponent> hint = FindComponent("weaponslot2hint"); hint && hint->GetSceneNode())
        hint->GetSceneNode()->SetAlpha(0);
    // The chat input box. Its visibility is what `IsChatInputOpen` reports, and Escape hides it.
    m_inputBox = FindComponent("inputbox");
    // `SetOwnTurn` enables this component during other players' turns and disables it during the
    // own turn.
    m_cinema = FindComponent("cinema");
    SetComponentHandler("endbutton", GUIEventClick, OnEndTurnClick);
    SetComponentHandler("inventorybutton", GUIEventClick, OnInventoryClick);
    SetComponentHandler("swapweaponbutton", GUIEventMouseIn, OnSwapWeaponMouseIn);
    SetComponentHandler("swapweaponbutton", GUIEventMouseOut, OnSwapWeaponMouseOut);
    SetComponentHandler("swapweaponbutton", GUIEventClick, OnSwapWeaponClick);
    SetComponentHandler("weaponslot1", GUIEventClick, OnWeaponSlotClick);

    // The player list is built only on a ready screen with a root component. `TickTurnTimer` and
    // `UpdatePlayerList` check it for null.
    if (GetRootComponent() && IsReady())
    {
        m_playerList = MakeIntrusive<TextBox>(GetRootComponent(), 110, 300, 1, AlignRight, 0.0f);
        m_playerList->SetBackgroundColor(0x00FFFFFFu);
        m_playerList->SetPosition(Vector3(340.0f, -150.0f, 0.0f));
    }

    // A plain node added straight to the application's render list, not under the screen's
    // components, so the destructor kills it itself.
    m_floatingChatRoot = MakeIntrusive<Node>();
    m_floatingChatRoot->SetPosition(Vector3(-390.0f, 160.0f, 0.0f), true);
    (void)Application::Instance().AddToRenderList(m_floatingChatRoot, true, true);
}

GameScreen::~GameScreen()
{
    // Frame statistics are logged only if at least one frame was counted.
    if (m_frameTimes.GetCount() > 0)
        *GetLog() << LogLevel::Hint << "Battle frames: " << m_frameTimes.GetCount() << ", median frame time "
                  << m_frameTimes.GetMedianMs() << " ms" << LogEnd();
    // Both nodes live in the render list, not under the screen, so they are emptied and killed
    // here. A null one was never built or was already dropped.
    for (IntrusivePtr<Node>* node : {&m_minimapView, &m_floatingChatRoot})
    {
        if (*node)
        {
            (*node)->RemoveAllChildren();
            (*node)->Kill(true);
        }
    }
}

void GameScreen::ResetInputMemory()
{
    // Resets every field, including the off-screen mouse and the countdown second, so the next
    // step treats all input as new.
    Memory() = InputMemory();
}

// ---- update -------------------------------------------------------------------------------------

void GameScreen::Update()
{
    // The base screen updates first. The three steps that follow share one system-timer reading.
    Screen::Update();
    const uint64_t now = SystemNow();
    m_frameTimes.Add(now);
    RefreshMinimap(now);
    TickTurnTimer(now);
}

void GameScreen::RefreshMinimap(uint64_t now)
{
    // Rebuilds only when more than `kMinimapRefreshMs` has passed since the last rebuild. The time
    // is stored before the build, so a step without a map also waits the full interval.
    if (now <= m_lastMinimapRefresh + kMinimapRefreshMs)
        return;
    m_lastMinimapRefresh = now;
    BattleGame& game = BattleGame::Instance();
    IntrusivePtr<Node> view = game.BuildMinimapView();
    const CellPoint size = game.GetMapSize();
    const int longer = std::max(size.x, size.y);
    // The old view is removed before the new one is checked, so a step without a map leaves no
    // minimap at all.
    if (m_minimapView)
    {
        m_minimapView->RemoveAllChildren();
        m_minimapView->Kill(true);
        m_minimapView = nullptr;
    }
    // Without a map (or a view of it) there is nothing to show, and nothing to divide by.
    if (!view || longer < 1)
        return;
    view->SetPosition(Vector3(kMinimapX, kMinimapY, -1.0f), true);
    view->SetLayer(GetLayer(), true);
    // The view is turned by -45 degrees and scaled so that the longer map side spans
    // `kMinimapSize`; for example, a 64 by 40 map is scaled by `kMinimapSize`/64. `MinimapCellAt`
    // inverts this transform.
    view->SetRotation(std::numbers::pi_v<float> * -0.25f, true);
    view->SetScaleUniform(kMinimapSize / static_cast<float>(longer));
    m_minimapView = view;
    (void)Application::Instance().AddToRenderList(view, true, true);
}

void GameScreen::TickTurnTimer(uint64_t now)
{
    const uint64_t turnPlayer = BattleLink::Instance().GetCurrentTurnPlayer();
    // Does nothing while there is no turn player, while no player-list line belongs to the turn
    // player (`UpdatePlayerList` left the index at -1), or until more than `kTurnTimerTickMs` has
    // passed.
    if (turnPlayer == 0 || m_turnLineIndex < 0 || now <= m_lastTurnTick + kTurnTimerTickMs)
        return;
    // On the first tick nothing is subtracted. Later ticks subtract the real time since the last
    // tick, so 30000 ms left and a tick 1100 ms later leave 28900.
    const uint64_t elapsed = m_lastTurnTick == 0 ? 0 : now - m_lastTurnTick;
    m_lastTurnTick = now;
    const IntrusivePtr<GameParticipantList>& participants = BattleGame::Instance().GetParticipants();
    const IntrusivePtr<GameParticipant> participant = participants ? participants->FindByPlayer(turnPlayer) : nullptr;
    if (!participant)
        return;

    int64_t remaining = static_cast<int64_t>(participant->GetRemainingTurnTime()) - static_cast<int64_t>(elapsed);
    std::string prefix;
    // Overtime is clamped to 0 and marked by a coloured question-mark prefix before the clock.
    if (remaining < 0)
    {
        remaining = 0;
        prefix = "#{!0xFFFF4400}? ";
    }
    participant->SetRemainingTurnTime(static_cast<int32_t>(remaining));
    // For example, 28900 ms gives 28 seconds and the clock "00:28 ", and 125000 ms gives "02:05 ".
    const int seconds = static_cast<int>(remaining / 1000);
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02d:%02d ", seconds / 60, seconds % 60);
    // The line is rewritten each tick from the prefix, the clock and the line stored by
    // `UpdatePlayerList`, so clocks never pile up.
    if (m_playerList && static_cast<size_t>(m_turnLineIndex) < m_playerLines.size())
        m_playerList->SetLine(m_turnLineIndex, prefix + clock + m_playerLines[static_cast<size_t>(m_turnLineIndex)]);

    InputMemory& memory = Memory();
    // The countdown appears only on the own player's turn, once `kCountdownSeconds` or fewer
    // remain, and only when the second has changed since the last digit shown.
    if (seconds <= kCountdownSeconds && seconds != memory.countdownSecond &&
        OwnPlayerData::Instance().IsOwnPlayer(turnPlayer))
    {
        memory.countdownSecond = seconds;
        ShowCountdown(seconds, now);
    }
}

void GameScreen::ShowCountdown(int seconds, uint64_t now)
{
    IntrusivePtr<Node> digit = MakeIntrusive<Node>();
    // If the text node cannot be built, no digit is shown and `m_countdown` keeps its old node.
    if (!BuildTextNode(std::to_string(seconds), digit, 2, 0xFFFF3333u, -1, kShadowColor))
        return;
    digit->SetScaleUniform(3.0f);
    digit->AlignAt(Vector2(0.0f, kCountdownY), 0, 0);
    // The node runs on the system timer because its keyframes are placed at system-timer times
    // counted from `now`.
    digit->SetTimer(Core::Instance().GetSystemTimer(), true, false);
    digit->KillAfter(800);
    digit->SetLayer(kCountdownLayer, true);
    // The digit starts transparent, is fully white from 100 ms to 600 ms and fades out by 800 ms,
    // the moment `KillAfter` ends it.
    digit->SetAlpha(0);
    const int64_t at = static_cast<int64_t>(now);
    AddColorKeyframe(*digit, at + 100, 0xFFFFFFFFu);
    AddColorKeyframe(*digit, at + 600, 0xFFFFFFFFu);
    AddColorKeyframe(*digit, at + 800, 0x00FFFFFFu);
    (void)Application::Instance().AddToRenderList(digit, true, true);
    // Only the latest digit is kept; earlier ones end on their own timers.
    m_countdown = digit;
}

// ---- input --------------------------------------------------------------------------------------

bool GameScreen::HideIfVisible(const IntrusivePtr<GUIComponent>& component)
{
    // Returns whether something was hidden. Null or already hidden components are left alone.
    if (!component || !component->IsVisible())
        return false;
    component->SetVisible(false);
    return true;
}

bool GameScreen::IsChatInputOpen() const
{
    return m_inputBox && m_inputBox->IsVisible();
}

void GameScreen::ClickComponent(const std::string& name)
{
    // Simulates a click, so a shortcut key runs the same handler, including any confirm box, as
    // the button does.
    if (const IntrusivePtr<GUIComponent> component = FindComponent(name))
        component->Click(true);
}

bool GameScreen::IsMouseOverPanel() const
{
    // The dead corner counts as panel even where no component is hit.
    const Vector2 at = m_mousePosition;
    const bool inDeadCorner =
        at.x >= kDeadCornerLeft && at.x < kDeadCornerRight && at.y > kDeadCornerTop && at.y <= kDeadCornerBottom;
    return inDeadCorner || HitTest(static_cast<int>(at.x), static_cast<int>(at.y));
}

CellPoint GameScreen::MinimapCellAt(Vector2 point) const
{
    // Inverts the minimap's rotation and scale around its centre. For example, the centre point
    // gives a and b of 0 and lands on the middle cell, (20, 15) for a 40 by 30 map.
    const CellPoint size = BattleGame::Instance().GetMapSize();
    const float dx = point.x - kMinimapX;
    const float dy = point.y - kMinimapY;
    const float k = static_cast<float>(std::max(size.x, size.y)) * std::numbers::sqrt2_v<float> / kMinimapSize;
    float a = (dx - dy) * 0.5f;
    float b = (dx + dy) * 0.5f;
    // Negative a and b are shifted by one before scaling because `trunc` rounds toward zero.
    if (a < 0.0f)
        a -= 1.0f;
    if (b < 0.0f)
        b -= 1.0f;
    return CellPoint{static_cast<int16_t>(std::trunc(a * k + static_cast<float>(size.x) * 0.5f)),
                     static_cast<int16_t>(std::trunc(b * k + static_cast<float>(size.y) * 0.5f))};
}

void GameScreen::ProcessInput()
{
    Screen::ProcessInput();
    // A screen that is not ready gets only the base step.
    if (!IsReady())
        return;
    // Held for the step: a handler may close the battle and release the screen.
    const IntrusivePtr<GameScreen> self(this);
    InputManager& input = InputManager::Instance();
    KeyboardState& keyboard = *input.GetKeyboard();
    MouseState& mouse = *input.GetMouse();
    BattleGame& game = BattleGame::Instance();
    MapView& view = MapView::Instance();
    InputMemory& memory = Memory();

    // 1. Mouse.
    m_mousePosition = Vector2(static_cast<float>(input.GetMouseX() - 400), static_cast<float>(input.GetMouseY() - 300));
    // Mouse coordinates are centred by subtracting (400, 300). Only travel longer than
    // `kMouseMovedThreshold` since the last step counts as movement.
    const Vector2 travel = m_mousePosition - memory.mouse;
    const bool moved = std::sqrt(travel.x * travel.x + travel.y * travel.y) > kMouseMovedThreshold;
    memory.mouse = m_mousePosition;
    const bool left = mouse.IsLeftButtonDown();
    const bool right = mouse.IsRightButtonDown();
    // Clicks act on release: the button was down on the last step and is up now.
    const bool leftReleased = memory.left && !left;
    const bool rightReleased = memory.right && !right;
    memory.left = left;
    memory.right = right;

    // 2. Keys.
    const int key = keyboard.GetKey();
    const int modifier = keyboard.GetModifier();
    const int lastKey = memory.key;
    // A key counts as pressed only on the step its code first appears, so holding it does not
    // repeat the action.
    const auto pressed = [key, lastKey](int code) { return key == code && lastKey != code; };
    // Any change of modifier while control is or was held refreshes the cursor.
    const bool controlPressed = IsControl(modifier) && memory.modifier != modifier;
    const bool controlReleased = IsControl(memory.modifier) && modifier != memory.modifier;
    // The grave key acts on release, not on press.
    const bool graveReleased = memory.key == kKeyGrave && key != kKeyGrave;
    memory.key = key;
    memory.modifier = modifier;

    // 3. The hovered map cell.
    const CellPoint cell = view.ScreenToCell(m_mousePosition, true);
    const bool cellChanged = !(cell == memory.cell);
    memory.cell = cell;

    // 4. The minimap.
    if (moved)
        m_minimapCell = MinimapCellAt(m_mousePosition);
    const CellPoint size = game.GetMapSize();
    // The bounds are strict, so cells on row or column 0 do not count as over the minimap.
    const bool overMinimap =
        0 < m_minimapCell.x && m_minimapCell.x < size.x && 0 < m_minimapCell.y && m_minimapCell.y < size.y;

    // 5. Scrolling.
    Vector2 scroll(0.0f, 0.0f);
    // Sampled before any key is handled. The shortcut block checks the box again, so a chat box
    // opened or closed by Return in this step still blocks E, I, Q and 1 to 3.
    const bool chatInputOpen = IsChatInputOpen();
    const bool arrowHeld = keyboard.IsKeyDown(kKeyLeft) || keyboard.IsKeyDown(kKeyRight) ||
                           keyboard.IsKeyDown(kKeyUp) || keyboard.IsKeyDown(kKeyDown);
    const Vector2 at = m_mousePosition;
    // The order of priority is the arrow keys, then the minimap, then edge scrolling. Holding the
    // left button over the minimap jumps the camera to the hovered cell, and edge scrolling needs
    // the mouse past `kEdgeX` or `kEdgeY` and over no component.
    if (!chatInputOpen && arrowHeld)
    {
        scroll.x = keyboard.IsKeyDown(kKeyLeft) ? -kArrowScroll : (keyboard.IsKeyDown(kKeyRight) ? kArrowScroll : 0.0f);
        scroll.y = keyboard.IsKeyDown(kKeyUp) ? -kArrowScroll : (keyboard.IsKeyDown(kKeyDown) ? kArrowScroll : 0.0f);
    }
    else if (overMinimap)
    {
        if (left)
            (void)view.ScrollTo(view.CellToScreen(m_minimapCell, false) * -1.0f);
    }
    else if ((at.x < -kEdgeX || at.x > kEdgeX || at.y < -kEdgeY || at.y > kEdgeY) &&
             !HitTest(static_cast<int>(at.x), static_cast<int>(at.y)))
    {
        // The edge scroll grows with how far the mouse is past the edge; for example, at.x of
        // `kEdgeX` + 30 gives scroll.x of 30.
        scroll.x = at.x < -kEdgeX ? at.x + kEdgeX : (at.x > kEdgeX ? at.x - kEdgeX : 0.0f);
        scroll.y = at.y < -kEdgeY ? at.y + kEdgeY : (at.y > kEdgeY ? at.y - kEdgeY : 0.0f);
    }
    // Scrolls no longer than `kScrollDeadLength` are ignored. Otherwise the camera moves by minus
    // the scroll times `kScrollFactor`.
    if (std::sqrt(scroll.x * scroll.x + scroll.y * scroll.y) > kScrollDeadLength)
        (void)view.ScrollTo(view.GetCameraPosition() - scroll * kScrollFactor);

    // 6.-8. Cursor, hover and clicks.
    if (controlPressed || controlReleased)
        game.UpdateCursor();
    // Over a panel or the minimap the cursor cell is set to (-1, -1), and map clicks are dropped.
    const bool overPanel = overMinimap || IsMouseOverPanel();
    if (cellChanged || moved)
        (void)game.SetCursorCell(overPanel ? CellPoint{-1, -1} : cell, false);
    // Reports whether the left button made the click; when both buttons are released in one step,
    // the click counts as left.
    if ((leftReleased || rightReleased) && !overPanel)
        game.OnMapClick(cell, leftReleased);

    // 9.-12. Keys.
    if (pressed(kKeyEscape))
    {
        (void)HideIfVisible(m_inputBox);
        (void)HideIfVisible(m_chatRoot);
    }
    if (pressed(kKeyTab))
        (void)game.SelectNextOwnUnit(true, false);
    // Return sends or closes the chat input when it is open and opens it otherwise.
    if (pressed(kKeyReturn))
        OnChatClick();
    if (!IsChatInputOpen() && !chatInputOpen)
    {
        if (pressed(kKeyE))
            ClickComponent("endbutton");
        if (graveReleased)
            ToggleChat();
        if (pressed(kKeyI))
            ClickComponent("inventorybutton");
        if (pressed(kKeyQ))
            ClickComponent("swapweaponbutton");
        // Keys 1 to 3 select squad units 0 to 2 by id, where such a unit exists.
        for (int code = kKey1; code <= kKey3; ++code)
        {
            if (!pressed(code))
                continue;
            if (const IntrusivePtr<Unit> unit = OwnPlayerData::Instance().GetSquadUnit(code - kKey1))
                (void)game.SelectUnit(unit->GetId());
        }
    }

    // 13. The debug line names the hovered cell.
    if (cellChanged && m_debugLine)
        m_debugLine->SetCaption(std::to_string(cell.x) + " : " + std::to_string(cell.y));
}

// ---- chat ---------------------------------------------------------------------------------------

void GameScreen::OnChatClick()
{
    if (!m_inputBox)
        return;
    // Control is read at click time. Opening with control sets friend mode (`m_sayToAll` 0), and a
    // friend-mode box or control held while sending replaces the parsed receiver with '$'.
    const bool control = IsControl(InputManager::Instance().GetKeyboard()->GetModifier());
    const IntrusivePtr<GUIComponent> edit = m_inputBox->FindChild("editbox");
    if (m_inputBox->IsVisible())
    {
        std::string receiver;
        std::string text;
        ParseChatInput(edit ? edit->GetCaption() : std::string(), receiver, text);
        // One character, not a literal assigned: GCC 12 at -O3 reports a false overlap for the latter.
        if (m_sayToAll == 0 || control)
            receiver.assign(1, '$');
        // Empty text just closes the box. Other text closes it only if `SendChatMessage` succeeds,
        // so unsent text stays for another try.
        if (text.empty())
            m_inputBox->SetVisible(false);
        else if (SendChatMessage(receiver, text))
            m_inputBox->SetVisible(false);
        return;
    }
    // On opening, the mode sets the caption colour and prompt, and then the edit field is cleared
    // and focused.
    m_sayToAll = control ? 0 : 1;
    m_inputBox->SetCaptionColor(m_sayToAll != 0 ? 0xFFFFFFFFu : 0xFFFFFF00u, false);
    m_inputBox->SetCaption(
        LanguageManager::Instance().GetText(m_sayToAll != 0 ? "Screen.Game.saytoall" : "Screen.Game.saytofriend"));
    m_inputBox->SetVisible(true);
    if (edit)
    {
        edit->SetCaption(std::string());
        edit->Focus();
    }
}

void GameScreen::AddChatLine(const std::string& text)
{
    // Every non-empty line goes into the chat box. The floating copy appears only while the chat
    // panel is hidden.
    if (text.empty())
        return;
    if (m_chatBox)
        m_chatBox->AddLine(text);
    if ((m_chatRoot && m_chatRoot->IsVisible()) || !m_floatingChatRoot)
        return;
    IntrusivePtr<Node> line = MakeIntrusive<Node>();
    // The line is built with a markup prefix ahead of the text. A failed build leaves only the
    // chat-box copy.
    if (!BuildTextNode("#[!0x66000000]" + text, line, 0, kChatLineColor, -1, kShadowColor))
        return;
    // Each line sits one `kFloatingChatStep` further than the last inside the root, and the root
    // then moves back by one step. The newest line therefore always lands in the same place while
    // older lines shift by a step.
    line->SetPosition(Vector3(0.0f, kFloatingChatStep * static_cast<float>(m_floatingLineCount), 0.0f), true);
    // Keyframe times are read from the line's own timer.
    const int64_t now = line->GetTimerTime();
    line->KillAfter(kFloatingLineLife);
    AddColorKeyframe(*line, now + kFloatingLineFade, 0xFFFFFFFFu);
    AddColorKeyframe(*line, now + kFloatingLineLife, 0x00FFFFFFu);
    m_floatingChatRoot->AddChild(line);
    m_floatingChatRoot->SetLayer(kFloatingChatLayer, true);
    const Vector3& at = m_floatingChatRoot->GetPosition();
    m_floatingChatRoot->SetPosition(Vector3(at.x, at.y - kFloatingChatStep, at.z), true);
    ++m_floatingLineCount;
}

void GameScreen::ToggleChat()
{
    // Showing or hiding the panel also drops the floating lines, whose text the chat box already
    // holds.
    if (m_chatRoot)
        m_chatRoot->SetVisible(!m_chatRoot->IsVisible());
    if (m_floatingChatRoot)
        m_floatingChatRoot->RemoveAllChildren();
}

// ---- players ------------------------------------------------------------------------------------

void GameScreen::UpdatePlayerList()
{
    // Rebuilds from scratch. The turn line index stays -1 unless some participant's player id
    // equals the turn player, and -1 stops `TickTurnTimer`.
    m_turnLineIndex = -1;
    m_playerLines.clear();
    const uint64_t turnPlayer = BattleLink::Instance().GetCurrentTurnPlayer();
    const OwnPlayerData& own = OwnPlayerData::Instance();
    const bool ownTurn = turnPlayer != 0 && own.IsOwnPlayer(turnPlayer);
    const uint8_t ownTeam = BattleGame::Instance().GetOwnSide();
    if (const IntrusivePtr<GameParticipantList>& participants = BattleGame::Instance().GetParticipants())
    {
        for (const IntrusivePtr<GameParticipant>& participant : participants->GetParticipants())
        {
            if (!participant)
                continue;
            const IntrusivePtr<PlayerInfo>& player = participant->GetPlayer();
            const uint64_t playerId = player ? player->GetId() : 0;
            if (playerId == turnPlayer)
                m_turnLineIndex = static_cast<int>(m_playerLines.size());
            char color[24];
            // Each line is the participant's slot colour, then the own or friend markup, then the
            // name. A disconnected participant is prefixed with "(disconnected) ".
            std::snprintf(color, sizeof color, "#{!0x%X}", GetSlotColor(participant->GetByteL()));
            const std::string name = color + (player ? player->GetName() : std::string());
            std::string line = name;
            if (playerId != 0 && own.IsOwnPlayer(playerId))
                line = "#{ownunit}" + name;
            else if (participant->GetTeam() == ownTeam)
                line = "#{friendunit}" + name;
            if (participant->GetConnectionState() == GameParticipant::kDisconnected)
                line = "(disconnected) " + line;
            m_playerLines.push_back(line);
        }
    }
    if (!m_playerList)
        return;
    m_playerList->Clear();
    for (const std::string& line : m_playerLines)
        m_playerList->AddLine(line);
    // The turn line is highlighted only during the own turn.
    m_playerList->SetSelectedLine(ownTurn ? m_turnLineIndex : -1);
}

void GameScreen::SetOwnTurn(bool ownTurn)
{
    // The cinema component is enabled while another player moves and disabled during the own turn.
    if (m_cinema)
        m_cinema->SetEnabled(!ownTurn);
}

// ---- centre message -----------------------------------------------------------------------------

IntrusivePtr<Node> ShowCenterMessage(const std::string& text, int delay)
{
    // Returns null for empty text or a failed build. Otherwise it returns the root, already in the
    // render list.
    if (text.empty())
        return nullptr;
    IntrusivePtr<Node> root = MakeIntrusive<Node>();
    root->SetTimer(Core::Instance().GetSystemTimer(), true, false);
    const int64_t now = root->GetTimerTime();
    IntrusivePtr<Node> label = MakeIntrusive<Node>();
    if (!BuildTextNode(text, label, 2, 0xFFFFFFFFu, -1, kShadowColor))
        return nullptr;
    Vector2 min;
    Vector2 max;
    label->GetBounds(min, max);
    label->AlignAt(Vector2(0.0f, 0.0f), 0, -1);
    root->AddChild(label);

    // The box is 20 larger than the label's bounds in each dimension, anchored at (10, 10) and
    // placed at the bounds' minimum, slightly behind the text at z 0.01. For example, a 200 by 30
    // label gets a 220 by 50 box.
    IntrusivePtr<Node> backing = CreateColoredBoxNode(max.x - min.x + 20.0f, max.y - min.y + 20.0f, 0xAA000000u);
    SpriteInfo info = backing->GetSpriteInfo();
    info.anchorX = 10.0f;
    info.anchorY = 10.0f;
    backing->ApplySpriteInfo(info);
    backing->SetPosition(Vector3(min.x, min.y, 0.01f), true);
    label->AddChild(backing);

    root->SetLayer(kCenterMessageLayer, true);
    root->SetPosition(Vector3(0.0f, 0.0f, 0.0f), true);
    // The message lives `delay` + 3000 ms. It stays at scale 0 until the start, grows to full size
    // in 300 ms, holds until 2700 ms and shrinks away by 3000 ms, so a delay of 500 shows it from
    // 500 to 3500 ms.
    root->KillAfter(static_cast<int64_t>(delay) + 3000);
    root->SetScaleUniform(0.0f);
    const int64_t start = now + delay;
    AddScaleKeyframe(*root, start, 0.0f);
    AddScaleKeyframe(*root, start + 300, 1.0f);
    AddScaleKeyframe(*root, start + 2700, 1.0f);
    AddScaleKeyframe(*root, start + 3000, 0.0f);
    (void)Application::Instance().AddToRenderList(root, true, true);
    return root;
}
