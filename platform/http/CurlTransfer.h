#pragma once

#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <functional>
#include <string>

namespace platform {

/// One GET transfer as libcurl's easy handle, set up the way every transfer of HttpClient is:
/// redirects over http and https only, certificates checked, caches asked not to answer, a
/// stall timeout. Only the sink's answer or a non-200 status stops the body. Private to
/// platform/http.
class CurlTransfer
{
public:
    CurlTransfer(const HttpClient& settings, const std::string& url, const HttpSink& sink);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    /// False when libcurl could not make the handle; `Result().error` then says so.
    [[nodiscard]] bool IsValid() const { return m_handle != nullptr; }
    [[nodiscard]] CURL* Handle() const { return m_handle; }
    /// Fills the result once the transfer ended with `code`; true when it succeeded: status 200
    /// and the whole announced body.
    [[nodiscard]] bool Complete(CURLcode code);
    [[nodiscard]] const HttpResult& Result() const { return m_result; }
    /// From now on the body is refused, which ends the transfer at its next piece.
    void Refuse() { m_refused = true; }

private:
    static size_t OnBody(char* data, size_t size, size_t count, void* user);
    static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    CURL* m_handle = nullptr;
    curl_slist* m_headers = nullptr;
    const HttpSink& m_sink;
    std::string m_url;
    std::string m_userAgent;
    std::string m_caFile;
    std::function<bool()> m_shouldStop;
    HttpResult m_result;
    bool m_rejectedStatus = false;
    bool m_refused = false;
    char m_errorText[CURL_ERROR_SIZE] = {};
};

} // namespace platform
