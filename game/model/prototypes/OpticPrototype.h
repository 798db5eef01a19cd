/*
 * Declares the optic item prototype: a fixed kind and category text plus a view radius read from
 * the file, which stays at 1 when the file gives none.
 */
#pragma once

#include "game/model/prototypes/StuffPrototype.h"

/// Optic (kind 5).
class OpticPrototype : public StuffPrototype
{
public:
    static constexpr int kKind = StuffKindOptic;

    /// Reads the file; an empty name gives the defaults.
    explicit OpticPrototype(const std::string& fileName);

    [[nodiscard]] int GetKind() const override { return kKind; }
    [[nodiscard]] std::string GetCategoryText() const override { return "#{s_optic}"; }

    [[nodiscard]] int GetViewRadius() const { return m_viewRadius; }

private:
    OpticPrototype(const IntrusivePtr<XMLElement>& element, const std::string& fileName);

    int m_viewRadius = 1;
};
