/*
 * Shows a trade in several frames, each backed by a GameContainer and, when the layout has the
 * frame, a ListBox. The own storage and own offer frames are edited by clicks, drags and buttons,
 * and every edit is refreshed into its list and count caption and then sent as the new offer. The
 * partner's offer arrives through OnTradeUpdate. A state value decides which frames are enabled
 * and which buttons show. A space check keeps the trade button off while either side could not
 * hold what it would receive. TradeScreenOpener pushes the screen behind a transition, and
 * FindTradeScreen finds it again by name for callbacks that may outlive it.
 */
#include "game/screens/TradeScreen.h"

#include "engine/core/TextFormat.h"
#include "engine/core/Vector3.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/gui/ListBoxItem.h"
#include "engine/presentation/gui/TextBox.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/screens/MessageBoxScreen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/battle/BuildStuffView.h"
#include "game/client/GameClient.h"
#include "game/client/MainScreenSwitch.h"
#include "game/client/OwnPlayerData.h"
#include "game/client/RequestSenders.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/items/StuffHintText.h"
#include "game/model/prototypes/StuffPrototype.h"
#include "game/model/world/PlayerInfo.h"
#include "game/screens/ChatFeed.h"
#include "game/screens/LocationScreen.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The storage grid shows 2 x 6 = 12 cells and each offer grid 1 x 5 = 5 cells, each cell 130 x 65.
constexpr int kStorageColumns = 2;
constexpr int kStorageRows = 6;
constexpr int kOfferColumns = 1;
constexpr int kOfferRows = 5;
constexpr float kCellWidth = 130.0f;
constexpr float kCellHeight = 65.0f;
/// The lists draw over the frame pictures of the backdrop: no backing of their own.
constexpr uint32_t kListBackground = 0x00FFFFFFu;
const Vector3 kListPosition(0.0f, -5.0f, -10.0f);

constexpr int kChatWidth = 450;
constexpr int kChatHeight = 105;
const Vector3 kChatPosition(0.0f, -12.0f, -50.0f);

// SetState picks the info caption with kStateKeys[state], so each state constant must equal the
// position of its key in this list.
constexpr const char* kStateKeys[] = {
    "Screen.Trade.PutYourStuff",
    "Screen.Trade.WaitingOpponent",
    "Screen.Trade.WaitingOpponentAgree",
    "Screen.Trade.MakeDealQuery",
};

[[nodiscard]] std::string Text(const std::string& key)
{
    return LanguageManager::Instance().GetText(key);
}

// Every FindComponent result can be passed here, including a null one for a component the layout
// does not define.
void ShowComponent(const IntrusivePtr<GUIComponent>& component, bool visible)
{
    if (component)
        component->SetVisible(visible);
}

} // namespace

