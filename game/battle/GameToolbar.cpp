/*
 * Builds and refreshes the selected unit's toolbar panel. The constructor makes a fixed row of
 * hidden item buttons under the toolbar component, and FindComponents then binds the layout's
 * named parts; every later step skips a part left null. Update shows the panel only for an own
 * living unit, rehangs the weapon slots' views and hints, sets the point counter and calls Fill,
 * which refills the buttons through AddButton. Each filled button records its item's prototype at
 * the index held in its user data, which the click and mouse-move handlers read back.
 * BuildActionPointMarkup turns point counts into icon markup for the cost preview.
 */
#include "game/battle/GameToolbar.h"

#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "engine/presentation/gui/GUIHint.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Keyframe.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/screens/GameMouse.h"
#include "engine/presentation/screens/Screen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/battle/BattleGame.h"
#include "game/battle/BattleUnit.h"
#include "game/battle/BattleUnitList.h"
#include "game/battle/BuildStuffView.h"
#include "game/client/BattleLink.h"
#include "game/client/OwnPlayerData.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/items/StuffHintText.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/world/PlayerInfo.h"

#include <algorithm>
#include <string>

namespace {

// The three looks are swapped per button event by the reactions set in the constructor; the mark
// files are picked by UpgradeMark.
constexpr const char* kNormalLook = "/gui/component/btn-toolbar-create.xml";
constexpr const char* kDisabledLook = "/gui/component/btn-toolbar-disable.xml";
constexpr const char* kMouseInLook = "/gui/component/btn-toolbar-mousein.xml";
constexpr const char* kMouseOverSound = "/sound/mouseover.ogg";
constexpr const char* kItemButtonName = "toolbaritem";
constexpr const char* kSlideSound = "/sound/window_moves_in.ogg";
constexpr const char* kOpticMark = "/object/status/upgrade_gui_icon_optic.xml";
constexpr const char* kSwordMark = "/object/status/upgrade_gui_icon_subsword.xml";
constexpr const char* kGrenadeMark = "/object/status/upgrade_gui_icon_subgrenade.xml";

// Button i sits at x = 210 + 42 * i, so the fourth (i = 3) is at 336; a 38-wide button leaves a
// 4-unit gap to the next.
constexpr float kFirstButtonX = 210.0f;
constexpr float kButtonStep = 42.0f;
constexpr float kButtonY = 5.0f;
constexpr int kButtonWidth = 38;
constexpr int kButtonHeight = 66;
// Only item icons are scaled; the upgrade marks keep their own size.
constexpr float kItemIconScale = 0.5f;
constexpr uint32_t kTextColour = 0xFFFFFFFFu;
constexpr uint32_t kTextShadow = 0xFF000000u;
constexpr int kTextShadowType = 2;
constexpr int kAlignCentre = 0;
constexpr int kAlignRight = 2;
constexpr int kKeepPosition = -1;
// Above every menu and map layer: the second weapon's hint stands over the panel.
constexpr int kHintLayer = 8;
// Compared with Stuff::GetWeaponType in UpgradeMark; any other weapon type gets the scope mark.
constexpr int kWeaponTypeMelee = 0;
constexpr int kWeaponTypeRocketLauncher = 7;
// Caps every icon run in BuildActionPointMarkup; negative counts are clamped to zero by the same
// step.
constexpr int kMaxIconsPerCount = 255;
// The frame of the second weapon rests below the panel's edge and slides up over it.
constexpr float kFrameShownY = -82.0f;
// The slide covers 80 units in kSlideMs.
constexpr float kFrameHiddenY = -2.0f;
constexpr float kFrameZ = 5.0f;
constexpr int64_t kSlideMs = 150;
// After the slot is shown, its hint stays transparent for 500 ms, then fades in over the next 200
// ms.
constexpr int64_t kHintFadeStartMs = 500;
constexpr int64_t kHintFadeEndMs = 700;
// The cost previewed in common points while the second weapon's slot is out.
constexpr int kSwitchWeaponPreview = 1;
// The cost preview stands just left of and above the mouse.
const Vector2 kCostOffset(-30.0f, -2.0f);

// Level 0 stands in when the own player's info is not there yet; icons and hints take it.
int16_t OwnPlayerLevel()
{
    const IntrusivePtr<PlayerInfo>& info = OwnPlayerData::Instance().GetOwnPlayerInfo();
    return info ? info->GetLevel() : 0;
}

bool IsOwnTurn()
{
    return OwnPlayerData::Instance().IsOwnPlayer(BattleLink::Instance().GetCurrentTurnPlayer());
}

std::string HintOf(const IntrusivePtr<Stuff>& stuff, const BattleUnit& unit)
{
    return GetStuffHintText(stuff, &unit.GetStats(), OwnPlayerLevel(), unit.GetContainer().Get(), true);
}

// The label is returned even when font 0 is missing, so callers can always position and hang it,
// just without text.
IntrusivePtr<Node> TextNode(const std::string& text)
{
    IntrusivePtr<Node> label = MakeIntrusive<Node>();
    if (IntrusivePtr<Font> font = LanguageManager::Instance().GetFont(0))
        font->BuildText(text, label, kTextColour, kTextShadowType, kTextShadow, true);
    return label;
}

/// Hangs `node` under the component's scene node at `position`, on that node's layer, and notes it
/// among `added`.
void Attach(const IntrusivePtr<GUIComponent>& component, const IntrusivePtr<Node>& node, const Vector3& position,
            std::vector<IntrusivePtr<Node>>& added)
{
    // A missing component, scene node or node skips the attach, and the node is then not noted for
    // removal either.
    if (!component || !component->GetSceneNode() || !node)
        return;
    const IntrusivePtr<Node>& parent = component->GetSceneNode();
    node->SetPosition(position, true);
    // The node takes the slot's layer so it draws together with the slot's frame.
    node->SetLayer(parent->GetLayer(), true);
    parent->AddChild(node);
    added.push_back(node);
}

// A reaction with the given sound, no second part and the node to show; only the mouse-in look
// carries a sound.
IntrusivePtr<GUIEventReaction> Look(const IntrusivePtr<Node>& node, IntrusivePtr<Sound> sound = nullptr)
{
    return MakeIntrusive<GUIEventReaction>(std::move(sound), nullptr, node);
}

/// The toolbar mark of a weapon upgrade: a scope, a blade or a grenade launcher; null for others.
IntrusivePtr<Node> UpgradeMark(const Stuff& stuff)
{
    NodeManager& nodes = NodeManager::Instance();
    switch (stuff.GetKind())
    {
    case StuffKindOptic:
        return nodes.CreateNode(kOpticMark);
    case StuffKindWeapon:
        if (stuff.GetWeaponType() == kWeaponTypeMelee)
            return nodes.CreateNode(kSwordMark);
        if (stuff.GetWeaponType() == kWeaponTypeRocketLauncher)
            return nodes.CreateNode(kGrenadeMark);
        return nodes.CreateNode(kOpticMark);
    default:
        return nullptr;
    }
}

// A fresh item with only its prototype set, used to read kind and cost for an id that is no held
// item; an unknown id leaves GetPrototype null, which AddButton rejects.
IntrusivePtr<Stuff> StuffOf(uint16_t prototypeId)
{
    IntrusivePtr<Stuff> stuff = MakeIntrusive<Stuff>();
    stuff->SetPrototype(prototypeId);
    return stuff;
}

// Null when the battle has no unit list or the selected unit is not alive.
IntrusivePtr<BattleUnit> SelectedLiveUnit()
{
    const BattleGame& battle = BattleGame::Instance();
    return battle.GetUnitList() ? battle.GetUnitList()->FindAliveUnit(battle.GetSelectedUnitId()) : nullptr;
}

} // namespace

