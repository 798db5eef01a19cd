/*
 * Finds the authorization server by fetching a small text file from the web host and parsing it
 * into host and port. DiscoverAuthServer reports each step through UpdateProgress and keeps the
 * downloaded text below a fixed size. A file that fails to parse leaves the caller's address as it
 * was, so its defaults stay in place.
 */
#include "launcher/AuthServerDiscovery.h"

#include "launcher/UpdateProgress.h"
#include "platform/http/HttpClient.h"

#include <cstdio>

namespace launcher {

namespace {

std::string LineAt(const std::string& text, std::size_t& position, bool& found)
{
    // `found` is false only once `position` has passed the end of the text; `position` then moves
    // past the newline, so repeated calls walk the text line by line.
    found = position < text.size();
    if (!found)
        return {};
    std::size_t end = text.find('\n', position);
    if (end == std::string::npos)
        end = text.size();
    std::string line = text.substr(position, end - position);
    position = end + 1;
    // Drops a carriage return so files with CRLF line ends parse the same as files with LF.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

bool IsPlainAddress(const std::string& host)
{
    if (host.empty() || host.size() > 255)
        return false;
    for (unsigned char c : host)
        if (c <= ' ' || c == 0x7F)
            return false;
    return true;
}

} // namespace

bool ParseAuthServerAddressFile(const std::string& text, AuthServerAddress& address)
{
    std::size_t position = 0;
    bool found = false;
    const std::string host = LineAt(text, position, found);
    if (!IsPlainAddress(host))
        return false;
    std::uint16_t port = address.port;
    const std::string portLine = LineAt(text, position, found);
    if (found && !portLine.empty())
    {
        unsigned long value = 0;
        for (char c : portLine)
        {
            // Checking the value before adding the next digit stops long digit strings early
            // instead of letting the number grow without bound.
            if (c < '0' || c > '9' || value > 65535)
                return false;
            value = value * 10 + static_cast<unsigned long>(c - '0');
        }
        if (value == 0 || value > 65535)
            return false;
        port = static_cast<std::uint16_t>(value);
    }
    // Assigned only after every check has passed, so a failure leaves `address` unchanged.
    address.host = host;
    address.port = port;
    return true;
}

bool DiscoverAuthServer(const std::string& webHost, bool localhost, AuthServerAddress& address,
                        UpdateProgress& progress)
{
    // With `localhost` the address passed in is used as it is and nothing is fetched.
    if (localhost)
        return true;
    constexpr std::size_t kLongestAddressFile = 4096;
    std::string body;
    const std::string location = webHost + kAuthServerAddressPath;
    progress.AddLogLine("- loading " + location);
    const platform::HttpClient client("tarvik");
    platform::HttpResult result;
    const bool fetched = client.Get(
        location,
        [&body, &progress](const char* data, std::size_t size, std::int64_t) {
            body.append(data, size);
            // Returning false stops the download, either once the text grows past 4096 bytes or
            // when the progress reports a stop.
            return body.size() <= kLongestAddressFile && progress.ProcessMessages();
        },
        result);
    if (!fetched)
    {
        std::fprintf(stderr, "Cannot load \"%s\": %s\n", location.c_str(), result.error.c_str());
        progress.AppendToLastLogLine(" - failed");
        progress.ShowError(kAuthRouteError);
        return false;
    }
    progress.AppendToLastLogLine(" - OK");
    if (!ParseAuthServerAddressFile(body, address))
    {
        progress.ShowError(kAuthRouteError);
        std::fprintf(stderr, "The authorization server address file \"%s\" is malformed\n", location.c_str());
        return false;
    }
    progress.AddLogLine("AuthorizationServer IP detected: " + address.host + ":" + std::to_string(address.port));
    return true;
}

} // namespace launcher
