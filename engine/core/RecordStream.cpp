/*
 * Implements the guards for ReadRecords. Only a memory file, found by dynamic_cast, can report an
 * overrun; any other stream counts as inside.
 */
#include "engine/core/RecordStream.h"

#include "engine/core/MemoryFile.h"

bool CanReadRecord(const BaseFile& stream)
{
    return stream.GetPosition() < stream.GetSize() && ReadInsideStream(stream);
}

bool ReadInsideStream(const BaseFile& stream)
{
    const auto* memory = dynamic_cast<const MemoryFile*>(&stream);
    return memory == nullptr || !memory->IsOverrun();
}

void NoteMissingRecord(BaseFile& stream)
{
    if (!ReadInsideStream(stream))
        return;
    uint8_t missing = 0;
    stream >> missing;
}
