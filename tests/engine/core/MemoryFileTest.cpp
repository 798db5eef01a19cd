/*
 * Drives single MemoryFile objects through Write, Seek, Read, SetSize, Close and Open, then checks
 * the size, capacity, position and data they report. Capacity is expected in whole 512-byte blocks
 * that always exceed the size, a closed file refuses every call until Open, and Open also empties
 * a file that is already open. Where the file logs, LogCapture collects the lines, so the exact
 * warning and error texts are part of what each test checks.
 */
#include "engine/core/MemoryFile.h"

#include "tests/engine/core/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::LogCapture;

TEST(MemoryFileTest, CapacityGrowsInWholeBlocksOf512)
{
    MemoryFile file;
    EXPECT_EQ(file.GetCapacity(), 0);
    EXPECT_TRUE(file.IsOpened());
    const std::vector<uint8_t> bytes(1500, 0x5A);
    struct Step
    {
        int32_t write;
        int32_t size;
        int32_t capacity;
    };
    // Each step gives the bytes written, then the expected size and capacity; reaching exactly 512
    // or 1024 bytes already needs the next block, e.g. size 512 gives capacity 1024.
    const Step steps[] = {{1, 1, 512}, {510, 511, 512}, {1, 512, 1024}, {511, 1023, 1024}, {1, 1024, 1536}};
    for (const Step& step : steps)
    {
        EXPECT_EQ(file.Write(bytes.data(), step.write), step.write);
        EXPECT_EQ(file.GetSize(), step.size);
        EXPECT_EQ(file.GetCapacity(), step.capacity) << "size " << step.size;
    }

    // Reserving 512 bytes follows the same rule as a size of 512 and gives 1024.
    MemoryFile reserved(512);
    EXPECT_EQ(reserved.GetSize(), 0);
    EXPECT_EQ(reserved.GetCapacity(), 1024);
}

TEST(MemoryFileTest, WritePastTwoGigabytesIsRefusedWithTheSizeUnsigned)
{
    LogCapture capture;
    MemoryFile file;
    const std::vector<uint8_t> bytes(1000, 0x11);
    ASSERT_EQ(file.Write(bytes.data(), 10), 10);
    // Seeking has no upper bound; the write would end at 2147483000 + 1000 = 2147484000 bytes.
    ASSERT_EQ(file.Seek(2147483000, BaseFile::Begin), 2147483000);
    // The refused write returns 0 and changes neither size, capacity nor position; the logged size
    // 2147484000 exceeds the int32 maximum and is printed unsigned rather than negative.
    EXPECT_EQ(file.Write(bytes.data(), 1000), 0);
    EXPECT_EQ(file.GetSize(), 10);
    // The capacity is still the single block taken by the 10-byte write.
    EXPECT_EQ(file.GetCapacity(), 512);
    EXPECT_EQ(file.Seek(0, BaseFile::Current), 2147483000);
    EXPECT_EQ(capture.Messages(), (std::vector<std::string>{"Error: Memory file cannot grow to 2147484000 bytes.\n"}));
}

TEST(MemoryFileTest, SetSizeNeverShrinks)
{
    MemoryFile file;
    const char text[] = "0123456789";
    file.Write(text, 10);
    // Sizes 0, -4 and 5 are all below the current 10 bytes and are ignored.
    file.SetSize(0);
    file.SetSize(-4);
    file.SetSize(5);
    EXPECT_EQ(file.GetSize(), 10);
    // Growing to 12 keeps the first 10 bytes intact.
    file.SetSize(12);
    EXPECT_EQ(file.GetSize(), 12);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetData()), 10), "0123456789");
}

TEST(MemoryFileTest, ReadPastTheEndDeliversTheRestOnce)
{
    LogCapture capture;
    MemoryFile file;
    const char text[] = "abcdefghij";
    file.Write(text, 10);
    // Counting back 5 from the end of 10 bytes puts the position at 5, so a 10-byte read delivers
    // only 5 bytes and sets both overrun and EOF.
    file.Seek(5, BaseFile::End);
    // Zero-filled, so the string built from out stops after the 5 delivered bytes.
    char out[16] = {};
    EXPECT_EQ(file.Read(out, 10), 5);
    EXPECT_EQ(std::string(out), "fghij");
    EXPECT_TRUE(file.IsOverrun());
    EXPECT_TRUE(file.IsEOF());
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"Warning: Trying to read data out file bounds.\n"});
    // Further reads past the end of the same stream add no warning of their own.
    EXPECT_EQ(file.Read(out, 4), 0);
    EXPECT_EQ(capture.Messages().size(), 1u);
}

