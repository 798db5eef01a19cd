#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

/// A byte stream: disk files (File) and growable in-memory buffers (MemoryFile). Every stored or sent
/// record is read and written through it: numbers as their little-endian bytes in their natural
/// width, strings with a length prefix (see WriteString / ReadString).
class BaseFile : public RefCountedObject
{
public:
    enum ESeekType
    {
        Current = 0, ///< from the current position
        Begin = 1,   ///< from the beginning
        End = 2,     ///< back from the end: position = size - offset
    };

    /// Base: false.
    [[nodiscard]] virtual bool Close();
    /// Base: the bookkeeping that derived classes call after moving `count` bytes (position += count).
    virtual int32_t Read(void* buffer, int32_t count);
    /// Base: bookkeeping after writing `count` bytes: the position advances and the size grows to it.
    virtual int32_t Write(const void* buffer, int32_t count);
    /// Moves the position (a negative result becomes 0; no upper bound) and returns it.
    virtual int32_t Seek(int32_t offset, ESeekType origin);
    /// True when the position equals the size.
    [[nodiscard]] virtual bool IsEOF() const;
    [[nodiscard]] virtual int32_t GetSize() const;
    virtual void SetSize(int32_t size);
    /// Base: empty.
    [[nodiscard]] virtual std::string GetName() const;

    [[nodiscard]] bool IsOpened() const { return m_opened; }
    [[nodiscard]] int32_t GetPosition() const { return m_position; }

    /// The process-wide switch between 16-bit (on) and 32-bit (off, the start value) string lengths.
    /// The game client turns it on first thing: its peers and files expect 16-bit lengths.
    static void SetShortStringLengths(bool shortLengths);
    [[nodiscard]] static bool UsesShortStringLengths();

protected:
    int32_t m_position = 0;
    int32_t m_size = 0;
    bool m_opened = false;
};

/// Longest text ReadString keeps; the rest of a longer stored string is skipped.
inline constexpr int32_t kMaxStreamStringLength = 10000;
/// Longest text WriteString stores under 16-bit lengths (the readers take the prefix as signed).
inline constexpr int32_t kMaxShortStreamStringLength = 32767;

/// Writes a length prefix (16 or 32 bits, see BaseFile::SetShortStringLengths) and the text's bytes.
/// Under 16-bit lengths a text over 32767 bytes is cut to its first 32767 bytes with a warning; the
/// field is always written, since readers take fields by position.
void WriteString(BaseFile& stream, const std::string& text);

/// Reads a string written by WriteString into `text`. A stored length above 10000 (compared unsigned,
/// so a 16-bit prefix of 32768 or more counts) is logged as a warning; the first 10000 bytes are kept
/// and the rest of the string is skipped so the next field reads from its own place. The text ends at
/// the first zero byte among the bytes read.
BaseFile& ReadString(BaseFile& stream, std::string& text);

/// Writes a number as its little-endian bytes in its natural width.
template <class T>
    requires std::is_arithmetic_v<T>
BaseFile& operator<<(BaseFile& stream, T value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        for (size_t i = 0; i < sizeof(T) / 2; ++i)
            std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
    stream.Write(bytes, static_cast<int32_t>(sizeof(T)));
    return stream;
}

/// Reads a number from its little-endian bytes; bytes the stream cannot deliver read as 0.
template <class T>
    requires std::is_arithmetic_v<T>
BaseFile& operator>>(BaseFile& stream, T& value)
{
    unsigned char bytes[sizeof(T)] = {};
    stream.Read(bytes, static_cast<int32_t>(sizeof(T)));
    if constexpr (std::endian::native == std::endian::big)
        for (size_t i = 0; i < sizeof(T) / 2; ++i)
            std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
    std::memcpy(&value, bytes, sizeof(T));
    return stream;
}

inline BaseFile& operator<<(BaseFile& stream, const std::string& text)
{
    WriteString(stream, text);
    return stream;
}

inline BaseFile& operator<<(BaseFile& stream, const char* text)
{
    WriteString(stream, text ? std::string(text) : std::string());
    return stream;
}

inline BaseFile& operator>>(BaseFile& stream, std::string& text)
{
    return ReadString(stream, text);
}
