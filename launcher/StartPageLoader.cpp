/*
 * Fetches the start page on a worker thread. The worker stores the page and the done flag under
 * the mutex, and TakePage hands that result over once. Start, Stop and the destructor all join any
 * earlier thread first.
 */
#include "launcher/StartPageLoader.h"

#include "platform/http/HttpClient.h"

#include <cstdio>
#include <utility>

namespace launcher {

namespace {

constexpr std::size_t kMaximumPageSize = 1024 * 1024;

} // namespace

StartPageLoader::~StartPageLoader()
{
    Stop();
}

void StartPageLoader::Start(const std::string& address)
{
    // Joining before the flags are reset keeps an old thread from setting m_done for the new
    // fetch.
    Stop();
    m_stop = false;
    m_done = false;
    m_taken = false;
    m_page.clear();
    m_thread = std::thread(&StartPageLoader::Fetch, this, address);
}

void StartPageLoader::Fetch(std::string address)
{
    platform::HttpClient client("tarvik");
    client.SetStopCheck([this] { return m_stop.load(); });
    std::string page;
    platform::HttpResult result;
    const bool loaded = client.Get(
        address,
        [this, &page](const char* data, std::size_t size, std::int64_t) {
            page.append(data, size);
            // Returning false asks the client to end the transfer once 1 MiB is held or Stop was
            // called.
            return page.size() < kMaximumPageSize && !m_stop;
        },
        result);
    if (!loaded)
    {
        // A cancellation caused by Stop is not logged; any other failure is.
        if (!result.cancelled || !m_stop)
            std::fprintf(stderr, "Cannot load the start page \"%s\": %s\n", address.c_str(), result.error.c_str());
        page.clear();
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_page = std::move(page);
    m_done = true;
}

bool StartPageLoader::TakePage(std::string& page)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_done || m_taken)
        return false;
    m_taken = true;
    page = std::move(m_page);
    return true;
}

void StartPageLoader::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace launcher
