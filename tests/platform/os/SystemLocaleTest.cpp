/*
 * Tests how the language code, numeric language id and ANSI code page are derived from the POSIX
 * locale variables. Each row sets or unsets LC_ALL, LC_MESSAGES and LANG, then checks all three
 * getters. A language without its own entry, such as fi, keeps its code but gets the same id and
 * page as C, POSIX or no locale, whose code is empty. An empty variable is passed over like an
 * unset one.
 */
#include "platform/os/SystemLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Locale variables for one row, where nullptr means unset, and the three results expected from
// them.
struct Case
{
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* code;
    uint16_t id;
    uint32_t codePage;
};

TEST(SystemLocaleTest, LocaleGivesLanguageIdAndCodePage)
{
    const Case cases[] = {
        {nullptr, nullptr, "ru_RU.UTF-8", "ru", 1049, 1251},
        {nullptr, nullptr, "uk_UA.UTF-8", "uk", 1058, 1251},
        {nullptr, nullptr, "bg_BG", "bg", 1026, 1251},
        {nullptr, nullptr, "be_BY.UTF-8", "be", 1059, 1251},
        {nullptr, nullptr, "sr_RS@latin", "sr", 3098, 1251},
        {nullptr, nullptr, "pl_PL.UTF-8", "pl", 1045, 1250},
        {nullptr, nullptr, "cs_CZ", "cs", 1029, 1250},
        {nullptr, nullptr, "hu_HU.UTF-8", "hu", 1038, 1250},
        {nullptr, nullptr, "de_DE.UTF-8", "de", 1031, 1252},
        {nullptr, nullptr, "de_AT.UTF-8", "de", 3079, 1252},
        {nullptr, nullptr, "pt_BR.UTF-8", "pt", 1046, 1252},
        {nullptr, nullptr, "pt_PT.UTF-8", "pt", 2070, 1252},
        {nullptr, nullptr, "fi_FI.UTF-8", "fi", 1033, 1252},
        {nullptr, nullptr, "C", "", 1033, 1252},
        {nullptr, nullptr, "POSIX", "", 1033, 1252},
        {nullptr, nullptr, nullptr, "", 1033, 1252},
        // LC_ALL wins over LC_MESSAGES, which wins over LANG.
        {"pl_PL.UTF-8", "de_DE.UTF-8", "ru_RU.UTF-8", "pl", 1045, 1250},
        {nullptr, "de_DE.UTF-8", "ru_RU.UTF-8", "de", 1031, 1252},
        {"", "", "ru_RU", "ru", 1049, 1251},
    };
    for (const Case& c : cases)
    {
        const std::pair<const char*, const char*> vars[] = {
            {"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}};
        // Every variable is set or removed on every row, so no value from one row carries into the
        // next.
        for (const auto& [name, value] : vars)
        {
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
        const std::string label = c.lang ? c.lang : "(none)";
        // The rows change the environment between calls, so the getters must read it anew each
        // time.
        EXPECT_EQ(platform::GetSystemLanguageCode(), c.code) << label;
        EXPECT_EQ(platform::GetSystemLanguageId(), c.id) << label;
        EXPECT_EQ(platform::GetSystemAnsiCodePage(), c.codePage) << label;
    }
}

} // namespace
