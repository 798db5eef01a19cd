/*
 * Implements the shop's screen-independent checks: money against the cart total plus a price, free
 * places against carted items, and which stuff belongs with a selected one. Relations go through
 * prototypes: weapon prototypes list the supplies they accept, and upgrade prototypes look up
 * weapon prototypes.
 */
#include "game/screens/ShopRules.h"

#include "game/model/items/Stuff.h"
#include "game/model/prototypes/StuffUpgrade.h"
#include "game/model/prototypes/WeaponPrototype.h"

namespace {

[[nodiscard]] bool FiresAmmunition(const Stuff& weapon, const Stuff& ammunition)
{
    const IntrusivePtr<WeaponPrototype> prototype = StuffPrototypeCast<WeaponPrototype>(weapon.GetPrototype());
    // A weapon whose prototype is not a WeaponPrototype yields null here, so it fires nothing.
    return prototype && ammunition.GetKind() == StuffKindSupply && prototype->AcceptsSupply(ammunition.GetPrototypeId());
}

[[nodiscard]] bool UpgradeFits(const Stuff& upgrade, const Stuff& weapon)
{
    const IntrusivePtr<StuffUpgrade> prototype = StuffPrototypeCast<StuffUpgrade>(upgrade.GetPrototype());
    // Only a positive lookup result counts as a fit; zero or below means the upgrade does not fit.
    return prototype && weapon.GetKind() == StuffKindWeapon && prototype->FindInstalledPrototype(weapon.GetPrototypeId()) > 0;
}

} // namespace

bool IsShopOfferAffordable(uint64_t money, int64_t cartTotal, uint32_t price)
{
    // A negative cart total counts as zero and never lowers the sum.
    const uint64_t total = cartTotal > 0 ? static_cast<uint64_t>(cartTotal) : 0;
    // total + price cannot wrap: both stay far below 2^64.
    return total + price <= money;
}

bool HasShopRoomFor(int page, int freePlaces, int cartedItems)
{
    // Example: on page 0 with 3 carted items, 4 free places are needed; other pages need 3.
    const int needed = page == 0 ? cartedItems + 1 : cartedItems;
    return freePlaces >= needed;
}

bool IsRelatedShopOffer(const Stuff& reference, const Stuff& offer)
{
    switch (reference.GetKind())
    {
    case StuffKindSupply:
        // Here the reference is the ammunition, so the offer is tested as the weapon.
        return FiresAmmunition(offer, reference);
    case StuffKindWeapon:
        return FiresAmmunition(reference, offer) || UpgradeFits(offer, reference);
    case StuffKindUpgrade:
        return UpgradeFits(reference, offer);
    default:
        return false;
    }
}
