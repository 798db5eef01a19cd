/*
 * Turns the user's POSIX locale into Windows-style language facts: a language code, an LCID and an
 * ANSI code page. LocaleText takes the first non-empty value of LC_ALL, LC_MESSAGES and LANG.
 * SplitLocale cuts that value into a lower-case language and a territory, and LanguageIdFor looks
 * the pair up in kLanguages. The code page depends on the language alone, through membership in
 * two fixed lists.
 */
#include "platform/os/SystemLocale.h"

#include <cstdlib>

namespace platform {

namespace {

// One row of the lookup table. A null territory matches any territory, including none at all.
struct LanguageEntry
{
    const char* language;
    const char* territory; // nullptr: any territory
    uint16_t id;
};

// Territory-specific entries come before the language's general one.
constexpr LanguageEntry kLanguages[] = {
    {"en", nullptr, 1033},  {"de", "AT", 3079},     {"de", "CH", 2055}, {"de", nullptr, 1031},
    {"fr", "BE", 2060},     {"fr", "CA", 3084},     {"fr", "CH", 4108}, {"fr", nullptr, 1036},
    {"es", "MX", 2058},     {"es", nullptr, 3082},  {"it", "CH", 2064}, {"it", nullptr, 1040},
    {"pt", "PT", 2070},     {"pt", nullptr, 1046},  {"sv", "FI", 2077}, {"sv", nullptr, 1053},
    {"nl", "BE", 2067},     {"nl", nullptr, 1043},  {"zh", "TW", 1028}, {"zh", "HK", 3076},
    {"zh", nullptr, 2052},  {"ko", nullptr, 1042},  {"ja", nullptr, 1041}, {"pl", nullptr, 1045},
    {"ru", nullptr, 1049},  {"be", nullptr, 1059},  {"uk", nullptr, 1058}, {"cs", nullptr, 1029},
    {"sk", nullptr, 1051},  {"hu", nullptr, 1038},  {"ro", nullptr, 1048}, {"bg", nullptr, 1026},
    {"hr", nullptr, 1050},  {"sl", nullptr, 1060},  {"sr", nullptr, 3098},
};

constexpr const char* kCyrillic[] = {"ru", "uk", "bg", "be", "sr"};
constexpr const char* kCentralEuropean[] = {"pl", "cs", "sk", "hu", "ro", "hr", "sl"};

std::string LocaleText()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    // An unset locale gives an empty text here rather than "C", and SplitLocale turns it into an
    // empty language.
    return {};
}

// "ll_TT.codeset@modifier": the language and the territory.
void SplitLocale(const std::string& locale, std::string& language, std::string& territory)
{
    language.clear();
    territory.clear();
    // Everything from the first '.' or '@' is dropped, so "pt_BR.UTF-8@euro" gives the head
    // "pt_BR", the language "pt" and the territory "BR".
    const size_t end = locale.find_first_of(".@");
    const std::string head = locale.substr(0, end);
    const size_t underscore = head.find('_');
    language = head.substr(0, underscore);
    if (underscore != std::string::npos)
        territory = head.substr(underscore + 1);
    // Only the language is lower-cased. The territory keeps its case and is compared as written
    // against the upper-case table entries.
    for (char& c : language)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // "C" and "POSIX" name no language, so they are cleared here and later map to 1033 and code
    // page 1252.
    if (language == "c" || language == "posix")
        language.clear();
}

// The array is taken by reference so that N comes from the list itself.
template <size_t N>
bool IsOneOf(const std::string& language, const char* const (&list)[N])
{
    for (const char* entry : list)
        if (language == entry)
            return true;
    return false;
}

} // namespace

std::string GetSystemLanguageCode()
{
    std::string language;
    std::string territory;
    SplitLocale(LocaleText(), language, territory);
    return language;
}

uint16_t LanguageIdFor(const std::string& language, const std::string& territory)
{
    // The first matching row wins, which is why territory rows come before the general one. "de"
    // with "AT" stops at 3079 before the general German row, while "fr" with "LU" falls through to
    // 1036.
    for (const LanguageEntry& entry : kLanguages)
        if (language == entry.language && (entry.territory == nullptr || territory == entry.territory))
            return entry.id;
    // Reached for unknown codes and for an empty language, since no row has an empty language.
    return 1033;
}

uint16_t GetSystemLanguageId()
{
    std::string language;
    std::string territory;
    SplitLocale(LocaleText(), language, territory);
    return LanguageIdFor(language, territory);
}

uint32_t GetSystemAnsiCodePage()
{
    const std::string language = GetSystemLanguageCode();
    if (IsOneOf(language, kCyrillic))
        return 1251;
    if (IsOneOf(language, kCentralEuropean))
        return 1250;
    return 1252;
}

} // namespace platform
