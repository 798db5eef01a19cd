/*
 * Draws and drives the pre-game room: the screen keeps a PreGameRoomState and repaints its
 * components from it. Server records enter through UpdateGameInfo, which hands them to the state
 * and then redraws. The creator's clicks go to the state, and Send passes the resulting
 * SlotRequest to the request senders before repainting. A picked-up player is drawn as a separate
 * node that follows the mouse in UpdateLayout. Each Update also sends a due settings update and
 * shows the next chat line, and the screen is opened through PreGameScreenOpener.
 */
#include "game/screens/PreGameScreen.h"

#include "engine/core/Core.h"
#include "engine/core/TextFormat.h"
#include "engine/presentation/gui/GUIEventReaction.h"
#include "engine/presentation/gui/TextBox.h"
#include "engine/presentation/input/InputManager.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/client/ChatInput.h"
#include "game/client/GameClient.h"
#include "game/client/MainScreenSwitch.h"
#include "game/client/OwnPlayerData.h"
#include "game/client/RequestSenders.h"
#include "game/client/UserConfig.h"
#include "game/model/world/PlayerDisplayName.h"
#include "game/model/world/PlayerInfo.h"
#include "game/screens/ChatFeed.h"

#include <memory>
#include <string>

namespace {

/// Where the second panel stands: right under the first in a one-list game, below its own title
/// in a team game.
const Vector3 kTeamPanelPosition(-380.0f, 40.0f, 0.0f);
const Vector3 kOneListPanelPosition(-380.0f, 10.0f, 0.0f);

// Width passed to ShowNextChatMessage for each chat line.
constexpr float kChatLineWidth = 460.0f;
// Name width passed to GetPlayerDisplayName for slot captions and the picked-up picture.
constexpr int kNameWidth = 170;
// Vertical step between rows inside a panel: a slot's row is slot % kSlotsPerPanel times this
// height.
constexpr float kSlotRowHeight = 32.0f;

// Caption colours for ready names, not-ready names, a picked-up player's name left in its slot,
// and the text shadow.
constexpr uint32_t kReadyColor = 0xFFFFFF00u;
constexpr uint32_t kNotReadyColor = 0xFFFF1100u;
constexpr uint32_t kPickedColor = 0xFF555555u;
constexpr uint32_t kShadowColor = 0xFF000000u;

// Slot pictures by state: the plain ones show while the mouse is away, the -hl ones under the
// mouse, for the creator only.
constexpr const char* kNormalSlotPicture = "/gui/component/playerslot.xml";
constexpr const char* kEmptySlotPicture = "/gui/component/playerslot-empty.xml";
constexpr const char* kClosedSlotPicture = "/gui/component/playerslot-closed.xml";
constexpr const char* kHighlightSlotPicture = "/gui/component/playerslot-highlight.xml";
constexpr const char* kClosedHighlightSlotPicture = "/gui/component/playerslot-closed-hl.xml";
constexpr const char* kEmptyHighlightSlotPicture = "/gui/component/playerslot-empty-hl.xml";
constexpr const char* kSmallButtonPicture = "/gui/component/btn-small-create.xml";
constexpr const char* kSmallButtonInPicture = "/gui/component/btn-small-mousein.xml";
constexpr const char* kSmallButtonOutPicture = "/gui/component/btn-small-mouseout.xml";
// Sounds for a player entering, a right click, a pick-up, a put-down and a ban.
constexpr const char* kEnterSound = "/sound/enter_combat.ogg";
constexpr const char* kClickSound = "/sound/mouseclick.ogg";
constexpr const char* kPickSound = "/sound/stuffget.ogg";
constexpr const char* kPutSound = "/sound/stuffput.ogg";
constexpr const char* kBanSound = "/sound/stuffdropped.ogg";

/// The slot's hit rectangle and pictures lie right of its position, where its left-aligned name
/// begins; the picked-up picture is centred on the mouse by the same amount.
constexpr int kSlotCenterOffset = 85;
constexpr float kSlotWidth = 180.0f;
// The kick button is placed inside its slot; the info button sits on the panel at the slot's row,
// so its depth adds the slot's depth to the button's.
constexpr float kKickButtonX = 221.0f;
constexpr float kInfoButtonX = 191.0f;
constexpr float kSlotButtonDepth = -1.1f;
constexpr float kSlotDepth = -10.1f;
constexpr uint32_t kPickedNameColor = 0xFFFFFFFFu;

// Cursor ids passed to SetCursor: the hand marks slots the creator can act on.
constexpr int kArrowCursor = 0;
constexpr int kHandCursor = 1;

[[nodiscard]] std::string Text(const std::string& key)
{
    return LanguageManager::Instance().GetText(key);
}

[[nodiscard]] uint64_t Now()
{
    // The clock handed to the room state, whose update delay counts in milliseconds.
    return Core::Instance().GetSystemTimer()->GetTime();
}

[[nodiscard]] std::string LocalPlayerName()
{
    const IntrusivePtr<PlayerInfo>& own = OwnPlayerData::Instance().GetOwnPlayerInfo();
    // Empty when no own player info is held.
    return own ? own->GetName() : std::string();
}

/// A reaction that only swaps the component's picture; null when the node file cannot be read.
[[nodiscard]] IntrusivePtr<GUIEventReaction> PictureReaction(const char* path)
{
    IntrusivePtr<Node> node = NodeManager::Instance().CreateNode(path);
    return node ? MakeIntrusive<GUIEventReaction>(nullptr, nullptr, node) : nullptr;
}

/// A small square button of a slot, swapping its picture as the mouse comes and goes.
[[nodiscard]] IntrusivePtr<GUIComponent> MakeSlotButton(const IntrusivePtr<GUIComponent>& parent, int slot,
                                                      const char* caption, const std::string& hint)
{
    IntrusivePtr<GUIComponent> button =
        MakeIntrusive<GUIComponent>(parent, NodeManager::Instance().CreateNode(kSmallButtonPicture), GUIButton);
    button->SetWidth(28);
    button->SetHeight(28);
    button->SetCaption(caption);
    button->SetHint(hint);
    button->SetUserData(slot);
    // Hidden until RefreshSlots shows it; the slot index rides in the user data for the click
    // handler.
    button->SetVisible(false);
    button->SetEventReaction(GUIEventMouseIn, PictureReaction(kSmallButtonInPicture));
    button->SetEventReaction(GUIEventMouseOut, PictureReaction(kSmallButtonOutPicture));
    return button;
}

} // namespace

