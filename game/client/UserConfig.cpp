#include "game/client/UserConfig.h"

#include "engine/core/Core.h"
#include "engine/core/File.h"
#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "engine/core/XMLLoader.h"

namespace {

std::string Escape(std::string text)
{
    ReplaceAll(text, "&", "&amp;");
    ReplaceAll(text, "<", "&lt;");
    ReplaceAll(text, ">", "&gt;");
    return text;
}

std::string Line(const char* tag, const std::string& value)
{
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
    std::string fileName = Core::Instance().GetStoragePath() + kFileName;
    {
        File probe;
        if (!probe.Open(fileName, File::ModeRead))
            fileName = kFileName;
    }

    const IntrusivePtr<XMLLoader> loader = MakeIntrusive<XMLLoader>(fileName);
    const IntrusivePtr<XMLElement> root = loader->Execute(true, false, 0);
    if (!root || root->HasNoChildren())
    {
        *GetLog() << LogLevel::Warning << "Game configuration file is empty: default settings loaded" << LogEnd();
        return;
    }
    const XMLElement::Child& top = root->GetChildren().front();
    if (top.name != "userconfig")
    {
        *GetLog() << LogLevel::Error << "Configuration file is corrupt: root tag must be <userconfig>" << LogEnd();
        return;
    }
    for (const XMLElement::Child& child : top.element->GetChildren())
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
    const std::string text = Format(m_data);
    const IntrusivePtr<File> file = MakeIntrusive<File>(Core::Instance().GetStoragePath() + kFileName, File::ModeCreate);
    if (!file->IsOpened())
        return;
    (void)file->Write(text.data(), static_cast<int32_t>(text.size()));
    (void)file->Close();
}
