/*
 * Stores a unit's face as three parallel per-slot arrays and writes them in a fixed order:
 * permanent ids, then temporary ids, then expiry times. A temporary element overrides the
 * permanent one in its slot until it is cleared. Nothing here compares the expiry with the current
 * time.
 */
#include "game/model/units/UnitFace.h"

#include "engine/core/BaseFile.h"
#include "engine/core/MemoryFile.h"

#include <algorithm>

UnitFace::UnitFace(BaseFile* stream)
{
    if (stream)
        Read(*stream);
}

void UnitFace::Write(BaseFile& stream) const
{
    for (uint32_t id : permanent)
        stream << id;
    for (uint32_t id : temporary)
        stream << id;
    for (uint64_t time : expiry)
        stream << time;
}

void UnitFace::Read(BaseFile& stream)
{
    for (uint32_t& id : permanent)
        stream >> id;
    for (uint32_t& id : temporary)
        stream >> id;
    for (uint64_t& time : expiry)
        stream >> time;
}

void UnitFace::CopyFrom(const UnitFace& other)
{
    MemoryFile file;
    other.Write(file);
    // Write leaves the position at the end of the data, so the file is rewound before Read, which
    // would otherwise start past it.
    file.Seek(0, BaseFile::Begin);
    Read(file);
}

uint32_t UnitFace::GetElement(int slot) const
{
    if (slot < 0 || slot >= kSlotCount)
        return 0;
    const size_t index = static_cast<size_t>(slot);
    return temporary[index] != 0 ? temporary[index] : permanent[index];
}

bool UnitFace::HasElement(uint32_t id) const
{
    // Empty slots hold 0, so id 0 would always match.
    if (id == 0)
        return false;
    return std::find(permanent.begin(), permanent.end(), id) != permanent.end() ||
           std::find(temporary.begin(), temporary.end(), id) != temporary.end();
}

void UnitFace::ClearTemporary()
{
    temporary.fill(0);
    expiry.fill(0);
}

bool UnitFace::PutElement(uint32_t id, int category, uint32_t lifetimeDays, uint64_t now)
{
    if (id == 0 || category < 0 || category >= kSlotCount)
        return false;
    const size_t index = static_cast<size_t>(category);
    if (lifetimeDays != 0)
    {
        temporary[index] = id;
        // Example: 2 days from now N gives an expiry of N + 2 * 864000000000.
        expiry[index] = now + static_cast<uint64_t>(lifetimeDays) * kDay;
    }
    else
        permanent[index] = id;
    return true;
}