PreGameScreen::PreGameScreen(const GameInfo& game, const PreGameSlots& slots)
{
    if (!LoadLayout(kLayoutFile))
        return;
    // Adapts a plain function to a click handler and passes the sender on, so the time buttons can
    // read their tag.
    const auto bind = [this](const char* name, void (*handler)(PreGameScreen&, const GUIComponent&)) {
        SetComponentHandler(name, GUIEventClick, [this, handler](IntrusivePtr<GUIComponent> sender, int, int) {
            handler(*this, *sender);
        });
    };
    bind("saybutton", [](PreGameScreen& room, const GUIComponent&) { room.OnSayClick(); });
    bind("readybutton", [](PreGameScreen& room, const GUIComponent&) { room.OnPreGameReadyClick(); });
    bind("startbutton", [](PreGameScreen& room, const GUIComponent&) { room.OnPreGameStartClick(); });
    bind("quitbutton", [](PreGameScreen&, const GUIComponent&) { (void)SendLeaveGame(); });
    // Both type arrows toggle, since there are only two types.
    bind("prevtypebtn", [](PreGameScreen& room, const GUIComponent&) { room.OnTypeClick(); });
    bind("nexttypebtn", [](PreGameScreen& room, const GUIComponent&) { room.OnTypeClick(); });
    // The time buttons' user data gives the direction: a positive tag raises.
    bind("prevtimebtn", [](PreGameScreen& room, const GUIComponent& sender) { room.OnTimeClick(sender.GetUserData()); });
    bind("nexttimebtn", [](PreGameScreen& room, const GUIComponent& sender) { room.OnTimeClick(sender.GetUserData()); });

    for (size_t panel = 0; panel < 2; ++panel)
    {
        // Either panel may be absent from the layout; BuildSlots then skips the slots that belong
        // to it.
        m_slotPanels[panel] = Find(("slotpanel" + std::to_string(panel + 1)).c_str());
        m_slotTitles[panel] = Find(("slottitle" + std::to_string(panel + 1)).c_str());
    }
    // Needs the panels found above, and must come before UpdateGameInfo, whose refresh fills the
    // slot components it creates.
    BuildSlots();
    m_gameTypeText = Find("gametypemsg");
    m_turnTimeText = Find("turntimemsg");
    m_inputBox = Find("inputbox");
    m_readyButton = Find("readybutton");
    m_startButton = Find("startbutton");
    m_statusText = Find("notreadymsg");
    m_banButton = Find("banbutton");
    SetComponentHandler("banbutton", GUIEventClick, [this](IntrusivePtr<GUIComponent>, int, int) { OnBanClick(); });
    if (const IntrusivePtr<GUIComponent> root = Find("chatroot"))
    {
        // The chat box exists only when the layout has chatroot.
        m_chatBox = MakeIntrusive<TextBox>(root, 470, 255, 0, 1, 0.0f);
        m_chatBox->SetPosition(Vector3(-5.0f, 0.0f, 0.0f));
        m_chatBox->AddLine("Welcome to game!");
        m_chatBox->SetBackgroundColor(0);
    }
    // The opening records take the same path as every later record.
    UpdateGameInfo(game, slots);
}

