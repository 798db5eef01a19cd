#pragma once

#include <cstdint>
#include <string>

/// The languages the engine knows; the value is the index into the language table.
enum ELanguage
{
    LanguageEnglish = 0,
    LanguageDeutsch,
    LanguageFrancais,
    LanguageEspanol,
    LanguageItaliano,
    LanguagePortugues,
    LanguageSvenska,
    LanguageNederlands,
    LanguageChinese,
    LanguageKorean,
    LanguageJapanese,
    LanguagePolish,
    LanguageRussian,
    LanguageUkrainian,
    LanguageCzech,
    LanguageSlovak,
    LanguageHungarian,
    LanguageRomanian,
    LanguageBulgarian,
    LanguageCount
};

/// The first language, in table order, whose name occurs in `text`, both in upper case; -1 when
/// none does. Language files are recognised by this ("Russian_1251.xml").
[[nodiscard]] int GetLanguageIndex(const std::string& text);

/// The language's name ("English", "Deutsch", ...); "English" for -1 and for indexes past the table.
[[nodiscard]] std::string GetLanguageName(int index);

/// The language of a Windows language id (LCID); English for every id the table does not list.
[[nodiscard]] int GetLanguageOfLcid(uint16_t lcid);

/// The language of the system's locale.
[[nodiscard]] int GetSystemLanguage();
