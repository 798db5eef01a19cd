#pragma once

#include "game/model/prototypes/StuffPrototype.h"

class WeaponPrototype;

/// Trap (kind 3), governed by the trap skill: how far it triggers and sees, how hard it is to find,
/// and the weapon that goes off.
class TrapPrototype : public StuffPrototype
{
public:
    static constexpr int kKind = StuffKindTrap;

    /// Reads the file; an empty name gives the defaults. The weapon is looked up in the prototype
    /// repository at once (the trap folder loads after the weapons).
    explicit TrapPrototype(const std::string& fileName);
    ~TrapPrototype() override;

    [[nodiscard]] int GetKind() const override { return kKind; }
    [[nodiscard]] int GetSkillIndex() const override { return 10; }
    [[nodiscard]] std::string GetCategoryText() const override { return "#{s_trap}"; }

    [[nodiscard]] float GetActivateRadius() const { return m_activateRadius; }
    [[nodiscard]] float GetViewRadius() const { return m_viewRadius; }
    [[nodiscard]] int GetDetectLevel() const { return m_detectLevel; }
    /// Detection level added per trap skill point.
    [[nodiscard]] float GetSkillDetectLevel() const { return m_skillDetectLevel; }
    /// View radius added per trap skill point.
    [[nodiscard]] float GetSkillViewRadius() const { return m_skillViewRadius; }
    /// The visual of the trap once placed on the map.
    [[nodiscard]] const std::string& GetPlacedVisual() const { return m_placedVisual; }
    /// The weapon that goes off; null when the file names none or no weapon of that id exists.
    [[nodiscard]] const IntrusivePtr<WeaponPrototype>& GetWeapon() const { return m_weapon; }

private:
    TrapPrototype(const IntrusivePtr<XMLElement>& element, const std::string& fileName);

    float m_activateRadius = 1.5f;
    float m_viewRadius = 1.5f;
    int m_detectLevel = 0;
    float m_skillDetectLevel = 0.0f;
    float m_skillViewRadius = 0.0f;
    std::string m_placedVisual;
    IntrusivePtr<WeaponPrototype> m_weapon;
};
