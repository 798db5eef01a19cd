#pragma once

#include "game/model/prototypes/StuffPrototype.h"

#include <utility>
#include <vector>

/// Weapon upgrade (kind 7): the slot it takes, the item it stands for on its own, and which
/// prototype an item becomes once the upgrade is fitted.
class StuffUpgrade : public StuffPrototype
{
public:
    static constexpr int kKind = StuffKindUpgrade;

    /// (stuff prototype id, installed prototype id).
    using Fitting = std::pair<uint16_t, uint16_t>;

    /// Reads the file; an empty name gives the defaults.
    explicit StuffUpgrade(const std::string& fileName);

    [[nodiscard]] int GetKind() const override { return kKind; }
    [[nodiscard]] std::string GetCategoryText() const override { return "#{s_upgrade}"; }

    /// The installed prototype id paired with `stuffId` (first match); 0 when it is not listed.
    [[nodiscard]] uint16_t FindInstalledPrototype(uint16_t stuffId) const;

    /// The slot in the upgrade kind table (0 silencer .. 4 laser); -1 when the file named none.
    [[nodiscard]] int GetUpgradeType() const { return m_upgradeType; }
    /// The prototype of the item the upgrade stands for on its own.
    [[nodiscard]] uint16_t GetFreePrototypeId() const { return m_freePrototypeId; }
    [[nodiscard]] const std::vector<Fitting>& GetFittings() const { return m_fittings; }

private:
    StuffUpgrade(const IntrusivePtr<XMLElement>& element, const std::string& fileName);

    int m_upgradeType = -1;
    uint16_t m_freePrototypeId = 0;
    std::vector<Fitting> m_fittings;
};
