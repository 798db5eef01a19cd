/*
 * Finds language files in "data/language" by whether their names contain a known language name,
 * chooses a language when the singleton is built, and loads one file's XML hierarchy, fonts and
 * icon sets. The constructor calls FindLanguages and then SwitchLanguage. SwitchLanguage records
 * the name in the settings, sets m_currentLanguage and calls LoadLanguage. LoadLanguage replaces
 * m_hierarchy and m_codePage, fills the font slots the file names, and clears and refills the icon
 * manager. GetText, Localize and GetFont only read this loaded state.
 */
#include "engine/presentation/text/LanguageManager.h"

#include "engine/core/Core.h"
#include "engine/core/Directory.h"
#include "engine/core/EngineConfig.h"
#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "engine/core/XMLElement.h"
#include "engine/core/XMLLoader.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/IconManager.h"
#include "engine/presentation/text/Languages.h"

#include <cctype>
#include <limits>

namespace {

const char* const kLanguageFolder = "data/language";
// Every lookup path into the loaded file starts with this. GetText adds it to keys that lack it.
const char* const kHierarchyPrefix = "hierarchy.";

} // namespace

LanguageManager::LanguageManager()
{
    // On this path the constructor returns with no language loaded: m_currentLanguage stays -1 and
    // m_hierarchy stays null, so GetText gives "" for every key.
    if (!FindLanguages())
    {
        *GetLog() << LogLevel::Error << "Language resources not found: program stopped" << LogEnd();
        Core::Instance().Shutdown(0);
        return;
    }

    EngineSettings& settings = EngineConfig::Instance().GetSettings();
    const int configured = GetLanguageIndex(settings.language);
    // The configured language is used only when it is a known name, has a file and
    // languagedetected is nonzero. While languagedetected is 0, the system language is tried even
    // if the configured one is available.
    if (configured != -1 && IsLanguageAvailable(configured) && settings.languagedetected != 0)
    {
        (void)SwitchLanguage(configured);
        return;
    }

    int preferred = GetSystemLanguage();
    if (IsLanguageAvailable(preferred))
        *GetLog() << LogLevel::Hint << "Preferred language is " << GetLanguageName(preferred) << LogEnd();
    else
    {
        *GetLog() << LogLevel::Hint << "Preferred language is \"" << GetLanguageName(preferred)
                  << "\" but we don't have it" << LogEnd();
        // English is chosen even without an English file. In that case LoadLanguage finds no
        // match, logs "Language data is corrupt" and leaves nothing loaded.
        preferred = LanguageEnglish;
    }
    // This is set before switching, so the configuration records that a choice was made. A later
    // construction then takes the configured branch above.
    settings.languagedetected = 1;
    (void)SwitchLanguage(preferred);
}

LanguageManager::~LanguageManager() = default;

bool LanguageManager::FindLanguages()
{
    // Clearing first means a rescan drops languages whose files have gone.
    m_availableLanguages.clear();
    IntrusivePtr<Directory> directory = MakeIntrusive<Directory>(kLanguageFolder);
    if (directory->IsOpened())
    {
        for (bool found = directory->FindFirstEntry(); found; found = directory->FindNextEntry())
        {
            // Only files count; a folder named after a language is skipped.
            if (directory->GetEntryType() != BaseDirectory::EntryFile)
                continue;
            // The whole file name is matched, so "Russian_1251.xml" gives LanguageRussian.
            const int index = GetLanguageIndex(directory->GetEntryName());
            if (index == -1)
                continue;
            m_availableLanguages.insert(index);
            *GetLog() << LogLevel::Hint << "Found resources for language: " << GetLanguageName(index) << LogEnd();
        }
    }
    // A folder that cannot be opened also gives an empty set, and therefore false.
    return !m_availableLanguages.empty();
}

bool LanguageManager::SwitchLanguage(int index)
{
    const std::string name = GetLanguageName(index);
    // The name is stored and made current before loading, so it stays configured even when
    // LoadLanguage fails.
    EngineConfig::Instance().GetSettings().language = name;
    *GetLog() << LogLevel::Hint << "Language switched to: " << name << LogEnd();
    m_currentLanguage = index;
    return LoadLanguage(name);
}

// Takes the first run of digits. "Russian_1251.xml" gives 1251 with found true. "a12b34" gives 12,
// because the loop stops at the first non-digit after a digit. "English.xml" gives 0 with found
// false.
uint32_t LanguageManager::CodePageOfFileName(const std::string& fileName, bool& found)
{
    found = false;
    uint64_t value = 0;
    for (char c : fileName)
    {
        if (std::isdigit(static_cast<unsigned char>(c)))
        {
            found = true;
            // Saturates like the C library's number reading does on overflow.
            value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(c - '0'),
                                       std::numeric_limits<uint32_t>::max());
        }
        else if (found)
            break;
    }
    return static_cast<uint32_t>(value);
}

