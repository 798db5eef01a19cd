#pragma once

#include <cstdint>

class Stuff;

// The shop's rules that do not depend on the screen: what the money buys, what needs a free place
// and which offers belong together.

/// An offer fits the money when the cart's total plus its price does not exceed it (compared as
/// 64-bit numbers: neither side wraps).
[[nodiscard]] bool IsShopOfferAffordable(uint64_t money, int64_t cartTotal, uint32_t price);

/// Whether one more offer of `page` fits the free places: every item (page 0) takes one place,
/// elements and abilities take none but are refused once the items already carted exceed the places.
[[nodiscard]] bool HasShopRoomFor(int page, int freePlaces, int cartedItems);

/// Whether `offer` belongs with the selected `reference`: ammunition and the weapons that fire it
/// (either way round), and a weapon and the upgrades that fit it (either way round).
[[nodiscard]] bool IsRelatedShopOffer(const Stuff& reference, const Stuff& offer);
