#pragma once

#include <cstdint>
#include <string>

namespace launcher {

class UpdateProgress;

/// Where the authorization server listens; both of the launcher's sockets use it.
struct AuthServerAddress
{
    std::string host = "127.0.0.1";
    std::uint16_t port = 12101;
};

/// The address file's path after the web host.
inline constexpr const char* kAuthServerAddressPath = "/tarvik/authserverip.txt";
/// Error box text when the address file cannot be loaded.
inline constexpr const char* kAuthRouteError = "Cannot detect route to AuthorizationServer";

/// Reads the address file: the first line is the address; a second line, when present, is the
/// port in decimal (otherwise `address.port` stays). False, leaving `address` unchanged, when the
/// address is empty or holds blanks or control bytes, or the port is no number from 1 to 65535.
[[nodiscard]] bool ParseAuthServerAddressFile(const std::string& text, AuthServerAddress& address);

/// Finds the authorization server: with `localhost` the address stays as it is; otherwise the
/// address file is fetched from `webHost` and read. On success the log gets
/// "AuthorizationServer IP detected: " with address and port. When the file cannot be fetched or
/// read, the error box kAuthRouteError is shown through `progress` and the result is false.
[[nodiscard]] bool DiscoverAuthServer(const std::string& webHost, bool localhost, AuthServerAddress& address,
                                      UpdateProgress& progress);

} // namespace launcher
