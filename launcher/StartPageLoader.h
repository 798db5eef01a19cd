#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace launcher {

/// Fetches the web host's start page on a thread of its own, so that the window stays responsive and
/// the update check runs however slow or unreachable the host is. The window's loop collects the
/// page with TakePage; Stop (and the destructor) abandons a fetch that is still running.
class StartPageLoader
{
public:
    StartPageLoader() = default;
    ~StartPageLoader();
    StartPageLoader(const StartPageLoader&) = delete;
    StartPageLoader& operator=(const StartPageLoader&) = delete;

    /// Starts fetching `address` (at most 1 MiB of it is kept).
    void Start(const std::string& address);

    /// True once, when the fetch has ended: `page` gets the page, or an empty text when it could not
    /// be loaded (the cause is logged).
    [[nodiscard]] bool TakePage(std::string& page);

    /// Ends a running fetch (at the latest about a second later) and waits for its thread.
    void Stop();

private:
    void Fetch(std::string address);

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    bool m_done = false;
    bool m_taken = false;
    std::string m_page;
};

} // namespace launcher
