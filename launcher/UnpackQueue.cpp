#include "launcher/UnpackQueue.h"

#include <utility>

namespace launcher {

namespace {

/// Pieces arrive in the network's small portions; those of one file waiting back to back are
/// joined up to this size, so the two threads hand over less often.
constexpr size_t kJoinedPiece = 256 * 1024;

} // namespace

UnpackQueue::UnpackQueue(size_t limit) : m_limit(limit), m_thread([this] { Work(); }) {}

UnpackQueue::~UnpackQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void UnpackQueue::Add(PackedFileWriter& writer, const char* data, size_t size)
{
    if (size == 0)
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queuedBytes < m_limit; });
    if (!m_pieces.empty() && m_pieces.back().writer == &writer && m_pieces.back().bytes.size() < kJoinedPiece)
    {
        m_pieces.back().bytes.append(data, size);
    }
    else
    {
        Piece piece;
        piece.writer = &writer;
        piece.bytes.assign(data, size);
        m_pieces.push_back(std::move(piece));
    }
    m_queuedBytes += size;
    m_changed.notify_all();
}

void UnpackQueue::Then(std::function<void()> job)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Piece piece;
    piece.job = std::move(job);
    m_pieces.push_back(std::move(piece));
    m_changed.notify_all();
}

void UnpackQueue::WaitAll()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_pieces.empty() && !m_busy; });
}

void UnpackQueue::Work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_changed.wait(lock, [this] { return m_stopping || !m_pieces.empty(); });
        if (m_pieces.empty())
            return;
        Piece piece = std::move(m_pieces.front());
        m_pieces.pop_front();
        m_busy = true;
        lock.unlock();
        if (piece.writer)
            piece.writer->Feed(piece.bytes.data(), piece.bytes.size());
        else
            piece.job();
        lock.lock();
        m_busy = false;
        // A piece counts against the limit until it is written.
        m_queuedBytes -= piece.bytes.size();
        m_changed.notify_all();
    }
}

} // namespace launcher