// If the layout does not load, construction stops before any component is looked up or any
// container is created.
TradeScreen::TradeScreen()
{
    if (!LoadLayout(kLayoutFile))
        return;
    // The level feeds the icons, hint texts and drag icon. Without own player info it keeps its
    // initial value.
    if (const IntrusivePtr<PlayerInfo>& own = OwnPlayerData::Instance().GetOwnPlayerInfo())
        m_playerLevel = own->GetLevel();

    m_inputBox = FindComponent("inputbox");
    m_infoText = FindComponent("info");
    m_errorText = FindComponent("errorinfo");
    m_moveAllButton = FindComponent("moveleft");
    m_dropButton = FindComponent("dropbutton");
    m_agreeButton = FindComponent("agreebutton");
    m_disagreeButton = FindComponent("disagreebutton");
    m_tradeButton = FindComponent("tradebutton");
    // Binds a click on the named component to a plain function of the screen and the sender. Where
    // an argument is needed, the sender's user data supplies it, such as a frame number or an
    // answer value.
    const auto bind = [this](const std::string& name, void (*handler)(TradeScreen&, const GUIComponent&)) {
        SetComponentHandler(name, GUIEventClick, [this, handler](IntrusivePtr<GUIComponent> sender, int, int) {
            handler(*this, *sender);
        });
    };
    bind("moveleft", [](TradeScreen& trade, const GUIComponent& sender) { trade.MoveAll(sender.GetUserData()); });
    bind("dropbutton", [](TradeScreen& trade, const GUIComponent&) { trade.AskDrop(); });
    // Agree and disagree share one handler. The button's user data decides the answer, and
    // OnAnswerClick treats any value above zero as agreement.
    bind("agreebutton", [](TradeScreen& trade, const GUIComponent& sender) { trade.OnAnswerClick(sender.GetUserData()); });
    bind("disagreebutton",
         [](TradeScreen& trade, const GUIComponent& sender) { trade.OnAnswerClick(sender.GetUserData()); });
    bind("tradebutton", [](TradeScreen& trade, const GUIComponent&) { trade.OnTradeClick(); });
    // The screen itself stays until the server opens the next one.
    bind("okbutton", [](TradeScreen&, const GUIComponent&) { (void)SendTradeCancel(); });
    bind("saybutton", [](TradeScreen& trade, const GUIComponent&) { trade.OnSayClick(); });

    // Every frame starts empty with the storage's size; the storage frame and the offers fill later.
    const IntrusivePtr<GameContainer>& storage = OwnPlayerData::Instance().GetStorage();
    // Without a storage the capacity is 0, so every frame starts unable to hold anything.
    const int16_t capacity = storage ? storage->GetCapacity() : int16_t{0};
    for (int frame = 0; frame < kFrameCount; ++frame)
    {
        const size_t index = static_cast<size_t>(frame);
        // A container is made for every frame even when its component is absent. Later
        // replacements are never null, so GetContainer returns a non-null container for every
        // valid index.
        m_containers[index] = MakeIntrusive<GameContainer>(0, capacity);
        m_frames[index] = FindComponent("frame" + std::to_string(frame + 1));
        // A frame without its component gets no list, and RefreshFrame then updates only its count
        // text.
        if (!m_frames[index])
            continue;
        const bool storageFrame = frame == kStorageFrame;
        IntrusivePtr<ListBox> list =
            MakeIntrusive<ListBox>(m_frames[index], storageFrame ? kStorageColumns : kOfferColumns,
                                   storageFrame ? kStorageRows : kOfferRows, kCellWidth, kCellHeight);
        // The see-through backing must not fade the items drawn on it.
        LocationScreen::KeepRowsOpaque(*list);
        list->SetBackgroundColor(kListBackground);
        list->SetPosition(kListPosition);
        list->SetUserData(this);
        // Only the two own frames get grid bindings; the partner's list gets none.
        if (IsOwnFrame(frame))
            BindGrid(*list, frame, true);
        m_lists[index] = std::move(list);
    }

    if (const IntrusivePtr<GUIComponent> chat = FindComponent("chat"))
    {
        m_chatBox = MakeIntrusive<TextBox>(chat, kChatWidth, kChatHeight, 0, 1, 0.0f);
        m_chatBox->SetBackgroundColor(0);
        m_chatBox->SetPosition(kChatPosition);
        m_chatBox->AddLine("Welcome!");
    }

    for (int frame = 0; frame < kFrameCount; ++frame)
    {
        const std::string number = std::to_string(frame + 1);
        m_countTexts[static_cast<size_t>(frame)] = FindComponent("countvalue" + number);
        // The sort button's user data names the frame. For a number outside the range,
        // GetContainer returns null and SortFrame does nothing.
        bind("sortbutton" + number, [](TradeScreen& trade, const GUIComponent& sender) {
            trade.SortFrame(sender.GetUserData());
        });
        // This runs while the storage frame is still empty, so every count reads 0/capacity until
        // SetOwnContainer refills and refreshes the own frames.
        RefreshFrame(frame);
    }

    // The state is set last so the trade button and error text are computed from filled
    // containers.
    SetOwnContainer(storage ? *storage : GameContainer(0, capacity));
    SetState(kStateOffering);
}

const IntrusivePtr<GameContainer>& TradeScreen::GetContainer(int frame) const
{
    // The static null pointer lets a reference be returned for an out-of-range index instead of
    // reading past the array.
    static const IntrusivePtr<GameContainer> kNone;
    return frame >= 0 && frame < kFrameCount ? m_containers[static_cast<size_t>(frame)] : kNone;
}

const IntrusivePtr<ListBox>& TradeScreen::GetList(int frame) const
{
    static const IntrusivePtr<ListBox> kNone;
    return frame >= 0 && frame < kFrameCount ? m_lists[static_cast<size_t>(frame)] : kNone;
}

const IntrusivePtr<GUIComponent>& TradeScreen::GetCountText(int frame) const
{
    static const IntrusivePtr<GUIComponent> kNone;
    return frame >= 0 && frame < kFrameCount ? m_countTexts[static_cast<size_t>(frame)] : kNone;
}

