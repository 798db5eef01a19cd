/*
 * Writes a new team to a stream (the team name, then each unit's name and face in index order) and
 * makes a unit's permanent face elements fit its gender.
 */
#include "game/model/units/NewTeam.h"

#include "engine/core/BaseFile.h"

#include <algorithm>

void NewTeam::Write(BaseFile& stream) const
{
    stream << teamName;
    for (int i = 0; i < kUnitCount; ++i)
    {
        stream << unitNames[static_cast<size_t>(i)];
        faces[static_cast<size_t>(i)].Write(stream);
    }
}

void NewTeam::FixFaceForGender(int unitIndex, int male, const PermanentFaceElements& elements)
{
    // An out-of-range unit index, or an elements value that tests false, changes nothing.
    if (unitIndex < 0 || unitIndex >= kUnitCount || !elements)
        return;
    // Any non-zero male gives gender 1; zero gives 2.
    const int gender = male != 0 ? 1 : 2;
    UnitFace& face = faces[static_cast<size_t>(unitIndex)];
    for (int slot = 0; slot < UnitFace::kSlotCount; ++slot)
    {
        const std::vector<uint32_t> fitting = elements(slot, gender);
        uint32_t& current = face.permanent[static_cast<size_t>(slot)];
        // With no fitting element the slot is cleared to 0. A current element outside the list
        // becomes the first fitting one, and one that fits is kept.
        if (fitting.empty())
            current = 0;
        else if (std::find(fitting.begin(), fitting.end(), current) == fitting.end())
            current = fitting.front();
    }
}
