#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Vector2.h"
#include "engine/presentation/screens/Screen.h"
#include "engine/presentation/screens/TransitionScreen.h"
#include "game/screens/PreGameRoomState.h"

#include <array>

class TextBox;

/// The room in which a battle is prepared: the game's type and turn time, the ten player slots in
/// two panels of five, the chat, and the ready, start and leave buttons. The creator changes the
/// settings and starts the battle; every other player only marks himself ready. Every change is a
/// request; the server's next room record redraws the screen, except a settings change, which shows
/// at once and reaches the server after a quiet moment.
class PreGameScreen : public Screen
{
public:
    static constexpr const char* kName = "PreGameScreen";
    static constexpr const char* kLayoutFile = "/gui/pregamescreen.xml";
    static constexpr int kSlotsPerPanel = 5;

    PreGameScreen(const GameInfo& game, const PreGameSlots& slots);
    ~PreGameScreen() override;

    /// Takes the server's records (and the local player's role from them) and redraws everything.
    void UpdateGameInfo(const GameInfo& game, const PreGameSlots& slots);
    /// Sends the creator's settings change once it has been quiet long enough; shows one chat
    /// message per frame.
    void Update() override;
    /// The mouse work of every frame: the picked-up picture follows the mouse, and a right-button
    /// release anywhere puts the pick back.
    void UpdateLayout();

    [[nodiscard]] const PreGameRoomState& GetState() const { return m_state; }
    [[nodiscard]] const IntrusivePtr<TextBox>& GetChatBox() const { return m_chatBox; }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetSlotComponent(int slot) const
    {
        return m_slotComponents.at(static_cast<size_t>(slot));
    }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetKickButton(int slot) const
    {
        return m_kickButtons.at(static_cast<size_t>(slot));
    }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetInfoButton(int slot) const
    {
        return m_infoButtons.at(static_cast<size_t>(slot));
    }
    /// The picture that follows the mouse while a player is picked up; null otherwise.
    [[nodiscard]] const IntrusivePtr<Node>& GetPickedPicture() const { return m_pickedPicture; }

    void OnPreGameReadyClick();
    void OnPreGameStartClick();
    void OnTypeClick();
    /// `raise` from the clicked button's tag: positive raises, zero or negative lowers.
    void OnTimeClick(int tag);
    void OnSayClick();
    /// The slot mouse work of the creator: a press remembers the slot and acts on it; a release
    /// over another slot acts there (a drag); a right click moves or closes. Nothing for others.
    void HandleSlotPress(int slot);
    void OnSlotReleased(int slot);
    void OnSlotRightClick(int slot);
    /// Sends the slot's player out of the game (ban) or only out of the room; nothing without one.
    void KickPlayer(int slot, bool ban);
    /// Bans the picked-up player and ends the pick-up.
    void OnBanClick();
    /// Asks the server for the details of the slot's player; nothing for a slot without one.
    void OnInfoClick(int slot);

private:
    /// Draws the slots' names and the ready, start and status texts from the records.
    void RefreshSlots();
    void ShowSettingsChange();
    /// Sends what the slot work asked for, shows or takes away the picked-up picture when the pick
    /// changed, and redraws the slots.
    void Send(const PreGameRoomState::SlotRequest& request, int pickedBefore);
    /// Shows the picked-up picture of the slot's player (slot >= 0) or takes it away, then redraws.
    void SetPickedSlot(int slot);
    /// Ends a pick-up, if any.
    void DropPickedSlot();
    /// The slot's pictures for this viewer: the one shown while the mouse is away, and the one
    /// under the mouse (the creator's only).
    void ShowSlotPictures(GUIComponent& component, int slot);
    void BuildSlots();
    [[nodiscard]] IntrusivePtr<GUIComponent> Find(const char* name) const;

    PreGameRoomState m_state;
    IntrusivePtr<GUIComponent> m_gameTypeText;
    IntrusivePtr<GUIComponent> m_turnTimeText;
    IntrusivePtr<GUIComponent> m_inputBox;
    std::array<IntrusivePtr<GUIComponent>, 2> m_slotPanels;
    std::array<IntrusivePtr<GUIComponent>, 2> m_slotTitles;
    IntrusivePtr<GUIComponent> m_readyButton;
    IntrusivePtr<GUIComponent> m_startButton;
    IntrusivePtr<GUIComponent> m_statusText;
    std::array<IntrusivePtr<GUIComponent>, PreGameSlots::kSlotCount> m_slotComponents;
    std::array<IntrusivePtr<GUIComponent>, PreGameSlots::kSlotCount> m_kickButtons;
    std::array<IntrusivePtr<GUIComponent>, PreGameSlots::kSlotCount> m_infoButtons;
    /// Follows the mouse while a player is picked up; the screen adds it to the render list and
    /// kills it when the pick ends or the screen goes.
    IntrusivePtr<Node> m_pickedPicture;
    /// Mouse position relative to the window's centre, kept every frame.
    Vector2 m_mousePosition;
    Vector2 m_previousMousePosition;
    bool m_rightButtonWasDown = false;
    IntrusivePtr<GUIComponent> m_banButton;
    /// The local player's ready byte as last shown.
    bool m_ownReady = false;
    int m_previousPlayerCount = 0;
    /// The slot the left button went down on, until it comes up.
    int m_pressedSlot = kNoPressedSlot;
    static constexpr int kNoPressedSlot = -10;
    IntrusivePtr<TextBox> m_chatBox;
};

/// Builds the room behind the transition's black from the first room record and lets the game
/// client dispatch again.
class PreGameScreenOpener : public TransitionAction
{
public:
    PreGameScreenOpener(const GameInfo& game, const PreGameSlots& slots) : m_game(game), m_slots(slots) {}
    void Execute() override;

private:
    GameInfo m_game;
    PreGameSlots m_slots;
};

/// Holds the game client and starts the transition into the room.
void SwitchToPreGameScreen(const GameInfo& game, const PreGameSlots& slots);
/// The standing room, or null.
[[nodiscard]] PreGameScreen* FindPreGameScreen();
