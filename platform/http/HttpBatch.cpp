/*
 * Runs queued GETs through one curl multi handle on the caller's thread. Entries hold the URL, the
 * sink and, while running, the transfer; Run starts them in index order up to m_parallel at a
 * time, drives the multi handle and reports each finished transfer through Complete. m_limit,
 * lowered by DropFrom, marks where entries stop being started or reported; a drop made during a
 * pass takes effect at the next pass.
 */
#include "platform/http/HttpBatch.h"

#include "platform/http/CurlTransfer.h"

#include <algorithm>
#include <utility>

namespace platform {

// Held through unique_ptr so that `sink`, which a running CurlTransfer keeps by reference, does
// not move when m_entries grows.
struct HttpBatch::Entry
{
    std::string url;
    HttpSink sink;
    std::unique_ptr<CurlTransfer> transfer;
};

namespace {

/// The multi handle, removed from every transfer it still holds when it goes.
class MultiHandle
{
public:
    // curl_multi_init may give null; Run then reports every transfer as failed when it would
    // start.
    MultiHandle() : m_handle(curl_multi_init()) {}
    ~MultiHandle()
    {
        if (m_handle)
            curl_multi_cleanup(m_handle);
    }
    MultiHandle(const MultiHandle&) = delete;
    MultiHandle& operator=(const MultiHandle&) = delete;
    CURLM* Get() const { return m_handle; }

private:
    CURLM* m_handle;
};

} // namespace

// A parallel count of 0 becomes 1, otherwise nothing would ever start.
HttpBatch::HttpBatch(const HttpClient& settings, size_t parallel)
    : m_settings(settings), m_parallel(std::max<size_t>(parallel, 1))
{
}

HttpBatch::~HttpBatch() = default;

size_t HttpBatch::Add(std::string url, HttpSink sink)
{
    auto entry = std::make_unique<Entry>();
    entry->url = std::move(url);
    entry->sink = std::move(sink);
    m_entries.push_back(std::move(entry));
    return m_entries.size() - 1;
}

void HttpBatch::DropFrom(size_t index)
{
    // Taking the minimum keeps an earlier, lower drop: DropFrom(5) then DropFrom(8) leaves the
    // limit at 5.
    m_limit = std::min(m_limit, index);
    for (size_t i = index; i < m_entries.size(); ++i)
        if (m_entries[i]->transfer)
            m_entries[i]->transfer->Refuse();
}

void HttpBatch::Run(const std::function<void(size_t index, const HttpResult& result)>& ended)
{
    MultiHandle multi;
    std::vector<size_t> active;
    size_t next = 0;
    // The easy handle leaves the multi handle before the transfer, and with it the easy handle, is
    // destroyed.
    auto finish = [&](size_t index) {
        Entry& entry = *m_entries[index];
        if (multi.Get())
            curl_multi_remove_handle(multi.Get(), entry.transfer->Handle());
        entry.transfer.reset();
        active.erase(std::find(active.begin(), active.end(), index));
    };
    // The result is copied before finish destroys the transfer; the limit is read after, so an end
    // report that calls DropFrom affects only later entries.
    auto report = [&](size_t index, CurlTransfer& transfer, CURLcode code) {
        (void)transfer.Complete(code);
        const HttpResult result = transfer.Result();
        finish(index);
        if (index < m_limit)
            ended(index, result);
    };

    for (;;)
    {
        // Dropped transfers leave at once, whether or not their next piece came.
        for (size_t i = active.size(); i-- > 0;)
            if (active[i] >= m_limit)
                finish(active[i]);
        // With parallel 2 and five entries, 0 and 1 start here; when 0 ends, 2 starts on the next
        // pass.
        while (active.size() < m_parallel && next < m_entries.size() && next < m_limit)
        {
            const size_t index = next++;
            Entry& entry = *m_entries[index];
            entry.transfer = std::make_unique<CurlTransfer>(m_settings, entry.url, entry.sink);
            // A transfer that cannot start is reported at once and the loop goes on filling the
            // free slots.
            if (!multi.Get() || !entry.transfer->IsValid() ||
                curl_multi_add_handle(multi.Get(), entry.transfer->Handle()) != CURLM_OK)
            {
                HttpResult result = entry.transfer->Result();
                if (result.error.empty())
                    result.error = "cannot create a transfer";
                entry.transfer.reset();
                ended(index, result);
                continue;
            }
            active.push_back(index);
        }
        if (active.empty())
            break;

        int running = 0;
        // Advances every transfer; the sinks run inside this call.
        curl_multi_perform(multi.Get(), &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.Get(), &left))
        {
            if (message->msg != CURLMSG_DONE)
                continue;
            CurlTransfer* transfer = nullptr;
            // The private pointer is the CurlTransfer; one no longer in active was already
            // finished and is skipped.
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
            const auto found = std::find_if(active.begin(), active.end(),
                                            [&](size_t index) { return m_entries[index]->transfer.get() == transfer; });
            if (found == active.end())
                continue;
            report(*found, *transfer, message->data.result);
        }
        // Waits up to 100 ms for network activity; when nothing is running any more the next pass
        // collects the messages at once.
        if (!active.empty() && running > 0)
            curl_multi_poll(multi.Get(), nullptr, 0, 100, nullptr);
    }
}

} // namespace platform
