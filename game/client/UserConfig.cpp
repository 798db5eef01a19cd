/*
 * Keeps the user's settings in the file user.cfg. The constructor loads the file through
 * LoadSettingsFile and the destructor writes it back with SaveSettingsFile. Format writes the
 * file's text by hand as one escaped line per field, and Load reads the fields back by tag name.
 */
#include "game/client/UserConfig.h"

#include "engine/core/Log.h"
#include "engine/core/SettingsFile.h"
#include "engine/core/StringConversions.h"

namespace {

std::string Escape(std::string text)
{
    // The ampersand is replaced first. Otherwise the "&lt;" made from "<" would become "&amp;lt;".
    ReplaceAll(text, "&", "&amp;");
    ReplaceAll(text, "<", "&lt;");
    ReplaceAll(text, ">", "&gt;");
    return text;
}

std::string Line(const char* tag, const std::string& value)
{
    // Each field is written as an element indented by four spaces.
    return std::string("    <") + tag + ">" + value + "</" + tag + ">\n";
}

} // namespace

UserConfig::UserConfig()
{
    Load();
}

UserConfig::~UserConfig()
{
    Save();
}

std::string UserConfig::Format(const UserConfigData& data)
{
    std::string text = "<userconfig>\n";
    text += Line("lastusername", Escape(data.lastusername));
    text += Line("gametitle", Escape(data.gametitle));
    text += Line("gametype", IntToString(data.gametype));
    text += Line("timeout", IntToString(data.timeout));
    text += "</userconfig>\n";
    return text;
}

void UserConfig::Load()
{
    const IntrusivePtr<XMLElement> top =
        LoadSettingsFile(kFileName, "userconfig", "Game configuration file is empty: default settings loaded");
    if (!top)
        return;
    // Tags are matched by name in any order. A repeated tag keeps its last value; an unknown tag
    // only logs a warning.
    for (const XMLElement::Child& child : top->GetChildren())
    {
        const std::string& text = child.element->GetText();
        if (child.name == "lastusername")
            m_data.lastusername = text;
        else if (child.name == "gametitle")
            m_data.gametitle = text;
        else if (child.name == "gametype")
            m_data.gametype = StringToInt(text);
        else if (child.name == "timeout")
            m_data.timeout = StringToInt(text);
        else
            *GetLog() << LogLevel::Warning << "Unknown tag in " << kFileName << ": <" << child.name << ">" << LogEnd();
    }
}

void UserConfig::Save() const
{
    // Longer names than the 1000 bytes the file usually takes are written whole rather than cut
    // inside a tag: a cut file would lose every value at the next start.
    SaveSettingsFile(kFileName, Format(m_data));
}
