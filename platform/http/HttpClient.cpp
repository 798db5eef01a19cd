/*
 * Runs one GET on the calling thread, blocking in curl_easy_perform until it ends; the result is
 * copied out before the transfer is destroyed at return.
 */
#include "platform/http/HttpClient.h"

#include "platform/http/CurlTransfer.h"

#include <utility>

namespace platform {

HttpClient::HttpClient(std::string userAgent) : m_userAgent(std::move(userAgent)) {}

bool HttpClient::Get(const std::string& url, const HttpSink& sink, HttpResult& result) const
{
    CurlTransfer transfer(*this, url, sink);
    if (!transfer.IsValid())
    {
        result = transfer.Result();
        return false;
    }
    const bool ok = transfer.Complete(curl_easy_perform(transfer.Handle()));
    result = transfer.Result();
    return ok;
}

} // namespace platform
