// The fuzz corpus replayed through the same entry the fuzzer runs: every input that once mattered
// (a seed or a finding) must pass again without a sanitizer report.
#include "tests/game/client/fuzz/ClientFuzzEntry.h"

#include "engine/core/BaseFile.h"
#include "game/client/BattleLink.h"
#include "game/client/GameClient.h"
#include "tests/support/BuildPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

TEST(ClientFuzzCorpus, EveryInputRunsThroughTheDispatch)
{
    const std::filesystem::path folder = std::filesystem::path(TARVIK_SOURCE_DIR) / "tests/game/client/fuzz_corpus";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 20u);

    testsupport::InitClientFuzz();
    for (const std::filesystem::path& file : files)
    {
        SCOPED_TRACE(file.filename().string());
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(testsupport::RunClientFuzzInput(bytes.data(), bytes.size()), 0);
        EXPECT_FALSE(BattleLink::Instance().IsActive());
        EXPECT_EQ(BattleLink::Instance().GetQueueSize(), 0u);
    }
    testsupport::ReleaseClientFuzz();
    BaseFile::SetShortStringLengths(false);
}

} // namespace