// The actions default to the battle game; they are set before the null check, so a toolbar without
// its component still routes clicks.
GameToolbar::GameToolbar(const IntrusivePtr<GUIComponent>& toolbar, GUIEventHandler click, GUIEventHandler mouseMove)
    : m_toolbar(toolbar)
{
    m_actions.useItem = [](uint16_t prototypeId) { return BattleGame::Instance().UseItem(prototypeId); };
    m_actions.showCost = [](Vector2 position, int32_t kind, int32_t cost, bool showRemaining) {
        BattleGame::Instance().ShowActionPointCost(position, kind, cost, showRemaining);
    };
    const IntrusivePtr<Sound> mouseOver = SoundManager::Instance().LoadSound(kMouseOverSound);
    // Without the toolbar component no buttons exist; AddButton checks the first one and adds
    // nothing.
    if (!m_toolbar)
        return;
    NodeManager& nodes = NodeManager::Instance();
    for (int i = 0; i < kMaxButtons; ++i)
    {
        const IntrusivePtr<Node> normal = nodes.CreateNode(kNormalLook);
        const IntrusivePtr<Node> disabled = nodes.CreateNode(kDisabledLook);
        const IntrusivePtr<Node> mouseIn = nodes.CreateNode(kMouseInLook);
        IntrusivePtr<GUIComponent> button = MakeIntrusive<GUIComponent>(m_toolbar, normal, GUIButton);
        // Enable and mouse-out both bring back the normal look, so leaving a button undoes the
        // mouse-in look.
        button->SetEventReaction(GUIEventOnEnable, Look(normal));
        button->SetEventReaction(GUIEventMouseOut, Look(normal));
        button->SetEventReaction(GUIEventOnDisable, Look(disabled));
        button->SetEventReaction(GUIEventMouseIn, Look(mouseIn, mouseOver));
        button->SetPosition(kFirstButtonX + kButtonStep * static_cast<float>(i), kButtonY, -0.5f);
        button->SetWidth(kButtonWidth);
        button->SetHeight(kButtonHeight);
        // The index ties the button to m_buttonPrototypes; both handlers read it back through
        // GetButtonPrototype.
        button->SetUserData(i);
        // Named "toolbaritem1" to "toolbaritem10", left to right, so that they can be found by name
        // like the layout's own components.
        button->SetName(kItemButtonName + std::to_string(i + 1));
        // Hidden until AddButton fills it.
        button->SetVisible(false);
        // The hint tells why an item cannot be used, so it shows on a disabled button too.
        button->SetForceHint(true);
        button->SetHandler(GUIEventClick, click);
        button->SetHandler(GUIEventMouseMove, mouseMove);
        // A bare panel under the button; AddButton clears and refills its node each fill, leaving
        // the button's look nodes alone.
        m_iconHolders[static_cast<size_t>(i)] = MakeIntrusive<GUIComponent>(button, nullptr, GUIPanel);
        m_buttons[static_cast<size_t>(i)] = std::move(button);
    }
}