TEST(MemoryFileTest, SeeksClampBelowZeroButNotPastTheEnd)
{
    LogCapture capture;
    MemoryFile file;
    const char text[] = "abcdefghij";
    file.Write(text, 10);
    // Begin with -3 clamps to 0, Current -10 from 4 clamps to 0, End 3 gives 10 - 3 = 7, and Begin
    // 110 is kept although the size is 10.
    EXPECT_EQ(file.Seek(-3, BaseFile::Begin), 0);
    EXPECT_EQ(file.Seek(4, BaseFile::Current), 4);
    EXPECT_EQ(file.Seek(-10, BaseFile::Current), 0);
    EXPECT_EQ(file.Seek(3, BaseFile::End), 7);
    EXPECT_EQ(file.Seek(110, BaseFile::Begin), 110);
    char out[4] = {};
    // Reading at 110 of a 10-byte file delivers nothing and marks the overrun.
    EXPECT_EQ(file.Read(out, 4), 0);
    EXPECT_TRUE(file.IsOverrun());

    // A write past the end fills the gap with zeros.
    MemoryFile gap;
    // Seeking to 3 on an empty file, then writing 1 byte, gives size 4 with bytes 0 to 2 zero.
    gap.Seek(3, BaseFile::Begin);
    gap.Write("z", 1);
    ASSERT_EQ(gap.GetSize(), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(gap.GetData()), 4), std::string("\0\0\0z", 4));
}

TEST(MemoryFileTest, ClosedFileRefusesEveryOperationWithItsPlace)
{
    LogCapture capture;
    MemoryFile file;
    file.Write("abc", 3);
    // The first Close succeeds and drops the data, so size and capacity read 0.
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(file.GetCapacity(), 0);
    char out[4];
    EXPECT_EQ(file.Read(out, 1), 0);
    EXPECT_EQ(file.Write("x", 1), 0);
    EXPECT_EQ(file.Seek(1, BaseFile::Begin), 0);
    EXPECT_FALSE(file.Close());

    const std::vector<std::string> messages = capture.Messages();
    const char* errors[] = {
        "Trying to read from memory file that is not opened.",
        "Trying to write to memory file that is not opened.",
        "Trying to seek on memory file that is not opened.",
        "Trying to close memory file that is not opened.",
    };
    // Each refused call logs two lines: a location line starting with "  [ " that names
    // MemoryFile.cpp, then the indented error; four refused calls give eight lines.
    ASSERT_EQ(messages.size(), 8u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(messages[2 * i].rfind("  [ ", 0), 0u) << messages[2 * i];
        EXPECT_NE(messages[2 * i].find("MemoryFile.cpp("), std::string::npos) << messages[2 * i];
        EXPECT_EQ(messages[2 * i + 1], std::string("  Error: ") + errors[i] + "\n");
    }

    // Open makes the closed file usable again, starting from an empty size.
    file.Open();
    EXPECT_EQ(file.Write("xy", 2), 2);
    EXPECT_EQ(file.GetSize(), 2);
}

TEST(MemoryFileTest, OpenDiscardsTheContents)
{
    MemoryFile file;
    file.Write("abc", 3);
    // Open on a file that is already open resets size and position to 0.
    file.Open();
    EXPECT_TRUE(file.IsOpened());
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(file.GetPosition(), 0);
}

TEST(MemoryFileTest, SaveToAppendsAndLoadFromCopiesWhatIsRead)
{
    IntrusivePtr<MemoryFile> target = MakeIntrusive<MemoryFile>();
    target->Write("head", 4);
    target->Seek(0, BaseFile::Begin);
    IntrusivePtr<MemoryFile> body = MakeIntrusive<MemoryFile>();
    body->Write("body", 4);
    // Although target's position is 0, the saved bytes land after "head".
    body->SaveTo(IntrusivePtr<BaseFile>(target));
    ASSERT_EQ(target->GetSize(), 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(target->GetData()), 8), "headbody");

    // Captures the overrun warning that the short LoadFrom below produces.
    LogCapture capture;
    IntrusivePtr<MemoryFile> copy = MakeIntrusive<MemoryFile>();
    target->Seek(6, BaseFile::Begin);
    // Only 2 of the 5 requested bytes remain after position 6 of 8, so the copy holds "dy" and the
    // source is left overrun.
    copy->LoadFrom(*target, 5);
    ASSERT_EQ(copy->GetSize(), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy->GetData()), 2), "dy");
    EXPECT_TRUE(target->IsOverrun());
}
