#pragma once

#include "game/model/units/UnitFace.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class BaseFile;

/// The permanent face elements of an appearance slot for a gender (1 male, 2 female), in the face
/// element repository's order.
using PermanentFaceElements = std::function<std::vector<uint32_t>(int slot, int gender)>;

/// The request that creates a player's team: its name and the names and faces of its three units.
class NewTeam
{
public:
    static constexpr int kUnitCount = 3;

    std::string teamName;
    std::array<std::string, kUnitCount> unitNames;
    std::array<UnitFace, kUnitCount> faces;

    /// Writes the team name, then each unit's name and face record.
    void Write(BaseFile& stream) const;
    /// Makes the permanent elements of unit `unitIndex` fit the gender (`male` non-zero: 1, else 2):
    /// a slot without any element for the gender is emptied, one whose element does not fit gets the
    /// first that does, a fitting one stays. `elements` lists the candidates (normally the face
    /// element repository's permanent elements). Nothing for an index outside 0..2.
    void FixFaceForGender(int unitIndex, int male, const PermanentFaceElements& elements);
};