GameToolbar::~GameToolbar() = default;

// Must follow the layout's load; a name not found is logged and left null, and the panel then
// works without that part.
void GameToolbar::FindComponents(const Screen& screen)
{
    const auto find = [&screen](const char* name) {
        IntrusivePtr<GUIComponent> component = screen.FindComponent(name);
        if (!component)
            *GetLog() << LogLevel::Error << "Battle toolbar: no component \"" << name << "\" in the screen's layout" << LogEnd();
        return component;
    };
    m_actionPoints = find("value_ap");
    m_actionPointCounter = find("value_ap_counter");
    m_weaponSlot1 = find("weaponslot1");
    m_weaponSlot2 = find("weaponslot2");
    m_secondWeaponHint = find("weaponslot2hint");
    m_endButton = find("endbutton");
    m_swapWeaponButton = find("swapweaponbutton");
    m_secondWeaponIcon = find("secondweaponicon");
    m_inventoryButton = find("inventorybutton");
}

const IntrusivePtr<GUIComponent>& GameToolbar::GetWeaponSlot(int hand) const
{
    // Any hand but 2, including 0, gives the first slot.
    return hand == 2 ? m_weaponSlot2 : m_weaponSlot1;
}

const IntrusivePtr<GUIComponent>& GameToolbar::GetButton(int index) const
{
    // at throws std::out_of_range for an index outside the row.
    return m_buttons.at(static_cast<size_t>(index));
}

