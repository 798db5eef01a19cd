#pragma once

#include "engine/presentation/screens/TransitionScreen.h"

#include <cstdint>

/// Builds the shop behind the transition's black with the money and free places of the open-shop
/// answer, pushes it and lets the game client dispatch again.
class ShopScreenOpener : public TransitionAction
{
public:
    ShopScreenOpener(uint64_t money, uint16_t freePlaces) : m_money(money), m_freePlaces(freePlaces) {}
    void Execute() override;

private:
    uint64_t m_money;
    uint16_t m_freePlaces;
};

/// Holds the game client and starts the transition into the shop.
void SwitchToShopScreen(uint64_t money, uint16_t freePlaces);