IntrusivePtr<GUIComponent> PreGameScreen::Find(const char* name) const
{
    return FindComponent(name);
}

void PreGameScreen::BuildSlots()
{
    NodeManager& nodes = NodeManager::Instance();
    for (int slot = 0; slot < PreGameSlots::kSlotCount; ++slot)
    {
        // Slots below kSlotsPerPanel go on the first panel, the rest on the second.
        const IntrusivePtr<GUIComponent>& panel = m_slotPanels[slot < kSlotsPerPanel ? 0 : 1];
        if (!panel)
            continue;
        const size_t index = static_cast<size_t>(slot);
        const float rowY = kSlotRowHeight * static_cast<float>(slot % kSlotsPerPanel);
        IntrusivePtr<GUIComponent> component =
            MakeIntrusive<GUIComponent>(panel, nodes.CreateNode(kEmptySlotPicture), GUIButton);
        component->SetPosition(0.0f, rowY, kSlotDepth);
        component->SetWidth(static_cast<int>(kSlotWidth));
        component->SetHeight(22);
        component->SetCenterOffset({kSlotCenterOffset, 0});
        component->SetHorizontalAlign(AlignLeft);
        component->SetFont(1);
        component->SetCaptionColor(kReadyColor, false);
        component->SetCaptionColors(-1, kShadowColor, false);
        // The press, release and right-click handlers read the slot index back from the user data.
        component->SetUserData(slot);
        // Press and release both reach the state, so a drag from one slot to another picks the
        // player up on the press and places him on the release.
        component->SetHandler(GUIEventMouseLeftPressed, [this](IntrusivePtr<GUIComponent> sender, int, int) {
            HandleSlotPress(sender->GetUserData());
        });
        component->SetHandler(GUIEventMouseLeftReleased, [this](IntrusivePtr<GUIComponent> sender, int, int) {
            OnSlotReleased(sender->GetUserData());
        });
        component->SetHandler(GUIEventRightClick, [this](IntrusivePtr<GUIComponent> sender, int, int) {
            OnSlotRightClick(sender->GetUserData());
        });
        m_slotComponents[index] = component;

        // A child of the slot, so it moves with it; its click kicks without a ban.
        IntrusivePtr<GUIComponent> kick = MakeSlotButton(component, slot, "#{btn_cancel}", Text("Screen.PreGame.kick"));
        kick->SetPosition(kKickButtonX, 0.0f, kSlotButtonDepth);
        kick->SetHandler(GUIEventClick, [this](IntrusivePtr<GUIComponent> sender, int, int) {
            KickPlayer(sender->GetUserData(), false);
        });
        m_kickButtons[index] = kick;

        // On the panel, not on the slot: a player who is not the creator has his slots disabled
        // and still asks about the others.
        IntrusivePtr<GUIComponent> info = MakeSlotButton(panel, slot, "#{btn_info}", Text("playerinfo"));
        info->SetPosition(kInfoButtonX, rowY, kSlotDepth + kSlotButtonDepth);
        info->SetHandler(GUIEventClick, [this](IntrusivePtr<GUIComponent> sender, int, int) {
            OnInfoClick(sender->GetUserData());
        });
        m_infoButtons[index] = info;
    }
}

