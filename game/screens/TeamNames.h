#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The naming rules of team creation, apart from the screen so that each is checked on its own.

/// The 64 characters a unit or team name may hold: a to z, A to Z, the ten digits, "_" and "-".
inline constexpr const char* kUnitNameCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";

/// True when `name` is not empty, holds only the allowed characters and equals none of `taken`
/// (exact comparison: a case variant of a taken name is another name).
[[nodiscard]] bool IsAllowedUnitName(const std::string& name, const std::vector<std::string>& taken);

/// A preset the rule accepts, drawn with `draw` (a source like `rand`) modulo the number of presets
/// until one fits; empty, without drawing, when none fits (no presets, or all of them taken or
/// against the rule), so the draw cannot loop for ever.
[[nodiscard]] std::string PickRandomUnitName(const std::vector<std::string>& presets,
                                             const std::vector<std::string>& taken,
                                             const std::function<int()>& draw);
