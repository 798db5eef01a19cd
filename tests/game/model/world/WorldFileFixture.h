#pragma once

#include "game/model/world/ClanRepository.h"
#include "game/model/world/LocationManager.h"
#include "tests/engine/presentation/LanguageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

/// Preset files read by the test from a fresh working folder of its own, with fresh location and
/// clan singletons and the log captured.
class WorldFileFixture : public LanguageFixture
{
protected:
    void SetUp() override
    {
        LanguageFixture::SetUp();
        LocationManager::DestroyInstance();
        ClanRepository::DestroyInstance();
    }

    void TearDown() override
    {
        LocationManager::DestroyInstance();
        ClanRepository::DestroyInstance();
        LanguageFixture::TearDown();
    }

    /// Moves to the build's program folder, where the data set lies in "data/" (TearDown moves back).
    static void EnterDataSet()
    {
        ASSERT_TRUE(testsupport::EnterProgramFolder());
    }

    [[nodiscard]] size_t CountLines(const std::string& text) const
    {
        const std::vector<std::string> lines = m_log->Messages();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    /// Fails on every warning or error logged so far.
    void ExpectNoComplaint() const
    {
        for (const std::string& line : m_log->Messages())
        {
            EXPECT_EQ(line.find("Warning"), std::string::npos) << line;
            EXPECT_EQ(line.find("Error"), std::string::npos) << line;
        }
    }
};

} // namespace testsupport