void PreGameScreen::UpdateGameInfo(const GameInfo& game, const PreGameSlots& slots)
{
    // The state may end the pick-up when the slot's player changed; the floating picture is then
    // removed as well.
    const int pickedBefore = m_state.GetPickedSlot();
    m_state.SetRecords(game, slots, LocalPlayerName());
    if (pickedBefore >= 0 && m_state.GetPickedSlot() < 0)
        SetPickedSlot(-1);
    const GameInfo& shown = m_state.GetGame();
    const bool creator = m_state.IsCreator();
    const bool oneList = m_state.IsOneList();
    if (m_gameTypeText)
        m_gameTypeText->SetCaption(GetGameTypeName(shown.gameType));
    if (m_turnTimeText)
        m_turnTimeText->SetCaption(std::to_string(shown.turnTime / 1000));
    if (m_startButton)
        m_startButton->SetVisible(creator);
    if (m_readyButton)
        m_readyButton->SetVisible(!creator);
    if (m_slotTitles[0])
        m_slotTitles[0]->SetCaption(Text(oneList ? "Screen.PreGame.players" : "Screen.PreGame.command1"));
    if (m_slotTitles[1])
        m_slotTitles[1]->SetVisible(!oneList);
    if (m_slotPanels[1])
        m_slotPanels[1]->SetPositionV(oneList ? kOneListPanelPosition : kTeamPanelPosition);
    for (const char* name : {"prevtypebtn", "nexttypebtn", "prevtimebtn", "nexttimebtn"})
        if (const IntrusivePtr<GUIComponent> button = Find(name))
            button->SetVisible(creator);
    // At a limit the matching step button is disabled: down at kMinTurnTime, up at kMaxTurnTime.
    if (const IntrusivePtr<GUIComponent> button = Find("prevtimebtn"))
        button->SetEnabled(shown.turnTime > GameInfo::kMinTurnTime);
    if (const IntrusivePtr<GUIComponent> button = Find("nexttimebtn"))
        button->SetEnabled(shown.turnTime < GameInfo::kMaxTurnTime);
    RefreshSlots();
}

