/*
 * Checks the connection arguments of the command line before anything connects. Any failure leaves
 * a one-line message that names the argument by its position.
 */
#include "game/client/StartArguments.h"

#include "engine/core/ComplexObjectID.h"

#include <cctype>

bool ParsePortArgument(const std::string& text, uint16_t& port)
{
    // At most five digits keeps the value below 100000, so the running total cannot overflow. For
    // example, "65536" passes the length test but fails the range test below; "00080" gives 80.
    if (text.empty() || text.size() > 5)
        return false;
    uint32_t value = 0;
    for (const char c : text)
    {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value < 1 || value > UINT16_MAX)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

bool CheckStartArguments(const std::vector<std::string>& arguments, bool ticketMode, uint16_t& port, std::string& error)
{
    // The mode picks which server the message names.
    const std::string server = ticketMode ? "game server" : "authorization server";
    if (!ParsePortArgument(arguments[3], port))
    {
        error = "the " + server + " port \"" + arguments[3] + "\" (argument 3) is not a port number from 1 to 65535";
        return false;
    }
    // The ticket is a secret: it is named by its place, never repeated.
    if (ticketMode && !ComplexObjectID::IsValidText(arguments[5]))
    {
        error = "the ticket (argument 5) is not an identifier of the form XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX";
        return false;
    }
    return true;
}
