#pragma once

#include "platform/http/HttpClient.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class CurlTransfer;

/// Several GET transfers at once, each set up as HttpClient sets up its own, all driven on the
/// calling thread: the sinks and the end reports are called from inside Run, between waits for
/// the network. Transfers start in the order they were added, at most `parallel` at a time.
class HttpBatch
{
public:
    /// Takes the agent name, certificate file and stall timeout of `settings`.
    HttpBatch(const HttpClient& settings, size_t parallel);
    ~HttpBatch();
    HttpBatch(const HttpBatch&) = delete;
    HttpBatch& operator=(const HttpBatch&) = delete;

    /// Queues a GET of `url` whose body goes to `sink`; returns the transfer's index (0, 1, ...).
    size_t Add(std::string url, HttpSink sink);

    /// Runs until every transfer not dropped has ended. `ended(index, result)` reports each ended
    /// transfer, successful or not (see HttpClient::Get for what succeeds).
    void Run(const std::function<void(size_t index, const HttpResult& result)>& ended);

    /// Drops every transfer from `index` on: running ones stop unreported, queued ones never
    /// start. May be called from a sink or from the end report.
    void DropFrom(size_t index);

private:
    struct Entry;

    HttpClient m_settings;
    size_t m_parallel;
    std::vector<std::unique_ptr<Entry>> m_entries;
    size_t m_limit = static_cast<size_t>(-1);
};

} // namespace platform
