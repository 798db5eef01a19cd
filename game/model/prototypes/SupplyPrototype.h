#pragma once

#include "game/model/prototypes/StuffPrototype.h"

/// Ammunition (kind 4): the damage values it adds.
class SupplyPrototype : public StuffPrototype
{
public:
    static constexpr int kKind = StuffKindSupply;

    /// Reads the file; an empty name gives the defaults.
    explicit SupplyPrototype(const std::string& fileName);

    [[nodiscard]] int GetKind() const override { return kKind; }
    [[nodiscard]] std::string GetCategoryText() const override { return "#{s_ammo}"; }

    [[nodiscard]] const DamageValues& GetDamageValues() const { return m_damage; }

private:
    SupplyPrototype(const IntrusivePtr<XMLElement>& element, const std::string& fileName);

    DamageValues m_damage{};
};
