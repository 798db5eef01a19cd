#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace platform {

/// How a transfer ended.
struct HttpResult
{
    long status = 0;            ///< final HTTP status after redirects; 0 when no answer came
    int64_t contentLength = -1; ///< the announced body length; -1 when absent
    uint64_t received = 0;      ///< body bytes handed to the sink
    bool cancelled = false;     ///< the sink asked to stop
    std::string error;          ///< why it failed; empty on success
};

/// Receives each piece of the body as it arrives. `contentLength` is the announced length or -1.
/// Returning false stops the transfer (it then fails with `cancelled` set).
using HttpSink = std::function<bool(const char* data, size_t size, int64_t contentLength)>;

/// HTTP and HTTPS GET through libcurl. Redirects are followed (http and https only), certificates
/// and host names are verified, caches are asked not to answer. A transfer succeeds only when the
/// final status is 200 and the whole announced body arrived.
class HttpClient
{
public:
    explicit HttpClient(std::string userAgent);

    /// Fetches `url`, handing the body to `sink`. True on success; otherwise `result.error` says why.
    /// A non-200 answer's body is not handed to the sink.
    [[nodiscard]] bool Get(const std::string& url, const HttpSink& sink, HttpResult& result) const;

    /// Certificate authorities (PEM file) to trust instead of the system's; empty: the system's store.
    void SetCaFile(std::string path) { m_caFile = std::move(path); }

    /// Seconds without any received byte after which a transfer is abandoned (default 60).
    void SetStallTimeout(long seconds) { m_stallTimeout = seconds; }

    /// Asked now and then while a transfer runs, also while it connects or waits for an answer (at
    /// least about once a second); returning true ends the transfer as cancelled. May be called on
    /// whatever thread runs Get.
    void SetStopCheck(std::function<bool()> shouldStop) { m_shouldStop = std::move(shouldStop); }

    [[nodiscard]] const std::string& UserAgent() const { return m_userAgent; }
    [[nodiscard]] const std::string& CaFile() const { return m_caFile; }
    [[nodiscard]] long StallTimeout() const { return m_stallTimeout; }
    [[nodiscard]] const std::function<bool()>& StopCheck() const { return m_shouldStop; }

private:
    std::string m_userAgent;
    std::string m_caFile;
    long m_stallTimeout = 60;
    std::function<bool()> m_shouldStop;
};

} // namespace platform
