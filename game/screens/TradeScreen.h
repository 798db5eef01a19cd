#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/presentation/screens/TransitionScreen.h"
#include "game/screens/HeldStuffScreen.h"

#include <array>
#include <cstdint>
#include <string>

class GameContainer;
class GUIComponent;
class ListBox;
class Stuff;
class TextBox;

/// The exchange of items between two players in the lobby. Three frames: the own storage as shown
/// (a copy of the player's storage), the own offer and the partner's offer. Every change of the own
/// offer reaches the server at once (the offer's ids in their order); the partner's offer arrives the
/// same way. Either player may press trade once both offers fit into both storages; the server then
/// asks both to agree and reports the outcome. A chat box shows the game's chat meanwhile.
///
/// An item is moved with two clicks (pick on one cell, put on another) or with one right click into
/// the other own frame; a release of the right button puts a picked item back. While a deal is being
/// confirmed (states 2 and 3) the own frames take no input.
class TradeScreen : public HeldStuffScreen
{
public:
    static constexpr const char* kName = "TradeScreen";
    static constexpr const char* kLayoutFile = "/gui/tradescreen.xml";
    static constexpr int kFrameCount = 3;
    /// Frame indexes.
    static constexpr int kStorageFrame = 0;
    static constexpr int kOfferFrame = 1;
    static constexpr int kPartnerFrame = 2;
    /// Trade states: offering, waiting (no path enters it), waiting for the partner's agreement,
    /// asked to agree.
    static constexpr int kStateOffering = 0;
    static constexpr int kStateWaiting = 1;
    static constexpr int kStateWaitingAgree = 2;
    static constexpr int kStateAskAgree = 3;
    static constexpr uint32_t kCountColor = 0xFFFFFFFFu;
    static constexpr uint32_t kFullCountColor = 0xFFFF7711u;
    static constexpr int kDragLayer = 15;
    static constexpr float kChatLineWidth = 340.0f;

    /// The result of the space check: which side lacks room (0 none, 1 the own storage, 2 the
    /// partner's) and by how many places.
    struct SpaceCheck
    {
        int result = 0;
        int amount = 0;
    };

    /// Builds the frames, lists and chat from the layout, shows the own storage and enters state 0.
    TradeScreen();
    /// The own storage frame becomes a copy of `container` and the own offer is emptied; a picked
    /// item is put back first. The state stays.
    void SetOwnContainer(const GameContainer& container);
    /// The partner's new offer and free places: shown at once, state 0.
    void OnTradeUpdate(const IntrusivePtr<GameContainer>& offer, int partnerFreePlaces);
    /// Enters a trade state (0..3): buttons, frames and the info text as the state says. States 2 and
    /// 3 put a picked item back and remove every screen above this one first (an open drop question).
    void SetState(int state);
    /// Appends a line to the chat box.
    void AddChatLine(const std::string& text);
    /// Sends the own offer: its item ids in container order.
    void SendOffer() const;

    /// A click on cell `cell` (list index) of frame 0 or 1 with the left or right button: picks,
    /// puts down or moves an item as the trade's rules say.
    void OnFrameClick(int frame, int cell, bool left);
    /// Shows `item`'s icon following the mouse (null: none); the drop button shows exactly with it.
    void SetDragStuff(const IntrusivePtr<Stuff>& item);
    /// Shows a picked item in its frame again and empties the hand.
    void CancelPick();
    /// Moves items from frame `frame` (0 or 1) into the other own frame while that one has room.
    void MoveAll(int frame);
    /// Puts a picked item back, then sorts the container of `frame` (0..2) and redraws it.
    void SortFrame(int frame);
    /// Throws the picked item away (the drop question's yes): tells the server, removes it and
    /// sends the offer. Nothing without a picked item.
    void DropPicked();
    /// The drop button: asks first.
    void AskDrop();
    void OnTradeClick();
    /// The agree and disagree buttons' handler: agrees for a positive `userValue`.
    void OnAnswerClick(int userValue);
    void OnSayClick();

    /// The space check over the current frames and the partner's free places.
    [[nodiscard]] SpaceCheck CheckSpace() const;

    /// Chat: one message from the chat queue per step.
    void Update() override;
    /// The hand's frame step after the base input.
    void ProcessInput() override;

    // The hand's hooks: both mouse buttons go through OnFrameClick.
    void OnCellAction(int place, int index) override { OnFrameClick(place, index, true); }
    void OnRightClick(int place, int index) override { OnFrameClick(place, index, false); }
    void PutBack() override { CancelPick(); }
    void SetHeldStuff(const IntrusivePtr<Stuff>& stuff) override { SetDragStuff(stuff); }

    [[nodiscard]] int GetState() const { return m_state; }
    [[nodiscard]] int GetPartnerFreePlaces() const { return m_partnerFreePlaces; }
    /// Null for an index outside 0..2.
    [[nodiscard]] const IntrusivePtr<GameContainer>& GetContainer(int frame) const;
    [[nodiscard]] const IntrusivePtr<ListBox>& GetList(int frame) const;
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetCountText(int frame) const;
    [[nodiscard]] const IntrusivePtr<TextBox>& GetChatBox() const { return m_chatBox; }

private:
    /// Draws the items of frame `frame` into its list and its count, then the trade button.
    void RefreshFrame(int frame);
    /// The error text and the trade button from the space check (state 0 only).
    void UpdateTradeButton();
    void RefreshOwnFrames();
    [[nodiscard]] static bool IsOwnFrame(int frame) { return frame == kStorageFrame || frame == kOfferFrame; }

    std::array<IntrusivePtr<GameContainer>, kFrameCount> m_containers;
    std::array<IntrusivePtr<ListBox>, kFrameCount> m_lists;
    IntrusivePtr<TextBox> m_chatBox;
    IntrusivePtr<GUIComponent> m_infoText;
    IntrusivePtr<GUIComponent> m_errorText;
    IntrusivePtr<GUIComponent> m_inputBox;
    IntrusivePtr<GUIComponent> m_dropButton;
    IntrusivePtr<GUIComponent> m_tradeButton;
    IntrusivePtr<GUIComponent> m_agreeButton;
    IntrusivePtr<GUIComponent> m_disagreeButton;
    std::array<IntrusivePtr<GUIComponent>, kFrameCount> m_frames;
    int m_state = kStateOffering;
    int m_partnerFreePlaces = 0;
    int16_t m_playerLevel = 1;
    IntrusivePtr<GUIComponent> m_moveAllButton;
    std::array<IntrusivePtr<GUIComponent>, kFrameCount> m_countTexts;
};

/// Builds the trade screen behind the transition's black and lets the game client dispatch again.
class TradeScreenOpener : public TransitionAction
{
public:
    void Execute() override;
};

/// Holds the game client and starts the transition into the trade screen.
void SwitchToTradeScreen();
/// The standing trade screen, or null.
[[nodiscard]] TradeScreen* FindTradeScreen();
