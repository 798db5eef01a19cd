#pragma once

#include <cstdint>
#include <string>

namespace launcher {

/// Pages of the game's web host (paths after the host).
inline constexpr const char* kStartPagePath = "/tarvik/loader/";
inline constexpr const char* kCreateAccountPagePath = "/tarvik/loader/createform.php";
inline constexpr const char* kChangePasswordPagePath = "/tarvik/loader/changepasswordform.php";
inline constexpr const char* kResetPasswordPagePath = "/tarvik/loader/resetpasswordform.php";
inline constexpr const char* kChangeEmailPagePath = "/tarvik/loader/changeemailform.php";

/// The page an account control opens, by its tag: 0 new account, 1 change password, 2 forgotten
/// password, 3 change e-mail. Empty for another tag.
[[nodiscard]] std::string AccountPagePath(int tag);

/// Percent-encodes `text` for a query value: everything but A-Z, a-z, 0-9, "-", ".", "_", "~".
[[nodiscard]] std::string PercentEncode(const std::string& text);

/// The resend-activation page for `login` and the date the server sent:
/// webHost + "/tarvik/loader/resendactivation.php?login=%s&year=%d&month=%d&day=%d", the login encoded.
[[nodiscard]] std::string ResendActivationAddress(const std::string& webHost, const std::string& login,
                                                  std::uint16_t year, std::uint16_t month, std::uint16_t day);

} // namespace launcher