const IntrusivePtr<GUIComponent>& GameToolbar::GetIconHolder(int index) const
{
    return m_iconHolders.at(static_cast<size_t>(index));
}

uint16_t GameToolbar::GetButtonPrototype(int index) const
{
    // 0 for any index beyond the buttons the last Fill made: after a fill of 3 items, index 5
    // gives 0.
    if (index < 0 || index >= m_buttonCount)
        return 0;
    return m_buttonPrototypes[static_cast<size_t>(index)];
}

void GameToolbar::Update(const IntrusivePtr<BattleUnit>& unit)
{
    // The mouse hint is emptied first, since the buttons it may belong to are rebuilt or hidden
    // below.
    if (ScreenManager::HasInstance())
        if (const IntrusivePtr<GameMouse>& mouse = ScreenManager::Instance().GetGameMouse())
            mouse->ShowHint(std::string());
    // For a null, dead or foreign unit the whole toolbar hides and nothing below runs, so the old
    // buttons stay as they were until the next shown update.
    const bool shown = unit && unit->IsLiving() && unit->IsOwn();
    if (m_toolbar)
        m_toolbar->SetVisible(shown);
    if (!shown)
        return;
    // The end button only shows on the own turn.
    if (m_endButton)
        m_endButton->SetVisible(IsOwnTurn());

    // Only what the last update hung there goes: the slots' frames are the layout's own children.
    for (const IntrusivePtr<Node>& node : m_slotNodes)
        if (HierarchyNode* parent = node->GetParent())
            (void)parent->RemoveChild(node, true);
    m_slotNodes.clear();
    // Emptied so that a unit without a first weapon keeps no hint from the previous unit.
    if (m_weaponSlot1)
        m_weaponSlot1->SetHint(std::string());

    const IntrusivePtr<GameContainer>& container = unit->GetContainer();
    const Vector3 slotPlace(0.0f, 0.0f, -0.1f);
    // Both slots need the container as well, since BuildStuffView takes it by reference.
    if (const IntrusivePtr<Stuff> first = unit->GetWeapon(1); first && container)
    {
        if (m_weaponSlot1)
            m_weaponSlot1->SetHint(HintOf(first, *unit));
        Attach(m_weaponSlot1, BuildStuffView(first, *container, &unit->GetStats()), slotPlace, m_slotNodes);
    }
    if (const IntrusivePtr<Stuff> second = unit->GetWeapon(2); second && container)
    {
        Attach(m_weaponSlot2, BuildStuffView(second, *container, &unit->GetStats()), slotPlace, m_slotNodes);
        Vector2 size;
        if (IntrusivePtr<Node> hint = CreateHintNode(HintOf(second, *unit), size, false);
            hint && m_secondWeaponHint && m_secondWeaponHint->GetSceneNode())
        {
            // Raised by its own height so it stands above the hint component's anchor, e.g. a
            // 40-high hint at y -40.
            hint->SetPosition(Vector3(0.0f, -size.y, -1.0f), true);
            hint->SetLayer(kHintLayer, true);
            m_secondWeaponHint->GetSceneNode()->AddChild(hint);
            m_slotNodes.push_back(hint);
        }
        Attach(m_secondWeaponIcon, second->CreateIconNode(nullptr, OwnPlayerLevel(), false), Vector3(0.0f, 0.0f, 0.0f),
               m_slotNodes);
    }
    // The counter shows the unit's points left as a plain number, beside the icon row of
    // ShowActionPoints.
    if (m_actionPointCounter)
        m_actionPointCounter->SetCaption(IntToString(unit->GetActionPoints(BattleUnit::ActionPointsLeft)));
    Fill(unit);
}

