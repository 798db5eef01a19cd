#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The connection arguments of `core`'s command line ("-a" host port login password, "-g" host
/// port login ticket; argument 0 is the program), checked before anything connects: a port text
/// that does not name a port, or a ticket that is no identifier, would otherwise reach another
/// service or an empty ticket.

/// `text` as a TCP port: decimal digits only, 1 to 65535. False for anything else.
[[nodiscard]] bool ParsePortArgument(const std::string& text, uint16_t& port);

/// Checks the port (argument 3) and, for the "-g" form (`ticketMode`), the ticket (argument 5, a
/// UUID in its 36-character text form). `arguments` holds at least six entries. True with the port
/// in `port`; false with one line for the user, naming the argument, in `error`.
[[nodiscard]] bool CheckStartArguments(const std::vector<std::string>& arguments, bool ticketMode, uint16_t& port,
                                       std::string& error);
