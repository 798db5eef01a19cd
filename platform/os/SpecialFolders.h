#pragma once

#include <string>

namespace platform {

/// The places the client may keep its files in, after the application-data folders they stand for.
enum class ESpecialFolder
{
    CommonAppData,  ///< shared by all users; Linux has no per-user writable equivalent
    RoamingAppData, ///< $XDG_CONFIG_HOME, default ~/.config
    LocalAppData,   ///< $XDG_DATA_HOME, default ~/.local/share
};

/// The folder's absolute path without a trailing "/", or an empty text when the system has none
/// (always for CommonAppData; for the others when neither the variable nor HOME is set).
[[nodiscard]] std::string GetSpecialFolderPath(ESpecialFolder folder);

/// Creates every missing folder along `path` ("a/b/c" creates a, a/b and a/b/c). Failures are
/// ignored: the caller finds out when it uses the folder.
void CreateFolders(const std::string& path);

/// Deletes a file; false when it could not be deleted.
[[nodiscard]] bool DeleteFile(const std::string& path);

} // namespace platform
