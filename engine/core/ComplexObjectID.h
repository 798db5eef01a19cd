#pragma once

#include <array>
#include <cstdint>
#include <string>

/// The engine's globally unique identifier: a UUID with an empty state. The login ticket is one.
/// A plain 17-byte value, copied byte for byte; its bytes are also its form inside messages: the
/// empty flag (1 = no identifier), then the UUID in the in-memory layout (a 32-bit and two 16-bit
/// fields, each little-endian, then 8 bytes in order). An empty identifier has all UUID bytes zero.
class ComplexObjectID
{
public:
    static constexpr size_t kByteSize = 17;
    using Bytes = std::array<uint8_t, 16>;

    /// Empty; with `generate`, Generate() right away.
    explicit ComplexObjectID(bool generate = false);

    /// Empty flag 1, UUID zero.
    void Clear();

    /// A new random UUID; false (and cleared) when the system's random source fails.
    [[nodiscard]] bool Generate();

    [[nodiscard]] bool IsEmpty() const { return m_empty != 0; }

    /// "<EmptyComplexObjectID>" when empty, else the upper-case 36-character form
    /// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" (the first three groups read little-endian).
    [[nodiscard]] std::string ToString() const;

    /// Parses the 36-character form (either letter case, no braces); on success stores the UUID and
    /// clears the empty flag. On failure logs "Invalid UUID string: " with the text and leaves the
    /// identifier unchanged.
    [[nodiscard]] bool FromString(const std::string& text);
    /// True when `text` has the form FromString takes; logs nothing.
    [[nodiscard]] static bool IsValidText(const std::string& text);

    /// The 16 UUID bytes in the in-memory layout.
    [[nodiscard]] const Bytes& GetUuid() const { return m_uuid; }

    /// Writes the 17-byte message form into `out`.
    void ToBytes(uint8_t (&out)[kByteSize]) const;
    /// Takes the 17-byte message form as it is.
    void FromBytes(const uint8_t (&in)[kByteSize]);

    bool operator==(const ComplexObjectID& other) const = default;

private:
    uint8_t m_empty = 1;
    Bytes m_uuid{};
};

static_assert(sizeof(ComplexObjectID) == ComplexObjectID::kByteSize, "copied byte for byte into messages");