void PreGameScreen::RefreshSlots()
{
    const PreGameSlots& slots = m_state.GetSlots();
    const PreGameRoomState::Counts counts = m_state.Count();
    // The enter sound plays only when the player count grows, not when players leave.
    if (counts.players > m_previousPlayerCount)
        (void)SoundManager::Instance().Play(kEnterSound);
    m_previousPlayerCount = counts.players;

    const std::string localName = LocalPlayerName();
    const bool creator = m_state.IsCreator();
    const int creatorSlot = m_state.FindCreatorSlot();
    for (int slot = 0; slot < PreGameSlots::kSlotCount; ++slot)
    {
        const IntrusivePtr<GUIComponent>& component = m_slotComponents[static_cast<size_t>(slot)];
        const size_t index = static_cast<size_t>(slot);
        const bool ready = slots.slotBytes[index] != 0;
        const bool occupied = m_state.IsOccupied(slot);
        // The local player's ready mark, read from his slot, sets the ready button's caption and
        // what OnPreGameReadyClick sends.
        if (occupied && slots.players[index]->GetName() == localName)
            m_ownReady = ready;
        if (!component)
            continue;
        component->SetHint("");
        // Only the creator's slots take clicks; everyone else sees them disabled.
        component->SetEnabled(creator);
        component->SetCursor(creator ? kHandCursor : kArrowCursor);
        ShowSlotPictures(*component, slot);
        if (occupied)
        {
            // In one list PressSlot never picks up the creator's own slot, so it shows no hand.
            if (creator && m_state.IsOneList() && slot == creatorSlot)
                component->SetCursor(kArrowCursor);
            else if (creator)
                component->SetHint(Text("Screen.PreGame.clicktorelocate"));
            const bool picked = slot == m_state.GetPickedSlot();
            // A picked-up player's name stays in his slot in kPickedColor, without the shadow
            // colours, while the floating picture carries it.
            component->SetCaptionColors(picked ? 0 : -1, kShadowColor, false);
            component->SetCaptionColor(picked ? kPickedColor : (ready ? kReadyColor : kNotReadyColor), false);
            component->SetCaption(GetPlayerDisplayName(*slots.players[index], 1, kNameWidth, false));
            continue;
        }
        const bool closed = slots.GetSlotState(slot) == -1;
        component->SetCaption(closed ? Text("Screen.PreGame.slotclosed") : std::string());
        // The open and close hints show only while nothing is picked up, since a press then places
        // the player instead.
        if (creator && m_state.GetPickedSlot() < 0)
            component->SetHint(Text(closed ? "Screen.PreGame.clicktoopen" : "Screen.PreGame.clicktoclose"));
    }

    for (int slot = 0; slot < PreGameSlots::kSlotCount; ++slot)
    {
        const bool occupied = m_state.IsOccupied(slot);
        if (const IntrusivePtr<GUIComponent>& kick = m_kickButtons[static_cast<size_t>(slot)])
            kick->SetVisible(creator && occupied && slot != creatorSlot);
        if (const IntrusivePtr<GUIComponent>& info = m_infoButtons[static_cast<size_t>(slot)])
            info->SetVisible(occupied);
    }
    if (m_banButton)
    {
        const int picked = m_state.GetPickedSlot();
        // Ban works only on a picked-up player other than the creator; the button is hidden while
        // the creator's own slot is the picked one.
        const bool banAllowed = picked >= 0 && m_state.IsOccupied(picked) && picked != creatorSlot;
        m_banButton->SetVisible(creator && picked != creatorSlot);
        m_banButton->SetEnabled(banAllowed);
        m_banButton->SetHint(banAllowed ? std::string() : Text("Screen.PreGame.banplayer"));
        if (const IntrusivePtr<GUIComponent> hint = m_banButton->FindChild("hint"))
            hint->SetVisible(banAllowed);
    }

    if (creator)
    {
        if (m_startButton)
        {
            // canStart gates the start button, and OnPreGameStartClick relies on that.
            m_startButton->SetEnabled(counts.canStart);
            if (const IntrusivePtr<GUIComponent> hint = m_startButton->FindChild("starthint"))
                hint->SetVisible(counts.canStart);
        }
    }
    else if (m_readyButton)
    {
        // Re-enabled on every refresh, so a button locked by a ready click comes back with the
        // next server record.
        m_readyButton->SetEnabled(true);
        // The button names what it will do.
        m_readyButton->SetCaption(Text(m_ownReady ? "Screen.PreGame.notready" : "Screen.PreGame.ready"));
        if (const IntrusivePtr<GUIComponent> hint = m_readyButton->FindChild("readyhint"))
            hint->SetVisible(!m_ownReady);
    }
    if (m_statusText)
    {
        // The not-ready count comes first, then the wait for players, else the text is empty.
        if (counts.notReady > 0)
            m_statusText->SetCaption(FormatText(Text("Screen.PreGame.countnotready"), {counts.notReady}));
        else if (counts.tooFewPlayers)
            m_statusText->SetCaption(Text("Screen.PreGame.waitforplayer"));
        else
            m_statusText->SetCaption("");
    }
}

void PreGameScreen::ShowSlotPictures(GUIComponent& component, int slot)
{
    const bool creator = m_state.IsCreator();
    const char* away = kEmptySlotPicture;
    const char* under = nullptr;
    // An occupied slot shows the normal picture and lights up; an unoccupied one shows empty or
    // closed and lights up in its matching highlight.
    if (m_state.IsOccupied(slot))
    {
        away = kNormalSlotPicture;
        under = kHighlightSlotPicture;
    }
    else
    {
        const bool closed = m_state.GetSlots().GetSlotState(slot) == -1;
        if (closed)
            away = kClosedSlotPicture;
        // In one list a picked-up player is placed by order alone: no slot lights up for him.
        if (!(m_state.IsOneList() && m_state.GetPickedSlot() >= 0))
            under = closed ? kClosedHighlightSlotPicture : kEmptyHighlightSlotPicture;
    }
    // Every viewer sees the creator's pictures, so a slot never keeps the picture of the state it
    // had before; only the creator's slots light up under the mouse.
    component.SetEventReaction(GUIEventMouseIn, creator && under ? PictureReaction(under) : nullptr);
    // Applying the mouse-out reaction at once puts the away picture up now rather than at the next
    // mouse exit.
    component.SetEventReaction(GUIEventMouseOut, PictureReaction(away));
    (void)component.ApplyEventReactionByName(GetGUIEventName(GUIEventMouseOut));
}

