#pragma once

#include "engine/core/IntrusivePtr.h"

#include <array>
#include <cstdint>
#include <string>

class GUIComponent;
class Node;
class Screen;
class Stuff;
struct UnitStats;

/// The armour and weapon slots of the item screens that show a unit's equipment (the unit
/// inventory and the unit storage): each slot's component, which holds the stuff's picture, the
/// frame around it and the picture shown while it is empty, with the rules both screens apply to
/// the equipped ids. Keeps references to the components; the screen keeps them alive.
class EquipmentSlots
{
public:
    static constexpr int kCount = 3;
    using Ids = std::array<uint64_t, kCount>;

    /// Finds "armorslot", "weaponslot1", "weaponslot2", their frames and their empty pictures in
    /// the screen's layout (each missing one is logged by the screen).
    void Find(const Screen& screen);

    /// Shows `node` (null: nothing) with `hint` in slot 0..2, on `layer` with `alpha`, in place of
    /// what it showed; its empty picture shows exactly while nothing does. False for another slot
    /// or without the slot's component.
    bool Show(int slot, const IntrusivePtr<Node>& node, const std::string& hint, int layer, uint8_t alpha) const;
    /// Gives slot 0..2's frame and empty picture the layout's looks of those names.
    void SetLooks(int slot, const char* frameLook, const char* placeholderLook) const;

    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetSlot(int slot) const { return m_slots[Index(slot)]; }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetFrame(int slot) const { return m_frames[Index(slot)]; }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetPlaceholder(int slot) const { return m_placeholders[Index(slot)]; }

    /// Whether `stuff` may go into slot 0..2 for the unit of `stats` at player `level`: it fits the
    /// slot and the unit can use it. With `explain`, a stuff the unit cannot use shows what it lacks.
    [[nodiscard]] static bool MayEquip(const IntrusivePtr<Stuff>& stuff, int slot, const UnitStats& stats, int16_t level,
                                       bool explain);
    /// Puts `id` into slot 0..2 of `equipped` and out of any other: a stuff stands in one slot.
    static void Equip(Ids& equipped, int slot, uint64_t id);
    /// Fits the upgrade `upgrade` to `target`: the target's upgrade of its type becomes what the
    /// upgrade's list pairs with the target's prototype. False, nothing changed, when `upgrade` is
    /// no upgrade.
    static bool FitUpgrade(Stuff& target, const Stuff& upgrade);

private:
    [[nodiscard]] static size_t Index(int slot) { return slot >= 0 && slot < kCount ? static_cast<size_t>(slot) : 0; }

    std::array<IntrusivePtr<GUIComponent>, kCount> m_slots;
    std::array<IntrusivePtr<GUIComponent>, kCount> m_frames;
    std::array<IntrusivePtr<GUIComponent>, kCount> m_placeholders;
};