// Rebuilds a frame's whole list from its container, then updates the count caption and the trade
// button. Frames with no container are skipped entirely.
void TradeScreen::RefreshFrame(int frame)
{
    const IntrusivePtr<GameContainer>& container = GetContainer(frame);
    if (!container)
        return;
    if (const IntrusivePtr<ListBox>& list = GetList(frame))
    {
        // The list keeps its scroll position: the player stays where he was looking.
        const int firstVisible = list->GetFirstVisibleRow();
        std::vector<IntrusivePtr<ListBoxItem>> items;
        for (const IntrusivePtr<Stuff>& stuff : container->GetItems())
        {
            if (!stuff)
                continue;
            // Weapons get a built view that is given their container; all other stuff gets a
            // level-dependent icon. The list item's number is the stuff id.
            IntrusivePtr<Node> picture = stuff->GetKind() == StuffKindWeapon
                                             ? BuildStuffView(stuff, *container, nullptr)
                                             : stuff->CreateIconNode(nullptr, m_playerLevel, true);
            items.push_back(MakeIntrusive<IconListItem>(
                std::move(picture), GetStuffHintText(stuff, nullptr, m_playerLevel, container.Get(), true),
                static_cast<int64_t>(stuff->GetId())));
        }
        list->SetItems(std::move(items));
        // The old first row is restored only if it still exists in the rebuilt list. Otherwise the
        // row chosen by SetItems stays.
        if (list->IsValidIndex(firstVisible))
            list->SetFirstVisibleRow(firstVisible);
    }
    if (const IntrusivePtr<GUIComponent>& count = GetCountText(frame))
    {
        // Shows a caption such as 7/12, drawn in the full colour once the container has no room
        // left.
        count->SetCaption(std::to_string(container->GetCount()) + "/" + std::to_string(container->GetCapacity()));
        count->SetCaptionColor(container->HasRoom() ? kCountColor : kFullCountColor, true);
    }
    UpdateTradeButton();
}

void TradeScreen::RefreshOwnFrames()
{
    RefreshFrame(kStorageFrame);
    RefreshFrame(kOfferFrame);
}

// Returns result 0 when both sides fit, 1 with the shortfall when the own storage is too small,
// and 2 with the shortfall when the partner is. Own stuff on offer has already left the storage.
// For example, storage 10 of 12 and a partner offer of 4 gives 10 + 4 - 12 = 2, so the result is
// {1, 2}. The own check comes first, so only one error is ever reported.
TradeScreen::SpaceCheck TradeScreen::CheckSpace() const
{
    const GameContainer& storage = *m_containers[kStorageFrame];
    const int ownOffer = m_containers[kOfferFrame]->GetCount();
    const int partnerOffer = m_containers[kPartnerFrame]->GetCount();
    // What stays in the storage plus what comes in must fit the storage.
    const int ownOverflow = storage.GetCount() + partnerOffer - storage.GetCapacity();
    if (ownOverflow > 0)
        return {1, ownOverflow};
    // The partner must take the own offer into its free places plus the places its own offer
    // frees. For example, own offer 5, free places 1 and partner offer 2 give 5 - 1 - 2 = 2, so
    // the result is {2, 2}.
    const int partnerOverflow = ownOffer - m_partnerFreePlaces - partnerOffer;
    if (partnerOverflow > 0)
        return {2, partnerOverflow};
    return {};
}

void TradeScreen::UpdateTradeButton()
{
    if (m_errorText)
        m_errorText->SetCaption("");
    // The error is cleared on every call. Outside the offering state the button is left as it is,
    // because SetState hides it there.
    if (m_state != kStateOffering)
        return;
    const SpaceCheck check = CheckSpace();
    // At least one side must offer something; an empty exchange keeps the button disabled even
    // when everything fits.
    const bool anyOffer = m_containers[kOfferFrame]->GetCount() > 0 || m_containers[kPartnerFrame]->GetCount() > 0;
    if (m_tradeButton)
        m_tradeButton->SetEnabled(check.result == 0 && anyOffer);
    if (m_errorText && check.result != 0)
    {
        const char* key =
            check.result == 1 ? "Screen.Trade.MsgErrOwnContainerSmall" : "Screen.Trade.MsgErrPartnerContainerSmall";
        // The shortfall is passed as the single format argument of the localized message.
        m_errorText->SetCaption(FormatText(Text(key), {check.amount}));
    }
}

