/*
 * Maps between ELanguage indexes, language names and Windows LCIDs. kNames is indexed by
 * ELanguage, so its order must follow the enum. GetLanguageIndex searches the names as
 * case-insensitive substrings and falls back to -1. GetLanguageOfLcid searches the groups of LCIDs
 * and falls back to English, and GetSystemLanguage passes the platform's language id through it.
 */
#include "engine/presentation/text/Languages.h"

#include "engine/core/StringConversions.h"
#include "platform/os/SystemLocale.h"

#include <array>
#include <initializer_list>
#include <string_view>

namespace {

// The entries must stay in ELanguage order. An empty entry would match every text in
// GetLanguageIndex, because finding an empty string succeeds at position 0.
constexpr std::array<std::string_view, LanguageCount> kNames = {
    "English",   "Deutsch", "Francais", "Espanol",  "Italiano", "Portugues", "Svenska",
    "Nederlands", "Chinese", "Korean",   "Japanese", "Polish",   "Russian",   "Ukrainian",
    "Czech",     "Slovak",  "Hungarian", "Romanian", "Bulgarian",
};

struct LcidGroup
{
    int language;
    std::initializer_list<uint16_t> lcids;
};

// There is one group for each language except English, which needs none because every unlisted id
// already gives English. Adding a group means raising the count 18.
const std::array<LcidGroup, 18>& LcidTable()
{
    static const std::array<LcidGroup, 18> table = {{
        {LanguageDeutsch, {1031, 1070, 2055, 3079, 4103, 5127}},
        {LanguageFrancais, {1036, 1154, 1156, 2060, 3084, 4108, 5132, 6156}},
        {LanguageEspanol, {1034,  2058,  3082,  4106,  5130,  6154,  7178,  8202,  9226,  10250, 11274,
                           12298, 13322, 14346, 15370, 16394, 17418, 18442, 19466, 20490, 21514}},
        {LanguageItaliano, {1040, 2064}},
        {LanguagePortugues, {1046, 2070}},
        {LanguageSvenska, {1053, 2077, 2107, 5179, 7227}},
        {LanguageNederlands, {1043, 2067}},
        {LanguageChinese, {1028, 2052, 3076, 4100, 5124}},
        {LanguageKorean, {1042, 2066}},
        {LanguageJapanese, {1041}},
        {LanguagePolish, {1045}},
        {LanguageRussian, {1049, 1059, 1087, 1088, 1090, 1091, 1092, 1133, 1157, 2115}},
        {LanguageUkrainian, {1058}},
        {LanguageCzech, {1029}},
        {LanguageSlovak, {1051}},
        {LanguageHungarian, {1038}},
        {LanguageRomanian, {1048}},
        {LanguageBulgarian, {1026}},
    }};
    return table;
}

} // namespace

int GetLanguageIndex(const std::string& text)
{
    const std::string upper = ToUpper(text);
    // The names are tried in table order and the first hit wins. "russian_1251.xml" becomes
    // "RUSSIAN_1251.XML", which holds "RUSSIAN", so the result is 12.
    for (size_t i = 0; i < kNames.size(); ++i)
        if (upper.find(ToUpper(std::string(kNames[i]))) != std::string::npos)
            return static_cast<int>(i);
    return -1;
}

std::string GetLanguageName(int index)
{
    if (index < 0 || index >= LanguageCount)
        return std::string(kNames[LanguageEnglish]);
    return std::string(kNames[static_cast<size_t>(index)]);
}

int GetLanguageOfLcid(uint16_t lcid)
{
    // This is a linear scan over every group, and the first group listing the id wins.
    for (const LcidGroup& group : LcidTable())
        for (uint16_t id : group.lcids)
            if (id == lcid)
                return group.language;
    return LanguageEnglish;
}

int GetSystemLanguage()
{
    return GetLanguageOfLcid(platform::GetSystemLanguageId());
}
