#pragma once

#include "game/model/prototypes/StuffPrototype.h"

/// Laser pointer (kind 9): no values of its own.
class LaserPointerPrototype : public StuffPrototype
{
public:
    static constexpr int kKind = StuffKindLaserPointer;

    /// Reads the file; an empty name gives the defaults.
    explicit LaserPointerPrototype(const std::string& fileName);

    [[nodiscard]] int GetKind() const override { return kKind; }
};
