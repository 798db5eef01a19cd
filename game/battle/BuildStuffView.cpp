/*
 * Builds the view shown in a weapon slot: the weapon's icon, a small icon of the rounds the
 * owner's container holds for it with their count, and, when the weapon carries an under-barrel
 * upgrade, a second small icon with that upgrade's rounds and count. When the container has no
 * round for the weapon, the first round in the weapon's supply list stands in, dimmed and without
 * a count. The helpers below place the small icons and labels by coordinates measured on a 64 x 33
 * icon and shifted to the node's centred origin.
 */
#include "game/battle/BuildStuffView.h"

#include "engine/core/StringConversions.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/client/OwnPlayerData.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/prototypes/WeaponPrototype.h"
#include "game/model/world/PlayerInfo.h"

namespace {

// The weapon's rounds sit at its right, the under-barrel upgrade's at its middle, both small enough
// to leave the weapon readable. The places are laid out on a 64 x 33 weapon icon measured from its
// top-left corner; our icons are centred on their node, hence the shift by half that size.
constexpr float kIconHalfWidth = 32.0f;
constexpr float kIconHalfHeight = 16.5f;
constexpr float kAmmoScale = 0.4f;
// Worked: 19 - 16.5 puts both ammo icons 2.5 from the icon's centre on the y axis.
constexpr float kAmmoY = 19.0f - kIconHalfHeight;
// Worked: 50 - 32 = 18, the weapon's ammo icon sits 18 right of centre, while 20 - 32 = -12 puts
// the upgrade's left of centre.
constexpr float kWeaponAmmoX = 50.0f - kIconHalfWidth;
constexpr float kUpgradeAmmoX = 20.0f - kIconHalfWidth;
// The icon's bottom edge (33 - 16.5 = 16.5); every count label is aligned to sit on it.
constexpr float kIconBottom = 33.0f - kIconHalfHeight;
// Worked: 64 - 32 = 32 is the icon's right edge for the weapon's count, and 34 - 32 = 2 is just
// right of centre for the upgrade's count.
constexpr float kWeaponCountRight = 64.0f - kIconHalfWidth;
constexpr float kUpgradeCountRight = 34.0f - kIconHalfWidth;
constexpr uint32_t kEmptyAmmoColour = 0x60000000u;
constexpr uint32_t kCountColour = 0xFFFFFFFFu;
constexpr uint32_t kCountShadow = 0xFF000000u;
constexpr int kShadowType = 2;
// Passed to AlignAt together with kAlignBottom, so a count's right and bottom edges meet the given
// point.
constexpr int kAlignRight = 2;
constexpr int kAlignBottom = 4;
// The slot that holds an under-barrel launcher or blade.
constexpr int kUnderBarrelSlot = 2;

// Level passed only to the weapon's own icon; 0 when the own player's info is not there yet.
int16_t OwnPlayerLevel()
{
    const IntrusivePtr<PlayerInfo>& info = OwnPlayerData::Instance().GetOwnPlayerInfo();
    return info ? info->GetLevel() : 0;
}

// The sum starts at 0 and the call's return value is dropped, so the caller gets whatever
// CountPrototype added to it.
int CountRounds(const GameContainer& container, const Stuff& ammo)
{
    int total = 0;
    (void)container.CountPrototype(ammo.GetPrototypeId(), total);
    return total;
}

void AddCount(Node& icon, int count, float right)
{
    IntrusivePtr<Node> label = MakeIntrusive<Node>();
    // Without font 0 the label stays an empty node, but it is still positioned and attached.
    if (IntrusivePtr<Font> font = LanguageManager::Instance().GetFont(0))
        font->BuildText(IntToString(count), label, kCountColour, kShadowType, kCountShadow, true);
    // z -2, one step beyond the ammo icon's -1, so the number is drawn over the small icon.
    label->SetPosition(Vector3(0.0f, 0.0f, -2.0f), true);
    label->AlignAt(Vector2(right, kIconBottom), kAlignRight, kAlignBottom);
    icon.AddChild(label);
}

IntrusivePtr<Node> AddAmmoIcon(Node& icon, const Stuff& ammo, float x)
{
    // No stats and level 0: the small ammo icon never gets the usability marking the weapon icon
    // may carry.
    IntrusivePtr<Node> ammoIcon = ammo.CreateIconNode(nullptr, 0, false);
    if (!ammoIcon)
        return nullptr;
    ammoIcon->SetScaleUniform(kAmmoScale);
    ammoIcon->SetPosition(Vector3(x, kAmmoY, -1.0f), true);
    icon.AddChild(ammoIcon);
    return ammoIcon;
}

} // namespace

IntrusivePtr<Node> BuildStuffView(const IntrusivePtr<Stuff>& stuff, const GameContainer& container,
                                  const UnitStats* stats)
{
    // Anything that is not a weapon, or no item at all, gives no view.
    if (!stuff || stuff->GetKind() != StuffKindWeapon)
        return nullptr;
    IntrusivePtr<Node> icon = stuff->CreateIconNode(stats, OwnPlayerLevel(), false);
    if (!icon)
        return nullptr;

    if (stuff->NeedsAmmo())
    {
        // A round the container actually holds for this weapon, or null.
        IntrusivePtr<Stuff> ammo = container.FindAmmoFor(stuff);
        int rounds = 0;
        if (ammo)
            rounds = CountRounds(container, *ammo);
        else if (const IntrusivePtr<WeaponPrototype> weapon = StuffPrototypeCast<WeaponPrototype>(stuff->GetPrototype());
                 weapon && !weapon->GetSupplyList().empty())
        {
            // Nothing to load: the first kind of round the weapon takes stands in, dimmed.
            ammo = MakeIntrusive<Stuff>();
            // A fresh item built only from the prototype id, used just to draw its icon.
            ammo->SetPrototype(weapon->GetSupplyList().front());
        }
        if (ammo)
            if (IntrusivePtr<Node> ammoIcon = AddAmmoIcon(*icon, *ammo, kWeaponAmmoX))
            {
                if (rounds > 0)
                    AddCount(*icon, rounds, kWeaponCountRight);
                else
                    ammoIcon->SetColorTree(kEmptyAmmoColour, true);
            }
    }

    // An upgrade id of 0 in the under-barrel slot means there is none, and no second ammo icon is
    // added.
    if (const uint16_t upgradeId = stuff->GetUpgrade(kUnderBarrelSlot); upgradeId != 0)
    {
        // A temporary item built from the upgrade id alone, so the container can be asked for ammo
        // as for any weapon.
        IntrusivePtr<Stuff> upgrade = MakeIntrusive<Stuff>();
        upgrade->SetPrototype(upgradeId);
        if (const IntrusivePtr<Stuff> ammo = container.FindAmmoFor(upgrade))
            if (AddAmmoIcon(*icon, *ammo, kUpgradeAmmoX))
                AddCount(*icon, CountRounds(container, *ammo), kUpgradeCountRight);
    }
    // Re-applies the icon's own layer last, after every child has been attached.
    icon->SetLayer(icon->GetLayer(), true);
    return icon;
}
