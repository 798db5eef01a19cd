#pragma once

#include "game/model/prototypes/StuffPrototype.h"

class Perc;

/// Implant (kind 6): grants a perk.
class ImplantantPrototype : public StuffPrototype
{
public:
    static constexpr int kKind = StuffKindImplantant;

    /// Reads the file; an empty name gives the defaults. The perk is looked up in the prototype
    /// repository at once; an unknown one is logged and leaves the implant without a perk.
    explicit ImplantantPrototype(const std::string& fileName);
    ~ImplantantPrototype() override;

    [[nodiscard]] int GetKind() const override { return kKind; }
    [[nodiscard]] std::string GetCategoryText() const override { return "#{s_implantant}"; }

    /// The perk the implant grants; null for none.
    [[nodiscard]] const IntrusivePtr<Perc>& GetFeature() const { return m_feature; }

private:
    ImplantantPrototype(const IntrusivePtr<XMLElement>& element, const std::string& fileName);

    IntrusivePtr<Perc> m_feature;
};
