#pragma once

#include "engine/core/IntrusivePtr.h"

#include <cstdint>

class BaseFile;

// Guards of the count-driven readers of server records. A record announces how many entries
// follow; a truncated or forged record must not make the reader loop or allocate for entries
// that are not there. Every entry takes at least one byte, so a reader that stops at the end of
// the stream reads at most as many entries as the stream has bytes.

/// Whether another entry may be read: bytes remain and no read so far ran past the end.
[[nodiscard]] bool CanReadRecord(const BaseFile& stream);

/// Whether every read so far stayed inside the stream (a memory file's overrun flag; other
/// streams cannot tell and count as inside).
[[nodiscard]] bool ReadInsideStream(const BaseFile& stream);

/// Records on a memory stream that an announced entry was not there, as a read past its end does
/// (the overrun flag), so that the message carrying the record fails its check.
void NoteMissingRecord(BaseFile& stream);

/// Reads up to `count` entries of `Entry` (made with its default constructor, filled by its
/// `Read(stream)`) and hands each whole one to `add`. A count of 0 or below reads nothing; the
/// end of the stream ends the reading (and is noted, NoteMissingRecord), and an entry cut short by
/// it is dropped.
template <class Entry, class Add>
void ReadRecords(BaseFile& stream, int64_t count, Add&& add)
{
    for (int64_t i = 0; i < count; ++i)
    {
        if (!CanReadRecord(stream))
        {
            NoteMissingRecord(stream);
            return;
        }
        IntrusivePtr<Entry> entry = MakeIntrusive<Entry>();
        entry->Read(stream);
        if (!ReadInsideStream(stream))
            return;
        add(entry);
    }
}