void PreGameScreen::SetPickedSlot(int slot)
{
    // The put sound plays only when an existing picture goes and nothing new is picked; switching
    // straight to another slot removes the old picture silently.
    if (m_pickedPicture)
    {
        if (slot < 0)
            (void)SoundManager::Instance().Play(kPutSound);
        m_pickedPicture->Kill(true);
        m_pickedPicture = nullptr;
    }
    // A slot without a player gets no picture, but the slots still refresh below.
    if (slot >= 0 && m_state.IsOccupied(slot))
    {
        IntrusivePtr<Node> holder = MakeIntrusive<Node>();
        if (IntrusivePtr<Node> picture = NodeManager::Instance().CreateNode(kNormalSlotPicture))
        {
            // Shifted left by the slot's centre offset, so it sits on the mouse the way a slot
            // sits on its name.
            picture->SetPosition(Vector3(-static_cast<float>(kSlotCenterOffset), 0.0f, 0.0f), true);
            if (const IntrusivePtr<Font> font = LanguageManager::Instance().GetFont(1))
            {
                IntrusivePtr<Node> name = MakeIntrusive<Node>();
                const OnlinePlayer& player = *m_state.GetSlots().players[static_cast<size_t>(slot)];
                font->BuildText(GetPlayerDisplayName(player, 1, kNameWidth, false), name, kPickedNameColor, -1,
                                kShadowColor, true);
                name->SetPosition(Vector3(0.0f, -9.0f, -1.0f), true);
                picture->AddChild(name);
            }
            holder->AddChild(picture);
        }
        // One layer above the screen, so it draws over the slots.
        holder->SetLayer(GetLayer() + 1, true);
        // Starts at the last mouse position; UpdateLayout moves it from then on.
        holder->SetPosition(Vector3(m_mousePosition.x, m_mousePosition.y, 0.0f), true);
        (void)Application::Instance().AddToRenderList(holder, true, true);
        m_pickedPicture = holder;
        (void)SoundManager::Instance().Play(kPickSound);
    }
    RefreshSlots();
}

void PreGameScreen::DropPickedSlot()
{
    if (m_state.GetPickedSlot() < 0)
        return;
    // The state comes first, so the refresh in SetPickedSlot already sees nothing picked.
    m_state.DropPickedSlot();
    SetPickedSlot(-1);
}

void PreGameScreen::UpdateLayout()
{
    const InputManager& input = InputManager::Instance();
    m_mousePosition = Vector2(static_cast<float>(input.GetMouseX() - 400), static_cast<float>(input.GetMouseY() - 300));
    const IntrusivePtr<MouseState>& mouse = InputManager::Instance().GetMouse();
    const bool rightDown = mouse && mouse->IsRightButtonDown();
    // A right-button release drops a picked-up player. It is detected across frames because
    // OnSlotRightClick ignores clicks while something is picked.
    if (m_rightButtonWasDown && !rightDown)
        DropPickedSlot();
    m_rightButtonWasDown = rightDown;
    // The picture moves only when the mouse has moved.
    if (m_pickedPicture && m_mousePosition != m_previousMousePosition)
        m_pickedPicture->SetPosition(Vector3(m_mousePosition.x, m_mousePosition.y, 0.0f), true);
    m_previousMousePosition = m_mousePosition;
}

void PreGameScreen::ShowSettingsChange()
{
    // Redraws from the state's own records, which already hold the pending change.
    UpdateGameInfo(m_state.GetGame(), m_state.GetSlots());
}

void PreGameScreen::OnPreGameReadyClick()
{
    if (m_state.IsCreator())
        return;
    // The button stays disabled until the next refresh; after a failed send it stays enabled.
    if (SendSetReady(m_ownReady ? 0 : 1) && m_readyButton)
        m_readyButton->SetEnabled(false);
}

void PreGameScreen::OnPreGameStartClick()
{
    // The button's enabled state is the guard.
    if (m_state.IsCreator())
        (void)SendStartGame();
}

void PreGameScreen::OnTypeClick()
{
    if (!m_state.IsCreator())
        return;
    m_state.ToggleGameType(Now());
    // The chosen type is kept in the user configuration as well.
    UserConfig::Instance().GetData().gametype = m_state.GetGame().gameType;
    ShowSettingsChange();
}

void PreGameScreen::OnTimeClick(int tag)
{
    if (!m_state.IsCreator())
        return;
    m_state.StepTurnTime(tag > 0, Now());
    ShowSettingsChange();
}

