#pragma once

#include "engine/core/BaseFile.h"
#include "engine/core/EngineConfig.h"
#include "engine/core/MemoryFile.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/model/units/SkillPreset.h"
#include "tests/game/model/PrototypeFixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

/// Perk and language files for unit tests, written below the test's working folder; a fresh skill
/// preset and language per test.
class UnitFixture : public PrototypeFixture
{
protected:
    void SetUp() override
    {
        PrototypeFixture::SetUp();
        SkillPreset::DestroyInstance();
    }

    void TearDown() override
    {
        SkillPreset::DestroyInstance();
        LanguageManager::DestroyInstance();
        EngineConfig::DestroyInstance();
        BaseFile::SetShortStringLengths(false);
        PrototypeFixture::TearDown();
    }

    /// A perk file: `body` inside the "perc" element.
    void WritePerc(const std::string& name, const std::string& body)
    {
        WritePrototype("perc/" + name + ".xml", "<perc>" + body + "</perc>\n");
    }

    /// The English language file with `body` inside its "hierarchy" element.
    void WriteLanguage(const std::string& body)
    {
        ASSERT_TRUE(WriteTextFile(m_folder + "/data/language/English_1252.xml",
                                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hierarchy>" + body + "</hierarchy>\n"));
    }
};

/// Little-endian bytes written by hand, for comparing wire records.
class Bytes
{
public:
    Bytes& U8(uint8_t v) { return Put(v, 1); }
    Bytes& U16(uint16_t v) { return Put(v, 2); }
    Bytes& U32(uint32_t v) { return Put(v, 4); }
    Bytes& U64(uint64_t v) { return Put(v, 8); }
    /// A string with a 16-bit length.
    Bytes& Str(const std::string& text)
    {
        U16(static_cast<uint16_t>(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    Bytes& Zeros(size_t count)
    {
        m_bytes.insert(m_bytes.end(), count, 0);
        return *this;
    }
    [[nodiscard]] const std::vector<uint8_t>& Get() const { return m_bytes; }

private:
    Bytes& Put(uint64_t v, int size)
    {
        for (int i = 0; i < size; ++i)
            m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }

    std::vector<uint8_t> m_bytes;
};

/// The bytes a memory stream holds.
inline std::vector<uint8_t> Contents(const MemoryFile& file)
{
    return {file.GetData(), file.GetData() + file.GetSize()};
}

/// A memory stream holding `bytes`, positioned at its start.
inline IntrusivePtr<MemoryFile> FileOf(const std::vector<uint8_t>& bytes)
{
    IntrusivePtr<MemoryFile> file = MakeIntrusive<MemoryFile>();
    file->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    file->Seek(0, BaseFile::Begin);
    return file;
}

} // namespace testsupport