void TradeScreen::SetState(int state)
{
    // A state outside the range from offering to asking for agreement is ignored and changes
    // nothing.
    if (state < kStateOffering || state > kStateAskAgree)
        return;
    m_state = state;
    if (state == kStateWaitingAgree || state == kStateAskAgree)
    {
        CancelPick();
        // A drop question (or anything else laid over the trade) has no say in the deal any more.
        if (ScreenManager::HasInstance())
        {
            ScreenManager& screens = ScreenManager::Instance();
            // The loop runs only when the trade screen is on the stack; without this check it
            // would strip every screen off the stack.
            if (screens.FindScreen(GetName()))
            {
                IntrusivePtr<Screen> top = screens.GetTopScreen();
                // The loop stops at the trade screen, at an empty stack, or at the first removal
                // that fails, so a screen that cannot be removed does not spin it.
                while (top && top->GetName() != GetName() && screens.RemoveScreen(top))
                    top = screens.GetTopScreen();
            }
        }
    }
    const bool offering = state == kStateOffering;
    // Outside offering only the own frames are locked. The partner frame's enabled state is never
    // touched here.
    for (int frame : {kStorageFrame, kOfferFrame})
    {
        if (const IntrusivePtr<GUIComponent>& component = m_frames[static_cast<size_t>(frame)])
            component->SetEnabled(offering);
        if (const IntrusivePtr<ListBox>& list = m_lists[static_cast<size_t>(frame)])
            list->SetEnabled(offering);
    }
    ShowComponent(m_tradeButton, offering);
    ShowComponent(m_agreeButton, state == kStateAskAgree);
    // Disagree shows in both agreement states but agree only when asked, so a player waiting for
    // the partner can still send a refusal.
    ShowComponent(m_disagreeButton, state == kStateWaitingAgree || state == kStateAskAgree);
    if (m_infoText)
        m_infoText->SetCaption(Text(kStateKeys[state]));
    UpdateTradeButton();
}

// The pick is cancelled first so the hand never refers to stuff from the container being replaced.
// The storage is then a copy of the given container, and the offer is emptied.
void TradeScreen::SetOwnContainer(const GameContainer& container)
{
    CancelPick();
    m_containers[kStorageFrame] = MakeIntrusive<GameContainer>(container);
    m_containers[kOfferFrame]->Clear();
    RefreshOwnFrames();
}

// A null offer is ignored. Any accepted update shows the partner frame, stores the partner's free
// places for the space check, and returns the screen to offering.
void TradeScreen::OnTradeUpdate(const IntrusivePtr<GameContainer>& offer, int partnerFreePlaces)
{
    if (!offer)
        return;
    m_partnerFreePlaces = partnerFreePlaces;
    ShowComponent(m_frames[kPartnerFrame], true);
    m_containers[kPartnerFrame] = offer;
    RefreshFrame(kPartnerFrame);
    SetState(kStateOffering);
}

void TradeScreen::AddChatLine(const std::string& text)
{
    if (m_chatBox)
        m_chatBox->AddLine(text);
}

// Sends the whole current own offer. Every path that changes the own offer calls it after
// refreshing the frames.
void TradeScreen::SendOffer() const
{
    (void)SendTradeOffer(*m_containers[kOfferFrame]);
}

// A right click moves an item straight to the other own frame; a left click picks up an item or
// puts down the held one. 1 - frame is used as the other own frame, so the two own frames must be
// numbered 0 and 1.
void TradeScreen::OnFrameClick(int frame, int cell, bool left)
{
    if (!IsOwnFrame(frame))
        return;
    GameContainer& clicked = *m_containers[static_cast<size_t>(frame)];
    const IntrusivePtr<Stuff>& picked = GetHeldStuff();
    if (!left)
    {
        // A right click does nothing while something is held or when the click hit no cell.
        if (picked || cell < 0)
            return;
        const IntrusivePtr<Stuff> stuff = clicked.GetAt(cell);
        if (!stuff)
            return;
        // The other frame takes it even when full: the space check then keeps the trade off.
        (void)clicked.RemoveStuff(stuff->GetId());
        m_containers[static_cast<size_t>(1 - frame)]->AddStuff(stuff, -1);
        RefreshOwnFrames();
        SendOffer();
        return;
    }
    if (!picked)
    {
        if (cell < 0)
            return;
        const IntrusivePtr<Stuff> stuff = clicked.GetAt(cell);
        if (!stuff)
            return;
        Hold(stuff, frame, cell);
        // The item stays in its container; only its entry leaves the list while it is in the hand.
        if (const IntrusivePtr<ListBox>& list = m_lists[static_cast<size_t>(frame)])
            list->RemoveItem(cell);
        SetDragStuff(stuff);
        return;
    }
    const int source = GetPickUpPlace();
    // A full frame accepts the held item only when it came from that frame, because removing it
    // there first frees its place.
    if (!clicked.HasRoom() && frame != source)
        return;
    const IntrusivePtr<Stuff> stuff = picked;
    (void)m_containers[static_cast<size_t>(source)]->RemoveStuff(stuff->GetId());
    clicked.AddStuff(stuff, cell);
    ReleaseHeld();
    RefreshOwnFrames();
    SendOffer();
}

