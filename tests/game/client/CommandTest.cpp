/*
 * Checks the Command wire form: Pack writes a 16-bit little-endian id followed by the body's
 * bytes, then rewinds. Unpack reads the id from the first two bytes and keeps the same file as the
 * body. CheckStreamEnd refuses and logs bodies with unread bytes.
 */
#include "game/client/Command.h"

#include "engine/core/MemoryFile.h"
#include "tests/engine/core/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Write is skipped for no bytes, so the file stays empty.
IntrusivePtr<MemoryFile> FileOf(const std::vector<uint8_t>& bytes)
{
    IntrusivePtr<MemoryFile> file = MakeIntrusive<MemoryFile>();
    if (!bytes.empty())
        file->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    return file;
}

// Copies all GetSize bytes whatever the file's position.
std::vector<uint8_t> BytesOf(const MemoryFile& file)
{
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// The wire form: the id as 16 bits little-endian, then the body's bytes, nothing between.
TEST(Command, PackWritesTheIdLittleEndianThenTheBodyAndRewinds)
{
    // -2 as 16 bits is 0xFFFE, written low byte first: FE FF.
    Command command(-2);
    command.SetBody(FileOf({0xAA, 0xBB}));
    const IntrusivePtr<MemoryFile> packed = Command::Pack(command);
    EXPECT_EQ(BytesOf(*packed), (std::vector<uint8_t>{0xFE, 0xFF, 0xAA, 0xBB}));
    EXPECT_EQ(packed->GetPosition(), 0);

    const IntrusivePtr<MemoryFile> bare = Command::Pack(Command(0x1234));
    EXPECT_EQ(BytesOf(*bare), (std::vector<uint8_t>{0x34, 0x12}));
}

TEST(Command, UnpackTakesTheIdAndKeepsThePayloadAsTheBodyAfterIt)
{
    const IntrusivePtr<MemoryFile> payload = FileOf({0x11, 0x00, 0x01, 0x02});
    // Unpack still reads the id from bytes 0 and 1 despite this seek.
    payload->Seek(3, BaseFile::Begin);
    const IntrusivePtr<Command> command = Command::Unpack(payload);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->GetId(), 17);
    ASSERT_EQ(command->GetBody(), payload);
    // Position 2 is just after the id, so the first body read gives 0x01.
    EXPECT_EQ(command->GetBody()->GetPosition(), 2);
    uint8_t first = 0;
    *command->GetBody() >> first;
    EXPECT_EQ(first, 1);
}

TEST(Command, TwoBytesGiveACommandWithoutBodyAndFewerGiveNone)
{
    const IntrusivePtr<Command> bare = Command::Unpack(FileOf({0x12, 0x00}));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->GetId(), 18);
    // With exactly two bytes there is no body and its size is 0.
    EXPECT_FALSE(bare->GetBody());
    EXPECT_EQ(bare->GetBodySize(), 0);
    EXPECT_FALSE(Command::Unpack(FileOf({0x12})));
    EXPECT_FALSE(Command::Unpack(FileOf({})));
}

TEST(Command, UnreadBytesAreReportedAndRefused)
{
    testsupport::LogCapture log;
    const IntrusivePtr<Command> command = Command::Unpack(FileOf({0x11, 0x00, 0x01, 0x02, 0x03}));
    ASSERT_TRUE(command);
    uint8_t value = 0;
    *command->GetBody() >> value;
    // One of three body bytes was read, leaving 2 unread, which is the count logged.
    EXPECT_FALSE(CheckStreamEnd(*command));
    EXPECT_TRUE(log.Contains("Warning: ---->>>  Stream has unprocessed data: 2"));
    *command->GetBody() >> value >> value;
    EXPECT_TRUE(CheckStreamEnd(*command));
    // A command without a body counts as fully read.
    EXPECT_TRUE(CheckStreamEnd(Command(18)));
}

} // namespace
