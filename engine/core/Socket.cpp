#include "engine/core/Socket.h"

#include "engine/core/Log.h"
#include "engine/core/MemoryFile.h"
#include "platform/os/Clock.h"

#include <system_error>
#include <vector>

namespace net = platform::net;

namespace {

int g_liveSockets = 0;
int g_lastSocketError = 0;

// How long a closing socket waits in all for the peer to take its pending output. The close runs in
// the game loop: a slow or stalled peer must not hold the frame longer than this.
constexpr int64_t kCloseFlushBudgetMs = 250;

[[nodiscard]] int64_t ElapsedMs(int64_t startCounter)
{
    const int64_t frequency = platform::PerformanceFrequency();
    return frequency > 0 ? (platform::PerformanceCounter() - startCounter) * 1000 / frequency : 0;
}

void StartNetworking()
{
    // POSIX sockets need no start-up; the lines keep the log's account of socket lifetimes.
    if (g_liveSockets++ == 0)
        *GetLog() << LogLevel::Hint << "Winsock started" << LogEnd();
}

void StopNetworking()
{
    if (--g_liveSockets == 0)
        *GetLog() << LogLevel::Hint << "Winsock shutdown" << LogEnd();
}

} // namespace

Socket::Socket()
{
    StartNetworking();
    if (!m_socket.Create())
        LogSocketError(m_socket.LastError());
}

Socket::~Socket()
{
    m_closeCallback = nullptr;
    m_dataCallback = nullptr;
    Close(false);
    StopNetworking();
}

bool Socket::IsClosed() const
{
    return !m_socket.IsOpen();
}

bool Socket::Send(const IntrusivePtr<MemoryFile>& data)
{
    if (IsClosed())
        return false;
    if (!m_output)
        m_output = MakeIntrusive<MemoryFile>(0);
    if (data && data->GetSize() > 0)
    {
        m_output->Seek(0, BaseFile::End);
        m_output->Write(data->GetData(), data->GetSize());
    }
    if (m_output->GetSize() < m_flushThreshold)
        return true;
    return Flush();
}

bool Socket::Flush()
{
    if (!m_output || IsClosed())
        return false;
    // Keeps the buffer alive even if a close callback below drops or replaces m_output.
    const IntrusivePtr<MemoryFile> buffer = m_output;
    const int32_t size = buffer->GetSize();
    int32_t sent = 0;
    while (sent < size && !IsClosed())
    {
        const net::IoResult result =
            m_socket.SendSome(buffer->GetData() + sent, static_cast<size_t>(size - sent));
        if (result.status == net::IoStatus::Done)
        {
            sent += static_cast<int32_t>(result.bytes);
        }
        else if (result.status == net::IoStatus::WouldBlock)
        {
            break; // the system's buffer is full: the rest waits for the next flush
        }
        else
        {
            LogSocketError(m_socket.LastError());
            if (m_closing)
                CloseHandle(); // already inside Close: it calls back and ends the connection
            else
                Close(true);
            break;
        }
    }
    if (m_output == buffer)
    {
        m_unsentRest = !IsClosed() && sent < size;
        if (!m_unsentRest)
        {
            m_output.Reset();
        }
        else if (sent > 0)
        {
            auto rest = MakeIntrusive<MemoryFile>(size - sent);
            rest->Write(buffer->GetData() + sent, size - sent);
            m_output = rest;
        }
    }
    return !IsClosed();
}

bool Socket::Receive(const IntrusivePtr<MemoryFile>& into)
{
    if (IsClosed())
        return false;
    int available = GetAvailable();
    std::vector<uint8_t> bytes;
    while (available >= 1)
    {
        bytes.resize(static_cast<size_t>(available));
        const net::IoResult result = m_socket.ReceiveSome(bytes.data(), bytes.size());
        if (result.status == net::IoStatus::Done)
        {
            into->Write(bytes.data(), static_cast<int32_t>(result.bytes));
        }
        else if (result.status == net::IoStatus::Closed)
        {
            Close(false);
            return false;
        }
        else if (result.status == net::IoStatus::Error)
        {
            LogSocketError(m_socket.LastError());
            Close(false);
            return false;
        }
        else
        {
            break;
        }
        available = GetAvailable();
    }
    return !IsClosed();
}

int Socket::GetAvailable()
{
    if (IsClosed())
        return 0;
    const int available = m_socket.BytesAvailable();
    if (available < 0)
    {
        LogSocketError(m_socket.LastError());
        Close(false);
        return 0;
    }
    return available;
}

bool Socket::CheckPeerClosed()
{
    if (IsClosed())
        return false;
    const net::IoStatus state = m_socket.PeekState();
    if (state == net::IoStatus::Closed)
    {
        Close(false);
        return true;
    }
    if (state == net::IoStatus::Error)
    {
        LogSocketError(m_socket.LastError());
        Close(false);
        return true;
    }
    return false;
}

void Socket::Close(bool skipFlush)
{
    if (IsClosed() || m_closing)
        return;
    // The callback may drop every other reference: the socket stays alive until this call ends.
    // (The destructor clears the callback first, so no reference is taken to a dying object.)
    IntrusivePtr<Socket> self;
    if (m_closeCallback)
        self = this;
    // A close callback may lead back here (the datagram manager disconnects the channel); the outer
    // call finishes the job.
    m_closing = true;
    if (!skipFlush && m_output)
    {
        const int64_t start = platform::PerformanceCounter();
        Flush();
        while (!IsClosed() && GetPendingOutput() > 0)
        {
            const int64_t left = kCloseFlushBudgetMs - ElapsedMs(start);
            if (left <= 0)
                break;
            if (!m_socket.WaitWritable(static_cast<int>(left)))
            {
                // Running out of time is no failure of the socket: the warning below tells it.
                if (m_socket.LastError() != static_cast<int>(std::errc::timed_out))
                    LogSocketError(m_socket.LastError());
                break;
            }
            Flush();
        }
        if (!IsClosed() && GetPendingOutput() > 0)
            *GetLog() << LogLevel::Warning << "Socket closed with " << GetPendingOutput() << " bytes unsent" << LogEnd();
    }
    if (m_closeCallback)
    {
        const Callback callback = m_closeCallback;
        m_closeCallback = nullptr;
        callback(self);
    }
    CloseHandle();
    m_closing = false;
}

void Socket::CloseHandle()
{
    if (IsClosed())
        return;
    if (!m_socket.Close())
        LogSocketError(m_socket.LastError());
    m_output.Reset();
    m_unsentRest = false;
}

uint16_t Socket::GetPort() const
{
    return m_socket.PeerPort();
}

std::string Socket::GetPeerAddress() const
{
    return m_socket.PeerAddress();
}

int32_t Socket::GetPendingOutput() const
{
    return m_output ? m_output->GetSize() : 0;
}

int Socket::GetLastSocketError()
{
    return g_lastSocketError;
}

int Socket::GetLiveSocketCount()
{
    return g_liveSockets;
}

void Socket::LogSocketError(int code)
{
    g_lastSocketError = code;
    *GetLog() << LogLevel::Warning << "Socket error: " << code << LogEnd();
}
