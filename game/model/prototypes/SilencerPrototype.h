#pragma once

#include "game/model/prototypes/StuffPrototype.h"

/// Silencer (kind 8): damage values added to a weapon while it is fitted.
class SilencerPrototype : public StuffPrototype
{
public:
    static constexpr int kKind = StuffKindSilencer;

    /// Reads the file; an empty name gives the defaults (critical power 0.5, the rest 0).
    explicit SilencerPrototype(const std::string& fileName);

    [[nodiscard]] int GetKind() const override { return kKind; }

    [[nodiscard]] const DamageValues& GetDamageValues() const { return m_damage; }

private:
    SilencerPrototype(const IntrusivePtr<XMLElement>& element, const std::string& fileName);

    DamageValues m_damage{0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f};
};
