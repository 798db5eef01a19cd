#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <mutex>
#include <utility>

namespace platform {

namespace {

void InitialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer
{
    CURL* curl = nullptr;
    const HttpSink* sink = nullptr;
    HttpResult* result = nullptr;
    const std::function<bool()>* shouldStop = nullptr;
    bool rejectedStatus = false;
};

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto& transfer = *static_cast<Transfer*>(user);
    if (!(*transfer.shouldStop)())
        return 0;
    transfer.result->cancelled = true;
    return 1;
}

size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    long status = 0;
    curl_easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &status);
    transfer.result->status = status;
    if (status != 200)
    {
        // An error page is never handed on as if it were the requested file.
        transfer.rejectedStatus = true;
        return 0;
    }
    curl_off_t length = -1;
    curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    transfer.result->contentLength = length;
    transfer.result->received += bytes;
    if (!(*transfer.sink)(data, bytes, length))
    {
        transfer.result->cancelled = true;
        return 0;
    }
    return bytes;
}

struct CurlHandle
{
    CURL* handle = curl_easy_init();
    curl_slist* headers = nullptr;
    ~CurlHandle()
    {
        curl_slist_free_all(headers);
        if (handle)
            curl_easy_cleanup(handle);
    }
};

} // namespace

HttpClient::HttpClient(std::string userAgent) : m_userAgent(std::move(userAgent))
{
    InitialiseCurlOnce();
}

bool HttpClient::Get(const std::string& url, const HttpSink& sink, HttpResult& result) const
{
    result = HttpResult{};
    CurlHandle curl;
    if (!curl.handle)
    {
        result.error = "cannot create a transfer";
        return false;
    }
    Transfer transfer{curl.handle, &sink, &result, &m_shouldStop};
    char errorText[CURL_ERROR_SIZE] = {};

    // Every answer must be fresh: a cached list or file could be older than the server's.
    curl.headers = curl_slist_append(curl.headers, "Cache-Control: no-cache");
    curl.headers = curl_slist_append(curl.headers, "Pragma: no-cache");

    CURL* h = curl.handle;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_USERAGENT, m_userAgent.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, curl.headers);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_caFile.empty())
        curl_easy_setopt(h, CURLOPT_CAINFO, m_caFile.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, m_stallTimeout);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    if (m_shouldStop)
    {
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }

    const CURLcode code = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    result.status = status;
    curl_off_t length = -1;
    curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    result.contentLength = length;

    if (transfer.rejectedStatus || (code == CURLE_OK && status != 200))
        result.error = "HTTP status " + std::to_string(status);
    else if (result.cancelled)
        result.error = "cancelled";
    else if (code != CURLE_OK)
        result.error = errorText[0] ? errorText : curl_easy_strerror(code);
    else if (length >= 0 && result.received != static_cast<uint64_t>(length))
        result.error = "body of " + std::to_string(result.received) + " bytes, " + std::to_string(length) +
                       " announced";
    return result.error.empty();
}

} // namespace platform
