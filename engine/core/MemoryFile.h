#pragma once

#include "engine/core/BaseFile.h"

#include <memory>

/// A growable in-memory stream: the carrier of every game message and datagram. Its capacity grows in
/// whole blocks of 512 bytes and never shrinks while it is open. A read past the end delivers what is
/// left and sets the overrun flag for good, so a reader can tell a truncated record afterwards.
class MemoryFile : public BaseFile
{
public:
    /// Open at once; a non-zero `initialCapacity` reserves room for that many bytes in one allocation.
    explicit MemoryFile(int32_t initialCapacity = 0);
    ~MemoryFile() override = default;

    /// Discards the contents (closing first when open) and opens empty at position 0.
    virtual void Open();
    /// Frees the contents; false (with an error) when not open.
    [[nodiscard]] bool Close() override;
    /// Copies up to `count` bytes from the position. Past the end: the bytes that remain and the
    /// overrun flag, with a warning the first time only. 0 (with an error) when not open.
    int32_t Read(void* buffer, int32_t count) override;
    /// Copies `count` bytes at the position, growing the size as needed. 0 (with an error) when not open.
    int32_t Write(const void* buffer, int32_t count) override;
    int32_t Seek(int32_t offset, ESeekType origin) override;
    [[nodiscard]] int32_t GetSize() const override;
    /// Grows the size to `size` (never shrinks); new bytes read as 0.
    void SetSize(int32_t size) override;

    /// Writes the whole contents at the end of `target`.
    virtual void SaveTo(BaseFile& target);
    void SaveTo(const IntrusivePtr<BaseFile>& target) { SaveTo(*target); }
    /// Reads up to `count` bytes from `source` at its position and writes those read here.
    virtual void LoadFrom(BaseFile& source, int32_t count);
    void LoadFrom(const IntrusivePtr<BaseFile>& source, int32_t count) { LoadFrom(*source, count); }

    /// True once a read was cut short by the end of the contents.
    [[nodiscard]] bool IsOverrun() const { return m_overrun; }
    /// The contents (GetSize() bytes); null when nothing was ever written.
    [[nodiscard]] const uint8_t* GetData() const { return m_buffer.get(); }
    [[nodiscard]] uint8_t* GetData() { return m_buffer.get(); }
    [[nodiscard]] int32_t GetCapacity() const { return m_capacity; }

private:
    bool m_overrun = false;
    std::unique_ptr<uint8_t[]> m_buffer;
    int32_t m_capacity = 0;
};
