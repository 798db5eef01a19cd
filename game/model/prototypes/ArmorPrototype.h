#pragma once

#include "game/model/prototypes/StuffPrototype.h"

/// Armour (kind 0): damage resistance range and resistances per damage kind.
class ArmorPrototype : public StuffPrototype
{
public:
    static constexpr int kKind = StuffKindArmor;

    /// Reads the file; an empty name gives the defaults.
    explicit ArmorPrototype(const std::string& fileName);

    [[nodiscard]] int GetKind() const override { return kKind; }
    [[nodiscard]] std::string GetCategoryText() const override { return "#{s_armor}"; }

    [[nodiscard]] float GetMinDamageResistance() const { return m_minDamageResistance; }
    [[nodiscard]] float GetMaxDamageResistance() const { return m_maxDamageResistance; }
    /// Resistance per damage kind.
    [[nodiscard]] const DamageValues& GetResistances() const { return m_resistances; }

private:
    ArmorPrototype(const IntrusivePtr<XMLElement>& element, const std::string& fileName);

    float m_minDamageResistance = 0.0f;
    float m_maxDamageResistance = 0.0f;
    DamageValues m_resistances{};
};