// Only the buttons shown by the last fill are hidden, then the count restarts at zero and buttons
// fill left to right: blade, launcher, scope, then held scopes, traps and medkits in the
// repository's order; AddButton drops anything past the last button.
void GameToolbar::Fill(const IntrusivePtr<BattleUnit>& unit)
{
    for (int i = 0; i < m_buttonCount; ++i)
        m_buttons[static_cast<size_t>(i)]->SetVisible(false);
    m_buttonCount = 0;

    // Without a first weapon every button stays hidden, held items included.
    const IntrusivePtr<Stuff> weapon = unit ? unit->GetWeapon(1) : nullptr;
    if (!weapon)
    {
        *GetLog() << LogLevel::Error << "Cannot get current weapon" << LogEnd();
        return;
    }
    const IntrusivePtr<GameContainer>& container = unit->GetContainer();

    // The weapon's own extras first: its blade, its launcher with the grenades held, its scope.
    if (const uint16_t sword = weapon->GetUpgrade(3); sword != 0)
        AddButton(unit, StuffOf(sword), -1, true);
    // The launcher's count is the amount the out parameter gives for the ammo it takes; with no
    // such ammo it stays 0 and no number shows.
    if (const uint16_t launcher = weapon->GetUpgrade(2); launcher != 0)
    {
        const IntrusivePtr<Stuff> stuff = StuffOf(launcher);
        int rounds = 0;
        if (container)
            if (const IntrusivePtr<Stuff> ammo = container->FindAmmoFor(stuff))
                (void)container->CountPrototype(ammo->GetPrototypeId(), rounds);
        AddButton(unit, stuff, rounds, true);
    }
    if (const uint16_t optic = weapon->GetUpgrade(1); optic != 0)
        AddButton(unit, StuffOf(optic), -1, true);
    // Without a container only the weapon's own upgrades appear.
    if (!container)
        return;

    PrototypeRepository& repository = PrototypeRepository::Instance();
    for (const int kind : {StuffKindOptic, StuffKindTrap, StuffKindMedkit})
        for (const uint16_t prototypeId : repository.GetStuffList(kind))
        {
            const IntrusivePtr<Stuff> first = container->FindByPrototype(prototypeId);
            if (!first)
                continue;
            // Traps show the call's return value, medkits the out parameter's total and only when
            // it is above zero; scopes show no number.
            int total = 0;
            const int items = container->CountPrototype(prototypeId, total);
            if (kind == StuffKindOptic)
                AddButton(unit, first, -1, false);
            else if (kind == StuffKindTrap)
                AddButton(unit, first, items, false);
            else if (total > 0)
                AddButton(unit, first, total, false);
        }
}