// The drop button is visible exactly while a drag icon exists.
void TradeScreen::SetDragStuff(const IntrusivePtr<Stuff>& item)
{
    if (item)
        ShowDragIcon(*item, nullptr, m_playerLevel, kDragLayer);
    else
        RemoveDragIcon(true);
    ShowComponent(m_dropButton, GetDragIcon() != nullptr);
}

// The held item never left its container, so cancelling only releases the hand and rebuilds the
// list of its source frame to show the entry again.
void TradeScreen::CancelPick()
{
    if (!GetHeldStuff())
        return;
    const int frame = GetPickUpPlace();
    ReleaseHeld();
    RefreshFrame(frame);
}

void TradeScreen::MoveAll(int frame)
{
    if (!IsOwnFrame(frame))
        return;
    // A picked item goes back first: it may be one of those that move, and the hand would then
    // name a frame the item has left.
    CancelPick();
    GameContainer& from = *m_containers[static_cast<size_t>(frame)];
    GameContainer& to = *m_containers[static_cast<size_t>(1 - frame)];
    // Items move from the front until the source is empty or the target is full. For example, 5
    // items going into a target with 3 free places moves 3 and leaves 2.
    while (from.GetCount() > 0 && to.HasRoom())
    {
        const IntrusivePtr<Stuff> stuff = from.GetAt(0);
        to.AddStuff(stuff, -1);
        (void)from.RemoveStuff(stuff->GetId());
    }
    RefreshOwnFrames();
    SendOffer();
}

// This also works on the partner frame. No offer is sent.
void TradeScreen::SortFrame(int frame)
{
    const IntrusivePtr<GameContainer>& container = GetContainer(frame);
    if (!container)
        return;
    CancelPick();
    container->Sort();
    RefreshFrame(frame);
}

// Asks the server to drop the held item, removes it locally from the frame it was picked from,
// refreshes that frame, and sends the smaller offer.
void TradeScreen::DropPicked()
{
    if (!GetHeldStuff())
        return;
    const int frame = GetPickUpPlace();
    (void)SendDropStuff(GetHeldStuff()->GetId());
    (void)DropHeldFrom(*m_containers[static_cast<size_t>(frame)]);
    RefreshFrame(frame);
    SendOffer();
}

void TradeScreen::AskDrop()
{
    const std::string text = Text("Screen.Inventory.DropQuery");
    const IntrusivePtr<MessageBoxScreen> box = MakeIntrusive<MessageBoxScreen>(MessageBoxScreen::KindConfirm, text);
    const IntrusivePtr<GUIComponent> caption = box->FindComponent("messagetext");
    // The text is set again with the font of the box's message caption, or font 0 when the box has
    // no such caption.
    box->SetText(text, caption ? caption->GetFont() : 0);
    // The box may outlive this screen: the trade is looked up again when the answer comes.
    box->SetYesCallback([](IntrusivePtr<Screen>) {
        if (TradeScreen* trade = FindTradeScreen())
            trade->DropPicked();
    });
    ScreenManager::Instance().AddScreen(box, 0);
}

void TradeScreen::OnTradeClick()
{
    // The own frames are locked and the hand is cleared before the confirmation goes out.
    SetState(kStateWaitingAgree);
    (void)SendTradeConfirm();
}

void TradeScreen::OnAnswerClick(int userValue)
{
    (void)SendTradeAgreement(userValue > 0);
}

void TradeScreen::OnSayClick()
{
    if (m_inputBox)
        (void)SendChatInput(*m_inputBox);
}

// After the base update, the next queued chat message is shown in the chat box, if there is one.
void TradeScreen::Update()
{
    HeldStuffScreen::Update();
    ShowNextChatMessage(m_chatBox.Get(), kChatLineWidth);
}

void TradeScreen::ProcessInput()
{
    HeldStuffScreen::ProcessInput();
    HeldFrameStep();
}

// Runs behind the transition: pushes a new trade screen and then releases the client's hold.
void TradeScreenOpener::Execute()
{
    ScreenManager::Instance().AddScreen(MakeIntrusive<TradeScreen>(), 0);
    GameClient::Instance().SetHold(false);
}

void SwitchToTradeScreen()
{
    SwitchMainScreen(std::make_unique<TradeScreenOpener>());
}

// Returns null when there is no screen manager, or when no screen named kName is found as a
// TradeScreen.
TradeScreen* FindTradeScreen()
{
    if (!ScreenManager::HasInstance())
        return nullptr;
    return dynamic_cast<TradeScreen*>(ScreenManager::Instance().FindScreen(TradeScreen::kName).Get());
}
