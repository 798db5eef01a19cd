#pragma once

#include "game/model/prototypes/StuffPrototype.h"

/// Medical kit (kind 2), governed by the medikit skill.
class MedkitPrototype : public StuffPrototype
{
public:
    static constexpr int kKind = StuffKindMedkit;

    /// Reads the file; an empty name gives the defaults.
    explicit MedkitPrototype(const std::string& fileName);

    [[nodiscard]] int GetKind() const override { return kKind; }
    [[nodiscard]] int GetSkillIndex() const override { return 11; }
    [[nodiscard]] std::string GetCategoryText() const override { return "#{s_medikit}"; }

    /// Hit points one use restores before skill bonuses.
    [[nodiscard]] int GetHitPoints() const { return m_hitPoints; }

private:
    MedkitPrototype(const IntrusivePtr<XMLElement>& element, const std::string& fileName);

    int m_hitPoints = 1;
};