void GameToolbar::AddButton(const IntrusivePtr<BattleUnit>& unit, const IntrusivePtr<Stuff>& stuff, int count,
                            bool weaponUpgrade)
{
    // An upgrade id from the server that names no prototype has nothing to show or use.
    if (m_buttonCount >= kMaxButtons || !unit || !stuff || !stuff->GetPrototype() || !m_buttons[0])
        return;
    const size_t i = static_cast<size_t>(m_buttonCount);
    const IntrusivePtr<GUIComponent>& button = m_buttons[i];
    const IntrusivePtr<Node>& holder = m_iconHolders[i]->GetSceneNode();
    const int16_t cost = stuff->GetActionPointCost();
    // Only common points count here: a cost of 4 with 3 common points disables the button, which
    // still shows with its hint.
    bool enabled = unit->GetActionPoints(BattleUnit::ActionPointsCommon) >= cost;

    // Clears the icon and labels of whatever this button showed before.
    holder->RemoveAllChildren();
    IntrusivePtr<Node> icon;
    if (!weaponUpgrade)
    {
        icon = stuff->CreateIconNode(nullptr, OwnPlayerLevel(), false);
        if (icon)
            icon->SetScaleUniform(kItemIconScale);
    }
    else
    {
        // An upgrade shows its mark instead of its item icon.
        icon = UpgradeMark(*stuff);
        // A launcher without its rounds cannot fire, whatever the points say.
        if (stuff->GetKind() == StuffKindWeapon && enabled && stuff->NeedsAmmo() &&
            (!unit->GetContainer() || !unit->GetContainer()->FindAmmoFor(stuff)))
            enabled = false;
    }
    button->SetEnabled(enabled);
    if (icon)
    {
        icon->SetPosition(Vector3(0.0f, -10.0f, -0.1f), true);
        holder->AddChild(icon);
    }
    // A count of 1, 0 or -1 shows no number; only counts of 2 and up get a label at the holder's
    // right.
    if (count > 1)
    {
        IntrusivePtr<Node> label = TextNode(IntToString(count));
        label->SetPosition(Vector3(16.0f, -9.0f, -10.1f), true);
        label->AlignAt(Vector2(16.0f, -9.0f), kAlignRight, kKeepPosition);
        holder->AddChild(label);
    }
    // Free items show no cost label.
    if (cost != 0)
    {
        IntrusivePtr<Node> label = TextNode("#{ap} " + IntToString(cost));
        label->SetPosition(Vector3(0.0f, 9.0f, -10.0f), true);
        label->AlignAt(Vector2(0.0f, 9.0f), kAlignCentre, kKeepPosition);
        holder->AddChild(label);
    }
    // Set again after the children are added, so the new icon and labels share the holder's layer.
    holder->SetLayer(holder->GetLayer(), true);
    button->SetVisible(true);
    button->SetHint(HintOf(stuff, *unit));
    // Recorded under the button's index so the handlers can map the button back to its item.
    m_buttonPrototypes[i] = stuff->GetPrototypeId();
    ++m_buttonCount;
}

// Builds the point row: common points, then move points, then lost points, with the "_h" variants
// marking what the previewed action would spend. Example with 5 common, 3 move, 2 lost, kind 1 and
// cost 4: u1 = 3 move points cover the cost first, n = 1 common point the rest, giving 4 common, 1
// common_h, 3 move_h and 2 void icons.
std::string BuildActionPointMarkup(int32_t common, int32_t move, int32_t lost, int32_t kind, int32_t cost)
{
    const auto clampCount = [](int32_t value) { return std::clamp(value, 0, kMaxIconsPerCount); };
    const int32_t a0 = clampCount(common);
    const int32_t a1 = clampCount(move);
    // A negative cost counts as 0.
    int32_t n = std::max(cost, 0);
    int32_t u1 = 0;
    if (kind == 1)
    {
        // A move the unit cannot afford marks nothing, e.g. cost 9 with 5 + 3 points.
        if (a0 + a1 < n)
            n = 0;
        else
        {
            u1 = std::min(a1, n);
            n -= u1;
        }
    }
    else if (kind == 0)
        n = std::min(n, a0);
    else
        n = 0;

    std::string text;
    const auto repeat = [&text](int32_t times, const char* icon) {
        for (int32_t i = 0; i < times; ++i)
            text += icon;
    };
    repeat(a0 - n, "#{ap_common}");
    repeat(n, "#{ap_common_h}");
    repeat(a1 - u1, "#{ap_move}");
    repeat(u1, "#{ap_move_h}");
    repeat(clampCount(lost), "#{ap_void}");
    return text;
}