void PreGameScreen::OnSayClick()
{
    if (m_inputBox)
        (void)SendChatInput(*m_inputBox);
}

void PreGameScreen::Send(const PreGameRoomState::SlotRequest& request, int pickedBefore)
{
    if (request.kind == PreGameRoomState::SlotRequest::Move)
        (void)SendMovePlayer(static_cast<uint8_t>(request.slot), static_cast<uint8_t>(request.target));
    else if (request.kind == PreGameRoomState::SlotRequest::CloseOrOpen)
        (void)SendSetSlotClosed(static_cast<uint8_t>(request.slot), request.closed ? 1 : 0);
    // Repaints through SetPickedSlot when the press picked up or dropped a player, else just
    // refreshes.
    if (m_state.GetPickedSlot() != pickedBefore)
        SetPickedSlot(m_state.GetPickedSlot());
    else
        RefreshSlots();
}

void PreGameScreen::HandleSlotPress(int slot)
{
    if (!m_state.IsCreator())
        return;
    // Remembered so that a release on the same slot adds nothing.
    m_pressedSlot = slot;
    const int pickedBefore = m_state.GetPickedSlot();
    Send(m_state.PressSlot(slot), pickedBefore);
}

void PreGameScreen::OnSlotReleased(int slot)
{
    if (!m_state.IsCreator())
        return;
    // A release on another slot counts as a second press: pressing an occupied slot picks the
    // player up and releasing on another places him. Releasing on the same slot keeps the pick-up
    // for a later click.
    if (slot != m_pressedSlot)
    {
        const int pickedBefore = m_state.GetPickedSlot();
        Send(m_state.PressSlot(slot), pickedBefore);
    }
    m_pressedSlot = kNoPressedSlot;
}

void PreGameScreen::OnSlotRightClick(int slot)
{
    if (!m_state.IsCreator() || m_state.GetPickedSlot() >= 0)
        return;
    // RightClickSlot leaves the pick-up as it is, so Send only refreshes.
    Send(m_state.RightClickSlot(slot), m_state.GetPickedSlot());
    (void)SoundManager::Instance().Play(kClickSound);
}

void PreGameScreen::KickPlayer(int slot, bool ban)
{
    // The kick goes by the name in the local record.
    if (m_state.IsOccupied(slot))
        (void)SendKickPlayer(m_state.GetSlots().players[static_cast<size_t>(slot)]->GetName(), ban ? 1 : 0);
}

void PreGameScreen::OnBanClick()
{
    const int picked = m_state.GetPickedSlot();
    if (picked < 0)
        return;
    // Bans the slot captured above; the drop then removes the floating picture and refreshes.
    KickPlayer(picked, true);
    DropPickedSlot();
    (void)SoundManager::Instance().Play(kBanSound);
}

void PreGameScreen::OnInfoClick(int slot)
{
    if (m_state.IsOccupied(slot))
        (void)SendWhois(m_state.GetSlots().players[static_cast<size_t>(slot)]->GetName());
}

PreGameScreen::~PreGameScreen()
{
    // The floating picture was added to the application's render list rather than under the
    // screen, so it is killed here.
    if (m_pickedPicture)
        m_pickedPicture->Kill(true);
}

void PreGameScreen::Update()
{
    Screen::Update();
    UpdateLayout();
    GameInfo update;
    // Sends the creator's change once it has been quiet for kUpdateDelayMs; from then on the state
    // stops laying it over records.
    if (m_state.TakeDueUpdate(Now(), update))
        (void)SendUpdateGame(update);
    ShowNextChatMessage(m_chatBox.Get(), kChatLineWidth);
}

void PreGameScreenOpener::Execute()
{
    ScreenManager::Instance().AddScreen(MakeIntrusive<PreGameScreen>(m_game, m_slots), 0);
    // The client's hold is released only after the screen has been added.
    GameClient::Instance().SetHold(false);
}

void SwitchToPreGameScreen(const GameInfo& game, const PreGameSlots& slots)
{
    SwitchMainScreen(std::make_unique<PreGameScreenOpener>(game, slots));
}

PreGameScreen* FindPreGameScreen()
{
    // Null when no screen manager exists or when the screen of that name is not a PreGameScreen.
    if (!ScreenManager::HasInstance())
        return nullptr;
    return dynamic_cast<PreGameScreen*>(ScreenManager::Instance().FindScreen(PreGameScreen::kName).Get());
}
