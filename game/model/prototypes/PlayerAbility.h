#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <cstdint>
#include <string>

class Node;

/// A player ability bought in the shop (initiative, extra experience, storage size, the "silent"
/// kinds). Read from a file whose "ability" element holds the values as child texts.
class PlayerAbility : public RefCountedObject
{
public:
    /// Reads the file; an empty name gives the defaults (id 0, type -1).
    explicit PlayerAbility(const std::string& fileName);
    ~PlayerAbility() override;

    /// The text of "Ability." + the type's name; empty for a type outside the table.
    [[nodiscard]] std::string GetName() const;
    /// A new node: a copy of the visual (an empty node without one) with the value written on it
    /// ("+3", "-3"; nothing for 0) in font 1 of the current language.
    [[nodiscard]] IntrusivePtr<Node> CreateIconNode() const;

    /// The value as written on the icon: "+3", "-3", and "" for 0.
    [[nodiscard]] static std::string ValueText(int16_t value);

    [[nodiscard]] int GetId() const { return m_id; }
    /// Amount of the bonus.
    [[nodiscard]] int16_t GetValue() const { return m_value; }
    /// Index in the ability type table; -1 when the file named none.
    [[nodiscard]] int GetType() const { return m_type; }
    /// The icon node; null without one. Callers copy it, never change it.
    [[nodiscard]] const IntrusivePtr<Node>& GetVisual() const { return m_visual; }

private:
    int m_id = 0;
    int16_t m_value = 0;
    int m_type = -1;
    IntrusivePtr<Node> m_visual;
};
