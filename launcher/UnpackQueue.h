#pragma once

#include "launcher/PackedFileWriter.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace launcher {

/// Unpacks, checks and writes arriving pieces of packed files on a thread of its own, so that the
/// thread receiving them goes back to the network at once. Pieces and jobs run in the order they
/// were added.
class UnpackQueue
{
public:
    /// At most `limit` bytes wait (a single larger piece still goes in): Add waits while the queue
    /// holds more.
    explicit UnpackQueue(size_t limit = 16 * 1024 * 1024);
    /// Feeds whatever still waits, then ends the thread.
    ~UnpackQueue();
    UnpackQueue(const UnpackQueue&) = delete;
    UnpackQueue& operator=(const UnpackQueue&) = delete;

    /// Queues a copy of the piece for `writer`, which must be open. The caller leaves the writer
    /// alone from then on, except in jobs queued after it.
    void Add(PackedFileWriter& writer, const char* data, size_t size);
    /// Runs `job` on the queue's thread once everything queued before it is done.
    void Then(std::function<void()> job);
    /// Returns once everything queued so far is done.
    void WaitAll();

private:
    /// A piece for a writer, or (without a writer) a job.
    struct Piece
    {
        PackedFileWriter* writer = nullptr;
        std::string bytes;
        std::function<void()> job;
    };

    void Work();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Piece> m_pieces;
    /// True while the thread works on a piece it took.
    bool m_busy = false;
    size_t m_queuedBytes = 0;
    size_t m_limit;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace launcher
