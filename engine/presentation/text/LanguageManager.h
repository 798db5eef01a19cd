#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Singleton.h"
#include "engine/presentation/resources/HgeRef.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>

class Font;
class XMLElement;

/// The game's texts, fonts and icon sets in the current language. Language files live in
/// "data/language"; a file belongs to the language whose name its file name contains, and the first
/// number in its name is the code page its texts are converted to (UTF-8 on disk). Texts are 8-bit
/// strings in that code page, and typed characters arrive in it too.
///
/// The first Instance() call finds the languages and chooses one: the configured language when it is
/// available and the configuration records that a language was chosen; else the system's language
/// when available; else English, even when it has no file. Without any language file the core is
/// shut down ("Language resources not found: program stopped").
class LanguageManager : public Singleton<LanguageManager>
{
public:
    /// The number of language fonts ("font1" to "font5").
    static constexpr int kFontCount = 5;
    /// The number of icon sets a language file may name ("iconset1" to "iconset10").
    static constexpr int kIconSetCount = 10;

    /// The text of a dotted key ("Screen.Main.online"; a key holding "hierarchy." is taken as a
    /// full path). "" with "Local resources not found: <key>" (warning) when there is none.
    [[nodiscard]] std::string GetText(const std::string& key) const;
    /// "$key" gives GetText(key) unless that is ""; any other text, and a missing key, is returned
    /// unchanged.
    [[nodiscard]] std::string Localize(const std::string& text) const;
    /// Records the language's name in the configuration, makes it current and loads it; false when
    /// no file of that language exists (the previous texts, fonts and icons stay).
    [[nodiscard]] bool SwitchLanguage(int index);
    /// Loads the first file (in listing order) whose name contains `name`, both in upper case: its
    /// texts, the fonts it names and its icon sets. False, with "Language data is corrupt" logged,
    /// when no file matches.
    [[nodiscard]] bool LoadLanguage(const std::string& name);
    /// Rescans "data/language"; true when a language file was found.
    [[nodiscard]] bool FindLanguages();

    /// The current language (ELanguage), -1 before one was switched to.
    [[nodiscard]] int GetCurrentLanguage() const { return m_currentLanguage; }
    /// Languages with a file, by ELanguage index.
    [[nodiscard]] const std::set<int>& GetAvailableLanguages() const { return m_availableLanguages; }
    [[nodiscard]] bool IsLanguageAvailable(int index) const { return m_availableLanguages.count(index) != 0; }
    /// The code page of the loaded file; 0 when its name has no number or nothing is loaded.
    [[nodiscard]] uint32_t GetCodePage() const { return m_codePage; }
    /// Font 0 to 4 of the language; null for any other index and for a font the files never named.
    [[nodiscard]] IntrusivePtr<Font> GetFont(int index) const;
    /// The loaded file's root; null before a file was loaded.
    [[nodiscard]] const IntrusivePtr<XMLElement>& GetHierarchy() const { return m_hierarchy; }

    /// The code page named by a language file's name: the first run of decimal digits; 0 without.
    [[nodiscard]] static uint32_t CodePageOfFileName(const std::string& fileName, bool& found);

private:
    friend Singleton<LanguageManager>;
    LanguageManager();
    ~LanguageManager();

    std::array<IntrusivePtr<Font>, kFontCount> m_fonts;
    std::set<int> m_availableLanguages;
    int m_currentLanguage = -1;
    uint32_t m_codePage = 0;
    IntrusivePtr<XMLElement> m_hierarchy;
    // Keeps the graphics layer's input code page set while the language lives.
    HgeRef m_hge;
};
