#pragma once

#include "game/model/prototypes/StuffPrototype.h"

#include <vector>

/// Weapon (kind 1): type, ammunition, damage, accuracy and distances.
class WeaponPrototype : public StuffPrototype
{
public:
    static constexpr int kKind = StuffKindWeapon;

    /// Reads the file; an empty name gives the defaults.
    explicit WeaponPrototype(const std::string& fileName);

    [[nodiscard]] int GetKind() const override { return kKind; }
    /// The weapon type when it is one of the table (0..10), else -1.
    [[nodiscard]] int GetSkillIndex() const override;
    /// "#{s_" + weapon type name + "}"; empty for a weapon without a known type.
    [[nodiscard]] std::string GetCategoryText() const override;

    /// True when `supplyId` is in the supply list.
    [[nodiscard]] bool AcceptsSupply(uint16_t supplyId) const;

    /// Index in the weapon type table; -1 when the file named none of its entries.
    [[nodiscard]] int GetWeaponType() const { return m_weaponType; }
    /// Animation class of the unit figure holding the weapon.
    [[nodiscard]] int GetFaceAnimationClass() const { return m_faceAnimationClass; }
    /// Ammunition prototype ids, in file order.
    [[nodiscard]] const std::vector<uint16_t>& GetSupplyList() const { return m_supplyList; }
    [[nodiscard]] uint16_t GetBulletsPerShot() const { return m_bulletsPerShot; }
    [[nodiscard]] const DamageValues& GetDamageValues() const { return m_damage; }
    /// Cone angle in radians.
    [[nodiscard]] float GetAngle() const { return m_angle; }
    /// Splash radius in cells.
    [[nodiscard]] float GetSplashRadius() const { return m_splashRadius; }
    [[nodiscard]] float GetDispersion() const { return m_dispersion; }
    /// Accuracy (0..1) at the minimum distance.
    [[nodiscard]] float GetAccuracyNear() const { return m_accuracyNear; }
    /// Accuracy (0..1) at the maximum distance.
    [[nodiscard]] float GetAccuracyFar() const { return m_accuracyFar; }
    [[nodiscard]] uint16_t GetNearDamageMin() const { return m_nearDamageMin; }
    [[nodiscard]] uint16_t GetNearDamageMax() const { return m_nearDamageMax; }
    [[nodiscard]] uint16_t GetFarDamageMin() const { return m_farDamageMin; }
    [[nodiscard]] uint16_t GetFarDamageMax() const { return m_farDamageMax; }
    /// Distances in cells.
    [[nodiscard]] float GetMinDistance() const { return m_minDistance; }
    [[nodiscard]] float GetMaxDistance() const { return m_maxDistance; }

private:
    WeaponPrototype(const IntrusivePtr<XMLElement>& element, const std::string& fileName);

    int m_weaponType = -1;
    int m_faceAnimationClass = 0;
    std::vector<uint16_t> m_supplyList;
    uint16_t m_bulletsPerShot = 1;
    DamageValues m_damage{};
    float m_angle = 0.0f;
    float m_splashRadius = 0.0f;
    float m_dispersion = 0.0f;
    float m_accuracyNear = 1.0f;
    float m_accuracyFar = 1.0f;
    uint16_t m_nearDamageMin = 1;
    uint16_t m_nearDamageMax = 1;
    uint16_t m_farDamageMin = 1;
    uint16_t m_farDamageMax = 1;
    float m_minDistance = 0.0f;
    float m_maxDistance = 8.0f;
};
