/*
 * Reads the launcher's settings file from the installation folder as "key = value" lines, keeping
 * only three keys, and then lets a TARVIK_WEB_HOST environment variable replace the web host. A
 * missing file simply leaves the default settings.
 */
#include "launcher/LauncherSettings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace launcher {

namespace {

std::string Trim(const std::string& text)
{
    // Spaces, tabs and carriage returns are cut from both ends; a line of only those becomes
    // empty.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string WithoutTrailingSlashes(std::string host)
{
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    return host;
}

} // namespace

LauncherSettings LauncherSettings::Parse(const std::string& text)
{
    LauncherSettings settings;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        // Lines without "=" are skipped; the split is at the first "=", so a value may itself
        // contain "=".
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = Trim(line.substr(0, equals));
        const std::string value = Trim(line.substr(equals + 1));
        // Unknown keys are ignored; when a key repeats, the last value wins.
        if (key == "webhost")
            settings.webHost = WithoutTrailingSlashes(value);
        else if (key == "newaccount.password")
            settings.newAccountPassword = value;
        else if (key == "newaccount.email")
            settings.newAccountEmail = value;
    }
    return settings;
}

LauncherSettings LauncherSettings::Load(const std::string& installFolder)
{
    std::ifstream file(installFolder + kSettingsFileName, std::ios::binary);
    std::ostringstream text;
    if (file)
        text << file.rdbuf();
    LauncherSettings settings = Parse(text.str());
    const char* webHost = std::getenv("TARVIK_WEB_HOST");
    // Only a set, non-empty variable overrides the file's web host.
    if (webHost && *webHost)
        settings.webHost = WithoutTrailingSlashes(webHost);
    return settings;
}

} // namespace launcher
