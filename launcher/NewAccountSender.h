#pragma once

#include "launcher/AuthProtocol.h"
#include "launcher/AuthServerDiscovery.h"

#include <cstdint>
#include <functional>
#include <string>

namespace launcher {

/// How sending a new account ended.
enum class ENewAccountResult
{
    Sent,
    CannotConnect,  ///< "Error: cannot connect to authorization server"
    CannotSend      ///< "Error: cannot send data to authorization server"
};

/// Connects to the authorization server, sends the new-account message (id 1) and closes: the
/// exchange is fire-and-forget, no answer is read. `pump` runs while waiting for the connection
/// (the window handles its events); returning false gives up as CannotConnect.
[[nodiscard]] ENewAccountResult SendNewAccount(const AuthServerAddress& address, const NewAccountData& data,
                                               const std::function<bool()>& pump);

/// Reads a date field typed as decimal text ("1", "1980"); false when it is no number from 0 to 65535.
[[nodiscard]] bool ParseDecimalField(const std::string& text, std::uint16_t& value);

} // namespace launcher
