/*
 * Sets up one libcurl easy handle per GET and turns its callbacks and end code into an HttpResult.
 * The constructor registers this object as write, progress and private data, so it must stay at
 * one address while the handle runs. OnBody checks the status before each piece and passes it to
 * the sink, and OnProgress polls the stop check. Complete, called once the transfer ended, reads
 * the final status and length and picks one error.
 */
#include "platform/http/CurlTransfer.h"

#include <mutex>

namespace platform {

namespace {

void InitialiseCurlOnce()
{
    // std::call_once runs the global init once even when transfers are built on several threads at
    // the same moment, and before any easy handle is made.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

CurlTransfer::CurlTransfer(const HttpClient& settings, const std::string& url, const HttpSink& sink)
    : m_sink(sink), m_url(url), m_userAgent(settings.UserAgent()), m_caFile(settings.CaFile()),
      m_shouldStop(settings.StopCheck())
{
    InitialiseCurlOnce();
    m_handle = curl_easy_init();
    // The header list stays null and the handle null; IsValid then answers false and the
    // destructor has nothing of libcurl's to clean up but the empty list.
    if (!m_handle)
    {
        m_result.error = "cannot create a transfer";
        return;
    }
    // Every answer must be fresh: a cached list or file could be older than the server's.
    m_headers = curl_slist_append(m_headers, "Cache-Control: no-cache");
    m_headers = curl_slist_append(m_headers, "Pragma: no-cache");

    CURL* h = m_handle;
    curl_easy_setopt(h, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(h, CURLOPT_USERAGENT, m_userAgent.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, m_headers);
    // Redirect chains longer than 10 fail, and neither the first URL nor any redirect may use
    // another protocol.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_caFile.empty())
        curl_easy_setopt(h, CURLOPT_CAINFO, m_caFile.c_str());
    // Keeps libcurl from using signals for its timeouts, which matters when transfers run off the
    // main thread.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
    // Together with the next option: a transfer averaging under 1 byte per second for StallTimeout
    // seconds (60 by default) is abandoned.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, settings.StallTimeout());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CurlTransfer::OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, m_errorText);
    // Lets HttpBatch map a finished easy handle back to this object.
    curl_easy_setopt(h, CURLOPT_PRIVATE, this);
    if (m_shouldStop)
    {
        // Asked about once a second even while connecting or waiting for an answer.
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::OnProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
        // Without this libcurl never calls the progress function.
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }
}

CurlTransfer::~CurlTransfer()
{
    if (m_handle)
        curl_easy_cleanup(m_handle);
    curl_slist_free_all(m_headers);
}

size_t CurlTransfer::OnBody(char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<CurlTransfer*>(user);
    const size_t bytes = size * count;
    // Returning fewer bytes than offered makes libcurl end the transfer with a write error.
    if (transfer.m_refused)
        return 0;
    long status = 0;
    curl_easy_getinfo(transfer.m_handle, CURLINFO_RESPONSE_CODE, &status);
    transfer.m_result.status = status;
    // The flag makes Complete report the status rather than the write error that returning 0
    // causes.
    if (status != 200)
    {
        // An error page is never handed on as if it were the requested file.
        transfer.m_rejectedStatus = true;
        return 0;
    }
    // Stays -1 when the answer has no Content-Length.
    curl_off_t length = -1;
    curl_easy_getinfo(transfer.m_handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    transfer.m_result.contentLength = length;
    transfer.m_result.received += bytes;
    if (!transfer.m_sink(data, bytes, length))
    {
        transfer.m_result.cancelled = true;
        return 0;
    }
    return bytes;
}

// A nonzero answer aborts the transfer; the cancelled flag makes Complete say "cancelled" instead
// of libcurl's abort text.
int CurlTransfer::OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto& transfer = *static_cast<CurlTransfer*>(user);
    if (!transfer.m_shouldStop())
        return 0;
    transfer.m_result.cancelled = true;
    return 1;
}

bool CurlTransfer::Complete(CURLcode code)
{
    if (!m_handle)
        return false;
    long status = 0;
    curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &status);
    m_result.status = status;
    curl_off_t length = -1;
    curl_easy_getinfo(m_handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    m_result.contentLength = length;

    // Checked in this order, so a 404 whose body was refused reads "HTTP status 404". With
    // CURLE_OK, 600 bytes received and 1000 announced, the result is "body of 600 bytes, 1000
    // announced".
    if (m_rejectedStatus || (code == CURLE_OK && status != 200))
        m_result.error = "HTTP status " + std::to_string(status);
    else if (m_result.cancelled)
        m_result.error = "cancelled";
    else if (code != CURLE_OK)
        m_result.error = m_errorText[0] ? m_errorText : curl_easy_strerror(code);
    else if (length >= 0 && m_result.received != static_cast<uint64_t>(length))
        m_result.error = "body of " + std::to_string(m_result.received) + " bytes, " + std::to_string(length) +
                         " announced";
    return m_result.error.empty();
}

} // namespace platform
