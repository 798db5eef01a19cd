#pragma once

#include <string>

namespace launcher {

/// The launcher's settings, read from "tarvik.cfg" in the installation folder: one "key=value"
/// per line, "#" starts a comment. The environment variable TARVIK_WEB_HOST, when set, overrides
/// the web host (handy for a local test setup).
struct LauncherSettings
{
    /// The game's web host, without a trailing "/" ("https://game.example"): start page, account
    /// pages and the server address files are found under it. Key "webhost"; no built-in value.
    std::string webHost;
    /// Preset of the new-account form's password box. Key "newaccount.password".
    std::string newAccountPassword = "907314";
    /// Preset of the new-account form's e-mail box. Key "newaccount.email".
    std::string newAccountEmail = "name@mail.example";

    /// Reads `installFolder` + "tarvik.cfg" (ending with "/"); a missing file keeps the defaults.
    /// Unknown keys are ignored.
    [[nodiscard]] static LauncherSettings Load(const std::string& installFolder);
    /// Reads settings from the text of a settings file over the defaults.
    [[nodiscard]] static LauncherSettings Parse(const std::string& text);
};

inline constexpr const char* kSettingsFileName = "tarvik.cfg";

} // namespace launcher
