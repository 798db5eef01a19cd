/*
 * Checks that the unpack queue turns interleaved pieces of several zlib-packed files back into
 * whole files, and that each file's check runs only after its own last piece. Each Incoming holds
 * seeded content, its packed form, and a PackedFileWriter built with the content's size and
 * BlockChecksum. FeedInterleaved opens every writer, then hands out pieces round-robin and queues
 * a Finish job right after a file's last piece. The job stores its result in the Incoming. Each
 * test then waits for the queue, or lets it be destroyed, and compares the files on disk with the
 * expected content.
 */
#include "launcher/UnpackQueue.h"

#include "launcher/FileList.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Pack(const std::string& content)
{
    // compressBound gives the worst-case packed size; compress2 lowers `size` to the bytes it
    // actually wrote, and the resize below trims the string to that.
    uLongf size = compressBound(content.size());
    std::string packed(size, '\0');
    // EXPECT rather than ASSERT: gtest's ASSERT macros can only be used in functions returning
    // void.
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                        reinterpret_cast<const Bytef*>(content.data()), content.size(), 6),
              Z_OK);
    packed.resize(size);
    return packed;
}

std::string Content(uint32_t seed, size_t size)
{
    std::mt19937 random(seed);
    // Even positions get random noise and odd positions cycle through 'a' to 'g' (i = 1 gives 'b',
    // i = 3 gives 'd'), so the packed stream is only partly smaller than the content.
    std::string content(size, '\0');
    // Half text that packs, half noise that does not.
    for (size_t i = 0; i < size; ++i)
        content[i] = i % 2 ? static_cast<char>('a' + i % 7) : static_cast<char>(random());
    return content;
}

/// A packed file on its way into `path`, fed in pieces of `piece` bytes.
struct Incoming
{
    // The initialisers depend on declaration order: `content` is declared first, so it is filled
    // before Pack and the writer's size and checksum read it.
    Incoming(const std::string& path, uint32_t seed, size_t size)
        : content(Content(seed, size)),
          packed(Pack(content)),
          writer(path, static_cast<uint32_t>(content.size()),
                 launcher::BlockChecksum(reinterpret_cast<const uint8_t*>(content.data()), content.size()))
    {
    }

    std::string content;
    std::string packed;
    launcher::PackedFileWriter writer;
    // Bytes of `packed` already handed to the queue; `finished` and `error` are written only by
    // the job queued after the last piece.
    size_t sent = 0;
    bool finished = false;
    std::string error;
};

/// Feeds the files' pieces interleaved, each file's close and check queued after its last piece.
void FeedInterleaved(launcher::UnpackQueue& queue, std::vector<Incoming*> files, size_t piece)
{
    // A failed ASSERT here returns from FeedInterleaved only, and the calling test goes on to its
    // own checks.
    for (Incoming* file : files)
        ASSERT_TRUE(file->writer.Open());
    bool more = true;
    while (more)
    {
        more = false;
        for (Incoming* file : files)
        {
            // Files that are fully sent are skipped, and the loop ends after a whole pass that
            // sent nothing.
            if (file->sent == file->packed.size())
                continue;
            // With 1000-byte pieces, the final piece is the remainder, for example 337 bytes of a
            // 5337-byte stream.
            const size_t size = std::min(piece, file->packed.size() - file->sent);
            queue.Add(file->writer, file->packed.data() + file->sent, size);
            file->sent += size;
            if (file->sent == file->packed.size())
                queue.Then([file] { file->finished = file->writer.Finish(file->error); });
            more = true;
        }
    }
}

TEST(UnpackQueueTest, InterleavedFilesArriveWholeAndAreCheckedAfterTheirLastPiece)
{
    const std::string folder = testsupport::TestFolder() + "/unpack/";
    std::filesystem::create_directories(folder);
    // The three sizes differ widely, so the files reach their last piece in different rounds and
    // b's check runs while a and c are still arriving.
    Incoming a(folder + "a", 1, 300000);
    Incoming b(folder + "b", 2, 5000);
    Incoming c(folder + "c", 3, 120000);
    // Small pieces (joined up in the queue) and a limit a few pieces make: Add must wait now and then.
    launcher::UnpackQueue queue(4096);
    FeedInterleaved(queue, {&a, &b, &c}, 1000);
    queue.WaitAll();
    for (const Incoming* file : {&a, &b, &c})
    {
        EXPECT_TRUE(file->finished) << file->writer.Path() << ": " << file->error;
        EXPECT_EQ(testsupport::ReadTextFile(file->writer.Path()), file->content) << file->writer.Path();
    }
}

// The Finish job queued by FeedInterleaved sits between the jobs pushing 1 and 2, so the expected
// order also shows that jobs run in the order they were queued.
TEST(UnpackQueueTest, JobsRunInOrderAndTheQueueFinishesItsWorkWhenItGoes)
{
    const std::string folder = testsupport::TestFolder() + "/unpack-end/";
    std::filesystem::create_directories(folder);
    Incoming file(folder + "only", 4, 200000);
    std::vector<int> order;
    {
        // The queue lives only in this block, so its destruction happens before the checks below
        // and before `file` goes away.
        launcher::UnpackQueue queue;
        queue.Then([&] { order.push_back(1); });
        FeedInterleaved(queue, {&file}, 64 * 1024);
        queue.Then([&] { order.push_back(2); });
        // No WaitAll: going away waits for the rest.
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(file.finished) << file.error;
    EXPECT_EQ(testsupport::ReadTextFile(file.writer.Path()), file.content);
}

TEST(UnpackQueueTest, DamagedStreamIsReportedByTheCheckQueuedAfterIt)
{
    const std::string folder = testsupport::TestFolder() + "/unpack-damaged/";
    std::filesystem::create_directories(folder);
    Incoming file(folder + "damaged", 5, 50000);
    // XOR with 0x55 changes one byte in the middle of the packed stream, while the writer's
    // expected size and checksum still describe the intact content.
    file.packed[file.packed.size() / 2] = static_cast<char>(file.packed[file.packed.size() / 2] ^ 0x55);
    launcher::UnpackQueue queue;
    FeedInterleaved(queue, {&file}, 4096);
    queue.WaitAll();
    // The damage must show up as a failed Finish with a message, not as a failure elsewhere in the
    // queue.
    EXPECT_FALSE(file.finished);
    EXPECT_FALSE(file.error.empty());
}

} // namespace