void GameToolbar::ShowActionPoints(const IntrusivePtr<BattleUnit>& unit, int32_t kind, int32_t cost)
{
    if (!unit)
        return;
    // The counter is shown only on the own turn; the icon row is always refreshed.
    if (m_actionPointCounter)
        m_actionPointCounter->SetVisible(IsOwnTurn());
    if (m_actionPoints)
        m_actionPoints->SetCaption(BuildActionPointMarkup(unit->GetActionPoints(BattleUnit::ActionPointsCommon),
                                                          unit->GetActionPoints(BattleUnit::ActionPointsMove),
                                                          unit->GetActionPoints(BattleUnit::ActionPointsSpent), kind,
                                                          cost));
}

void GameToolbar::ShowSecondWeaponSlot(const IntrusivePtr<BattleUnit>& unit, bool show)
{
    // Only an own living unit's slot moves; otherwise nothing changes, the preview included.
    if (!unit || !unit->IsOwn() || !unit->IsLiving())
        return;
    // Showing previews one common point; hiding resets the preview to no cost.
    ShowActionPoints(unit, 0, show ? kSwitchWeaponPreview : 0);
    if (show)
        (void)SoundManager::Instance().Play(kSlideSound);

    if (const IntrusivePtr<GUIComponent> frame = m_toolbar ? m_toolbar->FindChild("weaponslot2frame") : nullptr;
        frame && frame->GetSceneNode())
    {
        const IntrusivePtr<Node>& node = frame->GetSceneNode();
        // Dropping pending keyframes lets a quick toggle slide from wherever the frame is now,
        // keeping its x.
        node->ResetKeyframes();
        IntrusivePtr<Keyframe> slide = MakeIntrusive<Keyframe>(node->GetTimerTime() + kSlideMs);
        slide->SetPositionXYZ(node->GetPosition().x, show ? kFrameShownY : kFrameHiddenY, kFrameZ);
        node->AddKeyframe(slide);
    }
    if (m_secondWeaponHint && m_secondWeaponHint->GetSceneNode())
    {
        const IntrusivePtr<Node>& node = m_secondWeaponHint->GetSceneNode();
        node->ResetKeyframes();
        // The hint vanishes at once; when showing, it fades back in through two keyframes whose
        // colours differ only in the top byte, from zero to full.
        node->SetAlpha(0);
        if (show)
        {
            const int64_t now = node->GetTimerTime();
            IntrusivePtr<Keyframe> start = MakeIntrusive<Keyframe>(now + kHintFadeStartMs);
            start->SetColor(0x00FFFFFFu);
            node->AddKeyframe(start);
            IntrusivePtr<Keyframe> end = MakeIntrusive<Keyframe>(now + kHintFadeEndMs);
            end->SetColor(0xFFFFFFFFu);
            node->AddKeyframe(end);
        }
    }
}

// Passes the item of the clicked button to useItem; its result is ignored.
void OnToolbarButtonClick(const GameToolbar& toolbar, const IntrusivePtr<GUIComponent>& sender)
{
    if (!sender || !toolbar.GetActions().useItem)
        return;
    (void)toolbar.GetActions().useItem(toolbar.GetButtonPrototype(sender->GetUserData()));
}

void OnToolbarButtonMouseMove(const GameToolbar& toolbar, const IntrusivePtr<GUIComponent>& sender, int x, int y)
{
    if (!sender || !toolbar.GetActions().showCost)
        return;
    // Stops on 0, i.e. a button beyond the last fill, and when no selected unit is alive.
    const uint16_t prototypeId = toolbar.GetButtonPrototype(sender->GetUserData());
    if (prototypeId == 0 || !SelectedLiveUnit())
        return;
    const int16_t cost = StuffOf(prototypeId)->GetActionPointCost();
    // Shows the item's common-point cost beside the mouse: at (100, 50) it stands at (70, 48).
    toolbar.GetActions().showCost(Vector2(static_cast<float>(x), static_cast<float>(y)) + kCostOffset, 0, cost, false);
}
