/*
 * Maps account-control tags to web-page paths and builds the resend-activation address. The login
 * is percent-encoded there so that it stays a single query value.
 */
#include "launcher/AccountPages.h"

namespace launcher {

// Tags outside 0..3 give an empty path, which callers must check.
std::string AccountPagePath(int tag)
{
    switch (tag)
    {
    case 0:
        return kCreateAccountPagePath;
    case 1:
        return kChangePasswordPagePath;
    case 2:
        return kResetPasswordPagePath;
    case 3:
        return kChangeEmailPagePath;
    default:
        return {};
    }
}

// Each byte outside the unreserved set becomes '%' followed by two uppercase hex digits, high
// nibble first: a space (0x20) gives "%20". A multibyte UTF-8 character is encoded byte by byte.
std::string PercentEncode(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : text)
    {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain)
        {
            encoded += static_cast<char>(c);
            continue;
        }
        encoded += '%';
        encoded += kHex[c >> 4];
        encoded += kHex[c & 15];
    }
    return encoded;
}

std::string ResendActivationAddress(const std::string& webHost, const std::string& login, std::uint16_t year,
                                    std::uint16_t month, std::uint16_t day)
{
    // Only the login is encoded. The date fields are plain decimals without padding, so month 7
    // gives "7".
    return webHost + "/tarvik/loader/resendactivation.php?login=" + PercentEncode(login) +
           "&year=" + std::to_string(year) + "&month=" + std::to_string(month) + "&day=" + std::to_string(day);
}

} // namespace launcher