bool LanguageManager::LoadLanguage(const std::string& name)
{
    // The match is a case-insensitive substring test, so "English" also matches
    // "english_1252.xml". The first match in listing order wins.
    const std::string wanted = ToUpper(name);
    IntrusivePtr<Directory> directory = MakeIntrusive<Directory>(kLanguageFolder);
    if (directory->IsOpened())
    {
        for (bool found = directory->FindFirstEntry(); found; found = directory->FindNextEntry())
        {
            if (directory->GetEntryType() != BaseDirectory::EntryFile)
                continue;
            const std::string fileName = directory->GetEntryName();
            if (ToUpper(fileName).find(wanted) == std::string::npos)
                continue;

            bool hasNumber = false;
            const uint32_t codePage = CodePageOfFileName(fileName, hasNumber);
            if (hasNumber)
                *GetLog() << LogLevel::Hint << "Code page: " << codePage << LogEnd();

            const std::string fullName = directory->GetEntryFullName();
            IntrusivePtr<XMLLoader> loader = MakeIntrusive<XMLLoader>(fullName);
            // The old hierarchy is replaced here, before the fonts and icon sets are looked up in
            // the new one.
            m_hierarchy = loader->Execute(true, false, codePage);
            m_codePage = codePage;
            // The graphics layer's code page changes only when the name had a number and the layer
            // handle is held. Otherwise the layer keeps its old setting while m_codePage becomes
            // 0.
            if (hasNumber && m_hge.Get())
                m_hge->System_SetState(HGE_CODEPAGE, static_cast<int>(codePage));
            *GetLog() << LogLevel::Hint << "Language file \"" << fullName << "\" is loaded." << LogEnd();

            // Slots 0 to 4 read "hierarchy.font1" to "hierarchy.font5". A key the new file lacks
            // leaves that slot holding the earlier language's font.
            for (int i = 0; i < kFontCount; ++i)
            {
                const std::string key = kHierarchyPrefix + std::string("font") + std::to_string(i + 1);
                IntrusivePtr<XMLElement> element = m_hierarchy ? m_hierarchy->GetByPath(key) : nullptr;
                if (!element)
                    continue;
                *GetLog() << LogLevel::Hint << "Loading font:" << element->GetText() << LogEnd();
                m_fonts[static_cast<size_t>(i)] = MakeIntrusive<Font>(element->GetText());
            }

            IconManager& icons = IconManager::Instance();
            // Icons are cleared first, unlike fonts, so an icon set the new file does not name is
            // gone afterwards.
            icons.Clear();
            for (int i = 1; i <= kIconSetCount; ++i)
            {
                const std::string key = kHierarchyPrefix + std::string("iconset") + std::to_string(i);
                IntrusivePtr<XMLElement> element = m_hierarchy ? m_hierarchy->GetByPath(key) : nullptr;
                // A set that fails to load is logged by the icon manager; the others still load.
                if (element)
                    (void)icons.LoadIconSet(element->GetText());
            }
            // Only the first matching file is loaded, and it counts as success even when it names
            // no fonts or icon sets.
            return true;
        }
    }
    *GetLog() << LogLevel::Error << "Language data is corrupt" << LogEnd();
    return false;
}

std::string LanguageManager::GetText(const std::string& key) const
{
    // A key holding "hierarchy." anywhere is used as it is. "Screen.Main.online" becomes
    // "hierarchy.Screen.Main.online".
    const std::string path = key.find(kHierarchyPrefix) != std::string::npos ? key : kHierarchyPrefix + key;
    IntrusivePtr<XMLElement> element = m_hierarchy ? m_hierarchy->GetByPath(path) : nullptr;
    if (!element)
    {
        *GetLog() << LogLevel::Warning << "Local resources not found: " << key << LogEnd();
        return {};
    }
    // An element with empty text also gives "", so callers such as Localize cannot tell it from a
    // missing key.
    return element->GetText();
}

std::string LanguageManager::Localize(const std::string& text) const
{
    if (text.empty() || text[0] != '$')
        return text;
    const std::string localized = GetText(text.substr(1));
    // On a miss the original text, "$" included, comes back, and GetText has already logged a
    // warning.
    return localized.empty() ? text : localized;
}

IntrusivePtr<Font> LanguageManager::GetFont(int index) const
{
    // Layout files may carry any number here (-1 among them); only the five fonts are valid.
    if (index < 0 || index >= kFontCount)
        return nullptr;
    // The index is in range here, but the slot is null when no loaded file named that font.
    return m_fonts[static_cast<size_t>(index)];
}
