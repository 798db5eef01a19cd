/*
 * Loads and saves the engine settings record as a small XML file. Load maps each child tag of the
 * root onto the matching EngineSettings field, converting text to numbers and flags.
 * FormatSettings rebuilds the whole file text from the record, and Save hands that text to
 * SaveSettingsFile. The constructor loads and the destructor saves, so changes made through
 * GetSettings reach the disk at exit.
 */
#include "engine/core/EngineConfig.h"

#include "engine/core/Core.h"
#include "engine/core/File.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsFile.h"
#include "engine/core/StringConversions.h"
#include "engine/core/XMLLoader.h"

#include <cstdio>

namespace {

constexpr char kFileName[] = "config.xml";

// One child element indented by two tabs, with the value inserted unescaped: Line("maxfps", "300")
// gives "\t\t<maxfps>300</maxfps>\n".
std::string Line(const char* key, const std::string& value)
{
    return std::string("\t\t<") + key + ">" + value + "</" + key + ">\n";
}

// Six decimals, as %f writes them: 0.8f becomes "0.800000". Even the largest float in this form
// (47 characters) fits the 64-byte buffer.
std::string FloatText(float value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
    return buffer;
}

} // namespace

EngineConfig::EngineConfig()
{
    (void)Load();
}

EngineConfig::~EngineConfig()
{
    Save();
}

bool EngineConfig::Load()
{
    const IntrusivePtr<XMLElement> top =
        LoadSettingsFile(kFileName, "config", "Configuration file is empty: default settings loaded");
    if (!top)
        return false;

    EngineSettings& s = m_settings;
    // Tags may come in any order. A repeated tag overrides the earlier one, and a tag missing from
    // the file keeps the value already in the record.
    for (const XMLElement::Child& child : top->GetChildren())
    {
        const std::string& name = child.name;
        const std::string& text = child.element->GetText();
        if (name == "language")
            s.language = text;
        else if (name == "homelink")
            s.homelink = text;
        else if (name == "soundvolume")
            s.soundvolume = StringToFloat(text);
        else if (name == "musicvolume")
            s.musicvolume = StringToFloat(text);
        else if (name == "maxfps")
            s.maxfps = StringToInt(text);
        else if (name == "windowwidth")
            s.windowwidth = StringToInt(text);
        else if (name == "windowheight")
            s.windowheight = StringToInt(text);
        else if (name == "fullscreen")
            s.fullscreen = StringToInt(text) != 0;
        else if (name == "systemcursor")
            s.systemcursor = StringToInt(text) != 0;
        else if (name == "debuginfo")
            s.debuginfo = StringToInt(text) != 0;
        else if (name == "languagedetected")
            s.languagedetected = StringToInt(text) != 0;
        else
            *GetLog() << LogLevel::Warning << "Unknown tag in config: <" << name << ">" << LogEnd();
    }
    return true;
}

std::string EngineConfig::FormatSettings(const EngineSettings& settings)
{
    // The home link is the one free text that may hold "&" (a web address with parameters); the
    // language name is plain letters and is written as it is.
    std::string homelink = settings.homelink;
    ReplaceAll(homelink, "&", "&amp;");

    // The tag order here differs from the struct's; Load accepts any order, so files written here
    // read back the same.
    std::string text = "<config>\n";
    text += Line("language", settings.language);
    text += Line("soundvolume", FloatText(settings.soundvolume));
    text += Line("musicvolume", FloatText(settings.musicvolume));
    text += Line("maxfps", IntToString(settings.maxfps));
    text += Line("fullscreen", IntToString(settings.fullscreen ? 1 : 0));
    text += Line("windowwidth", IntToString(settings.windowwidth));
    text += Line("windowheight", IntToString(settings.windowheight));
    text += Line("systemcursor", IntToString(settings.systemcursor ? 1 : 0));
    text += Line("languagedetected", IntToString(settings.languagedetected ? 1 : 0));
    text += Line("debuginfo", IntToString(settings.debuginfo ? 1 : 0));
    text += Line("homelink", homelink);
    text += "</config>\n";
    return text;
}

void EngineConfig::Save()
{
    // A long language name or home link may make the text longer than the 1000 bytes the file
    // usually takes; it is written whole rather than cut inside a tag.
    SaveSettingsFile(kFileName, FormatSettings(m_settings));
}
