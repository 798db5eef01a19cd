/*
 * Loads and saves settings files under the storage path from Core. Loading parses with XMLLoader
 * and returns the first child of the parsed root; saving writes raw text, so the caller supplies
 * the XML.
 */
#include "engine/core/SettingsFile.h"

#include "engine/core/Core.h"
#include "engine/core/File.h"
#include "engine/core/Log.h"
#include "engine/core/XMLLoader.h"

IntrusivePtr<XMLElement> LoadSettingsFile(const std::string& fileName, const std::string& rootTag,
                                          const char* emptyText)
{
    std::string path = Core::Instance().GetStoragePath() + fileName;
    {
        // The probe File is closed at the end of this scope, before the loader opens the same
        // path.
        File probe;
        if (!probe.Open(path, File::ModeRead))
            path = fileName;
    }

    const IntrusivePtr<XMLLoader> loader = MakeIntrusive<XMLLoader>(path);
    const IntrusivePtr<XMLElement> root = loader->Execute(true, false, 0);
    if (!root || root->HasNoChildren())
    {
        *GetLog() << LogLevel::Warning << emptyText << LogEnd();
        return nullptr;
    }
    // Only the first child of the parsed root is examined; any later top-level elements are
    // ignored.
    const XMLElement::Child& top = root->GetChildren().front();
    if (top.name != rootTag)
    {
        *GetLog() << LogLevel::Error << "Configuration file is corrupt: root tag must be <" << rootTag << ">"
                  << LogEnd();
        return nullptr;
    }
    return top.element;
}

void SaveSettingsFile(const std::string& fileName, const std::string& text)
{
    const IntrusivePtr<File> file = MakeIntrusive<File>(Core::Instance().GetStoragePath() + fileName, File::ModeCreate);
    if (!file->IsOpened())
        return;
    (void)file->Write(text.data(), static_cast<int32_t>(text.size()));
    (void)file->Close();
}
