/*
 * Tests for the language manager and the language table. Each fixture test writes language files
 * under data/language before its first LanguageManager::Instance() call, because that call is
 * where the tests expect the scan and the first load to happen. The tests check how languages are
 * found from file names and how one is chosen from the settings or the locale. They also cover
 * lookups by dotted key, conversion into the code page named by the file, and how fonts and icon
 * sets follow a language switch. The free functions GetLanguageIndex, GetLanguageName,
 * GetLanguageOfLcid and GetSystemLanguage are tested on their own.
 */
#include "engine/presentation/text/LanguageManager.h"

#include "engine/core/XMLElement.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/TextureRef.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/Icon.h"
#include "engine/presentation/text/Languages.h"
#include "tests/engine/presentation/LanguageFixture.h"

#include <cstdlib>
#include <filesystem>

namespace {

using testsupport::LanguageFixture;

// Only English has Common.ok and only Russian has Common.cancel, so later tests can tell which
// file supplied a text.
const std::string kEnglishBody =
    "<Screen><Main><online>Online</online></Main></Screen><Common><ok>OK</ok></Common>";
// "В сети" and "Отмена" in UTF-8, as the files store them.
const std::string kRussianBody = "<Screen><Main><online>\xD0\x92 \xD1\x81\xD0\xB5\xD1\x82\xD0\xB8</online></Main>"
                                 "</Screen><Common><cancel>\xD0\x9E\xD1\x82\xD0\xBC\xD0\xB5\xD0\xBD\xD0\xB0</cancel>"
                                 "<euro>\xE2\x82\xAC</euro><ydiaeresis>\xC3\xBF</ydiaeresis></Common>";

class LanguageManagerTest : public LanguageFixture
{
protected:
    // Each name carries a language name and a code page number, and LanguageManager reads both
    // from it.
    void WriteEnglishAndRussian()
    {
        Write("data/language/English_1252.xml", Hierarchy(kEnglishBody));
        Write("data/language/Russian_1251.xml", Hierarchy(kRussianBody));
    }
};

TEST_F(LanguageManagerTest, FindsLanguagesByFileNameAndSkipsOthers)
{
    WriteEnglishAndRussian();
    // Neither the .txt file nor the folder named Deutsch yields a language. old_english_copy.xml
    // names English again, and the set still holds English only once.
    Write("data/language/readme.txt", "not a language");
    Write("data/language/Deutsch/inside.xml", Hierarchy("")); // a folder named like a language
    Write("data/language/old_english_copy.xml", Hierarchy(kEnglishBody));

    LanguageManager& languages = LanguageManager::Instance();
    EXPECT_EQ(languages.GetAvailableLanguages(), (std::set<int>{LanguageEnglish, LanguageRussian}));
    EXPECT_TRUE(Logged("Hint: Found resources for language: English"));
    EXPECT_TRUE(Logged("Hint: Found resources for language: Russian"));
    EXPECT_FALSE(Logged("Found resources for language: Deutsch"));
}

TEST_F(LanguageManagerTest, WithoutLanguageFilesTheCoreIsShutDown)
{
    int shutdowns = 0;
    // The lambda captures the local counter by reference and counts each quit request the manager
    // makes when it finds no language file.
    Core::Instance().m_quitHook = [&shutdowns] {
        ++shutdowns;
        return true;
    };
    Write("data/language/readme.txt", "no language here");
    LanguageManager& languages = LanguageManager::Instance();
    EXPECT_TRUE(Logged("Error: Language resources not found: program stopped"));
    EXPECT_EQ(shutdowns, 1);
    // With no language loaded, the current language stays -1 and there is no hierarchy.
    EXPECT_EQ(languages.GetCurrentLanguage(), -1);
    EXPECT_FALSE(languages.GetHierarchy());
    // The hook is cleared so that no later test calls a lambda holding a reference to this
    // finished test's counter.
    Core::Instance().m_quitHook = nullptr;
}

TEST_F(LanguageManagerTest, ConfiguredLanguageWinsOnceALanguageWasChosen)
{
    WriteEnglishAndRussian();
    EngineSettings& settings = EngineConfig::Instance().GetSettings();
    settings.language = "Russian";
    // A languagedetected of 1 marks a recorded choice, so settings.language is used as is and
    // locale detection is skipped, which is why "Preferred language is" never appears in the log.
    settings.languagedetected = 1;

    LanguageManager& languages = LanguageManager::Instance();
    EXPECT_EQ(languages.GetCurrentLanguage(), LanguageRussian);
    EXPECT_EQ(languages.GetCodePage(), 1251u);
    EXPECT_TRUE(Logged("Hint: Language switched to: Russian"));
    EXPECT_FALSE(Logged("Preferred language is"));
}

TEST_F(LanguageManagerTest, ConfiguredLanguageIsIgnoredUntilAChoiceWasRecorded)
{
    WriteEnglishAndRussian();
    EngineSettings& settings = EngineConfig::Instance().GetSettings();
    settings.language = "Russian";
    // With 0, the configured "Russian" is disregarded. Detection picks the locale's language and
    // writes it back: languagedetected becomes 1 and language becomes "English".
    settings.languagedetected = 0;

    LanguageManager& languages = LanguageManager::Instance(); // the test locale is "C": English
    EXPECT_EQ(languages.GetCurrentLanguage(), LanguageEnglish);
    EXPECT_TRUE(Logged("Hint: Preferred language is English"));
    EXPECT_EQ(settings.languagedetected, 1);
    EXPECT_EQ(settings.language, "English");
}

TEST_F(LanguageManagerTest, SystemLanguageIsChosenWhenPresent)
{
    WriteEnglishAndRussian();
    // LANG is set before the first Instance() call, so detection sees Russian and stores it in the
    // settings.
    setenv("LANG", "ru_RU.UTF-8", 1);
    LanguageManager& languages = LanguageManager::Instance();
    EXPECT_EQ(languages.GetCurrentLanguage(), LanguageRussian);
    EXPECT_TRUE(Logged("Hint: Preferred language is Russian"));
    EXPECT_EQ(EngineConfig::Instance().GetSettings().language, "Russian");
}

TEST_F(LanguageManagerTest, MissingSystemLanguageFallsBackToEnglishEvenWithoutItsFile)
{
    // Only Russian exists, and the locale asks for Deutsch. The manager still picks English and
    // fails to load it, so there is no hierarchy and every lookup gives an empty text.
    Write("data/language/Russian_1251.xml", Hierarchy(kRussianBody));
    setenv("LANG", "de_DE.UTF-8", 1);
    LanguageManager& languages = LanguageManager::Instance();
    EXPECT_TRUE(Logged("Hint: Preferred language is \"Deutsch\" but we don't have it"));
    EXPECT_TRUE(Logged("Error: Language data is corrupt"));
    EXPECT_EQ(languages.GetCurrentLanguage(), LanguageEnglish);
    EXPECT_FALSE(languages.GetHierarchy());
    EXPECT_EQ(languages.GetText("Screen.Main.online"), "");
}

TEST_F(LanguageManagerTest, TextsAreFoundByDottedKeyWithOrWithoutTheRoot)
{
    WriteEnglishAndRussian();
    LanguageManager& languages = LanguageManager::Instance();
    EXPECT_EQ(languages.GetText("Screen.Main.online"), "Online");
    // A leading root name "hierarchy." is accepted as well as the bare path.
    EXPECT_EQ(languages.GetText("hierarchy.Screen.Main.online"), "Online");
    EXPECT_EQ(languages.GetText("Common.ok"), "OK");
    EXPECT_FALSE(Logged("Local resources not found"));
}

TEST_F(LanguageManagerTest, MissingKeysGiveAnEmptyTextAndAWarning)
{
    WriteEnglishAndRussian();
    LanguageManager& languages = LanguageManager::Instance();
    // A missing leaf under an existing node logs only the warning.
    EXPECT_EQ(languages.GetText("Screen.Main.offline"), "");
    EXPECT_TRUE(Logged("Warning: Local resources not found: Screen.Main.offline"));
    // When a middle node (Lobby) is missing, the missing path part is logged before the warning.
    EXPECT_EQ(languages.GetText("Screen.Lobby.title"), "");
    EXPECT_TRUE(Logged("Resource path Lobby not found."));
    EXPECT_TRUE(Logged("Warning: Local resources not found: Screen.Lobby.title"));
}

TEST_F(LanguageManagerTest, LocalizeLooksUpDollarKeysOnly)
{
    WriteEnglishAndRussian();
    LanguageManager& languages = LanguageManager::Instance();
    // Only a leading "$" triggers a lookup, and the "$" is stripped from the key. A missing key or
    // a text without "$" is returned unchanged, and the empty text stays empty.
    EXPECT_EQ(languages.Localize("$Screen.Main.online"), "Online");
    EXPECT_EQ(languages.Localize("$Screen.Main.nothing"), "$Screen.Main.nothing");
    EXPECT_EQ(languages.Localize("Screen.Main.online"), "Screen.Main.online");
    EXPECT_EQ(languages.Localize(""), "");
}

TEST_F(LanguageManagerTest, TextsAreConvertedIntoTheCodePageOfTheFileName)
{
    WriteEnglishAndRussian();
    LanguageManager& languages = LanguageManager::Instance();
    // SwitchLanguage returns true once the file is loaded. The 1251 parsed from "Russian_1251.xml"
    // is the target code page for the UTF-8 texts stored in the file.
    ASSERT_TRUE(languages.SwitchLanguage(LanguageRussian));
    EXPECT_TRUE(Logged("Hint: Code page: 1251"));
    EXPECT_TRUE(Logged("Hint: Language file \"data/language/Russian_1251.xml\" is loaded."));
    // Windows-1251 bytes, from the code page's published table.
    EXPECT_EQ(languages.GetText("Common.cancel"), "\xCE\xF2\xEC\xE5\xED\xE0");
    EXPECT_EQ(languages.GetText("Screen.Main.online"), "\xC2 \xF1\xE5\xF2\xE8");
    EXPECT_EQ(languages.GetText("Common.euro"), "\x88");
    EXPECT_EQ(languages.GetText("Common.ydiaeresis"), "?"); // not in the code page
    EXPECT_EQ(EngineConfig::Instance().GetSettings().language, "Russian");
}

TEST_F(LanguageManagerTest, TypedCharactersFollowTheLanguageCodePage)
{
    WriteEnglishAndRussian();
    HGE* hge = hgeCreate(HGE_VERSION);
    LanguageManager& languages = LanguageManager::Instance();
    // HGE_CODEPAGE follows the loaded language, so typed bytes read in the same code page as the
    // texts: 1252 for English at start, 1251 after the switch.
    EXPECT_EQ(hge->System_GetState(HGE_CODEPAGE), 1252);
    ASSERT_TRUE(languages.SwitchLanguage(LanguageRussian));
    EXPECT_EQ(hge->System_GetState(HGE_CODEPAGE), 1251);
    hge->Release();
}

TEST_F(LanguageManagerTest, FileWithoutNumberKeepsUtf8Texts)
{
    Write("data/language/Russian.xml", Hierarchy(kRussianBody));
    setenv("LANG", "ru_RU.UTF-8", 1);
    LanguageManager& languages = LanguageManager::Instance();
    // A file name with no digits gives code page 0, so no code page is logged and texts keep their
    // UTF-8 bytes.
    EXPECT_EQ(languages.GetCodePage(), 0u);
    EXPECT_FALSE(Logged("Code page:"));
    EXPECT_EQ(languages.GetText("Common.cancel"), "\xD0\x9E\xD1\x82\xD0\xBC\xD0\xB5\xD0\xBD\xD0\xB0");
}

TEST_F(LanguageManagerTest, SwitchingToALanguageWithoutFileKeepsTheTexts)
{
    WriteEnglishAndRussian();
    LanguageManager& languages = LanguageManager::Instance();
    // Polish has no file, so the switch fails and logs corruption, but the English texts already
    // loaded stay in place.
    EXPECT_FALSE(languages.SwitchLanguage(LanguagePolish));
    EXPECT_TRUE(Logged("Error: Language data is corrupt"));
    EXPECT_EQ(languages.GetText("Screen.Main.online"), "Online");
}

TEST(LanguageManagerStatic, CodePageIsTheFirstNumberOfTheFileName)
{
    struct Case
    {
        const char* name;
        uint32_t codePage;
        bool found;
    };
    // The first run of digits counts, even with a leading zero ("0866" gives 866) and even after
    // other letters ("lang12_v34" gives 12). "x99999999999" exceeds 32 bits and comes out as
    // 4294967295, the largest uint32_t.
    for (const Case& c : {Case{"Russian_1251.xml", 1251, true}, Case{"English.xml", 0, false},
                          Case{"lang12_v34.xml", 12, true}, Case{"0866Russian.xml", 866, true},
                          Case{"x99999999999.xml", 4294967295u, true}, Case{"", 0, false}})
    {
        // found starts as the opposite of the expected value, so the check proves the function
        // actually writes it.
        bool found = !c.found;
        EXPECT_EQ(LanguageManager::CodePageOfFileName(c.name, found), c.codePage) << c.name;
        EXPECT_EQ(found, c.found) << c.name;
    }
}

// Fonts and icon sets of a language.

const std::string kFontFile = "<font><character><id>65</id><width>7</width><height>12</height></character></font>";

std::string IconSet(const std::string& name)
{
    return "<icons><icon><name>" + name + "</name></icon></icons>";
}

TEST_F(LanguageManagerTest, FontIndexesOutsideTheFiveGiveNoFont)
{
    Write("fonts/a.xml", kFontFile);
    // font1 to font5 fill indexes 0 to 4. Here only indexes 0 and 4 are named, so index 1 stays
    // empty.
    Write("data/language/English_1252.xml", Hierarchy("<font1>fonts/a.xml</font1><font5>fonts/a.xml</font5>"));
    LanguageManager& languages = LanguageManager::Instance();
    EXPECT_TRUE(Logged("Hint: Loading font:fonts/a.xml"));
    ASSERT_TRUE(languages.GetFont(0));
    // The width 7 comes from the 'A' entry in kFontFile.
    EXPECT_FLOAT_EQ(languages.GetFont(0)->GetCharWidth('A'), 7.0f);
    EXPECT_FALSE(languages.GetFont(1));
    ASSERT_TRUE(languages.GetFont(4));
    for (int index : {-1, -100, 5, 6, 1000})
        EXPECT_FALSE(languages.GetFont(index)) << index;
}

TEST_F(LanguageManagerTest, FontsTheNewLanguageDoesNotNameStay)
{
    Write("fonts/a.xml", kFontFile);
    Write("fonts/b.xml", kFontFile);
    Write("data/language/English_1252.xml", Hierarchy("<font1>fonts/a.xml</font1><font2>fonts/a.xml</font2>"));
    Write("data/language/Russian_1251.xml", Hierarchy("<font2>fonts/b.xml</font2>"));
    LanguageManager& languages = LanguageManager::Instance();
    // The pointers are kept to compare object identity after the switch.
    const IntrusivePtr<Font> first = languages.GetFont(0);
    const IntrusivePtr<Font> second = languages.GetFont(1);
    ASSERT_TRUE(languages.SwitchLanguage(LanguageRussian));
    // Russian names no font1, so index 0 still holds the very Font object English loaded. Index 1
    // gets a new object even though both files hold the same content.
    EXPECT_EQ(languages.GetFont(0), first);
    ASSERT_TRUE(languages.GetFont(1));
    EXPECT_NE(languages.GetFont(1), second);
}

TEST_F(LanguageManagerTest, IconSetsWithGapsAllLoadAndASwitchReplacesThem)
{
    Write("icons/one.xml", IconSet("one"));
    Write("icons/three.xml", IconSet("three"));
    Write("icons/ru.xml", IconSet("ru"));
    Write("data/language/English_1252.xml",
          Hierarchy("<iconset1>icons/one.xml</iconset1><iconset3>icons/three.xml</iconset3>"
                    "<iconset11>icons/ru.xml</iconset11>"));
    Write("data/language/Russian_1251.xml", Hierarchy("<iconset2>icons/ru.xml</iconset2>"));
    LanguageManager& languages = LanguageManager::Instance();
    IconManager& icons = IconManager::Instance();
    // Sets 1 and 3 load despite the gap at 2. iconset11 is not among the loaded ones, since only
    // two icons are present.
    ASSERT_EQ(icons.GetIcons().size(), 2u);
    EXPECT_TRUE(icons.FindIcon("one"));
    EXPECT_TRUE(icons.FindIcon("three"));

    ASSERT_TRUE(languages.SwitchLanguage(LanguageRussian));
    // Switching twice still leaves a single icon, so a switch replaces the icon sets rather than
    // adding to them.
    ASSERT_TRUE(languages.SwitchLanguage(LanguageRussian));
    ASSERT_EQ(icons.GetIcons().size(), 1u);
    EXPECT_TRUE(icons.FindIcon("ru"));
}

TEST_F(LanguageManagerTest, TheDataSetLoadsInBothLanguages)
{
    // The test runs against the real data files in the binary folder, which the environment must
    // name.
    const char* bin = std::getenv("TARVIK_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    std::filesystem::current_path(bin);
    Core::Instance().SetStoragePath(testsupport::TestFolder() + "/"); // config.xml goes there, not into bin
    // A window first, so that the icons' generated textures load.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    // The dummy video driver and software renderer allow a window without a display. The
    // application must be initialised before the icons' generated textures can load.
    ASSERT_TRUE(Application::Instance().IsInitialized());

    LanguageManager& languages = LanguageManager::Instance();
    EXPECT_EQ(languages.GetAvailableLanguages(), (std::set<int>{LanguageEnglish, LanguageRussian}));
    EXPECT_EQ(languages.GetCurrentLanguage(), LanguageEnglish);
    EXPECT_EQ(languages.GetText("Common.ok"), "OK");
    // Every one of the kFontCount font slots must be filled and have a glyph for 'A'.
    for (int index = 0; index < LanguageManager::kFontCount; ++index)
    {
        ASSERT_TRUE(languages.GetFont(index)) << index;
        EXPECT_TRUE(languages.GetFont(index)->GetGlyph('A')) << index;
    }
    const std::vector<IntrusivePtr<Icon>>& icons = IconManager::Instance().GetIcons();
    ASSERT_FALSE(icons.empty());
    for (const IntrusivePtr<Icon>& icon : icons)
    {
        ASSERT_TRUE(icon->GetNode()) << icon->GetName();
        // Size 12 is requested, so the icon's texture must come out 12 pixels wide.
        const IntrusivePtr<Node> node = IconManager::Instance().CreateIconNode(icon->GetName(), 0xFFFFFFFF, 12, -1, 0);
        ASSERT_TRUE(node && node->GetTextureRef()) << icon->GetName();
        EXPECT_EQ(TextureRef::GetImageWidth(node->GetTextureRef()->GetHandle()), 12) << icon->GetName();
        EXPECT_TRUE(std::filesystem::exists(std::string(bin) + "/data/texture/icons/" + icon->GetName() + ".png"))
            << icon->GetName();
    }
    EXPECT_TRUE(IconManager::Instance().FindIcon("s_trap"));
    {
        // The generated file decodes to the pixmap's colours: a red cross on white, clear corners.
        const IntrusivePtr<Node> kit = IconManager::Instance().CreateIconNode("s_medikit", 0xFFFFFFFF, 12, -1, 0);
        HGE* hge = Application::Instance().GetHge();
        const HTEXTURE texture = kit->GetTextureRef()->GetHandle();
        // The texture is locked read-only, and pixel (x, y) is read at y * pitch + x, with the
        // pitch taken as the texture width.
        const uint32_t* pixels = hge->Texture_Lock(texture, true);
        ASSERT_NE(pixels, nullptr);
        const int pitch = hge->Texture_GetWidth(texture);
        // Pixel (5,5) is the red cross, (1,1) the white background, and (0,0) a fully transparent
        // corner (alpha 0).
        EXPECT_EQ(pixels[5 * pitch + 5], 0xFFD02020u);
        EXPECT_EQ(pixels[1 * pitch + 1], 0xFFF0F0F0u);
        EXPECT_EQ(pixels[0] >> 24, 0u);
        hge->Texture_Unlock(texture);
    }

    {
        // Glyph rectangles hold ink where the letter is and none for the space.
        const IntrusivePtr<Font> font = languages.GetFont(0);
        HGE* hge = Application::Instance().GetHge();
        const HTEXTURE texture = font->GetTexture()->GetHandle();
        ASSERT_NE(texture, 0u);
        const uint32_t* pixels = hge->Texture_Lock(texture, true);
        ASSERT_NE(pixels, nullptr);
        const int pitch = hge->Texture_GetWidth(texture);
        // ink sums the alpha of every pixel inside a glyph's rectangle. 255 * 10 equals ten fully
        // opaque pixels, so 'A' must have more ink than that, and the space none at all.
        auto ink = [&](uint8_t character) {
            const FontGlyph& glyph = *font->GetGlyph(character);
            uint32_t sum = 0;
            for (int y = static_cast<int>(glyph.y); y < static_cast<int>(glyph.y + glyph.height); ++y)
                for (int x = static_cast<int>(glyph.x); x < static_cast<int>(glyph.x + glyph.width); ++x)
                    sum += pixels[y * pitch + x] >> 24;
            return sum;
        };
        EXPECT_GT(ink('A'), 255u * 10);
        EXPECT_GT(ink('W'), ink('.'));
        EXPECT_EQ(ink(' '), 0u);
        hge->Texture_Unlock(texture);
    }

    // The full data set must also load in Russian, with the converted text and a glyph for byte
    // 0xC0 in every font.
    ASSERT_TRUE(languages.SwitchLanguage(LanguageRussian));
    EXPECT_EQ(languages.GetText("Common.cancel"), "\xCE\xF2\xEC\xE5\xED\xE0");
    for (int index = 0; index < LanguageManager::kFontCount; ++index)
        EXPECT_TRUE(languages.GetFont(index)->GetGlyph(0xC0)) << index; // Cyrillic capital A
    // (A first start has no "config.xml" yet; the configuration reports that itself.)
    for (const std::string& line : m_log->Messages())
    {
        if (line.find("config.xml") != std::string::npos)
            continue;
        EXPECT_TRUE(line.find("Error:") == std::string::npos && line.find("Local resources") == std::string::npos)
            << line;
    }
}

// The language table.

TEST(Languages, SystemLocaleIdsChooseTheirLanguage)
{
    // Several locale ids map to the same language. Unknown ids, such as 0 and 65535, fall back to
    // English.
    const std::vector<std::pair<uint16_t, int>> cases = {
        {3082, LanguageEspanol}, {1034, LanguageEspanol},   {21514, LanguageEspanol}, {1033, LanguageEnglish},
        {2057, LanguageEnglish}, {1031, LanguageDeutsch},   {1070, LanguageDeutsch},  {1036, LanguageFrancais},
        {1049, LanguageRussian}, {1059, LanguageRussian},   {2115, LanguageRussian},  {1058, LanguageUkrainian},
        {1045, LanguagePolish},  {2052, LanguageChinese},   {1041, LanguageJapanese}, {2066, LanguageKorean},
        {1026, LanguageBulgarian}, {7227, LanguageSvenska}, {0, LanguageEnglish},     {65535, LanguageEnglish},
    };
    for (const auto& [lcid, language] : cases)
        EXPECT_EQ(GetLanguageOfLcid(lcid), language) << lcid;
}

TEST(Languages, SystemLanguageComesFromTheLocale)
{
    // GetSystemLanguage reads LANG, so "uk_UA" gives Ukrainian and "C" gives English.
    setenv("LANG", "uk_UA.UTF-8", 1);
    EXPECT_EQ(GetSystemLanguage(), LanguageUkrainian);
    setenv("LANG", "C", 1);
    EXPECT_EQ(GetSystemLanguage(), LanguageEnglish);
}

TEST(Languages, IndexIsTheFirstTableNameInTheTextIgnoringCase)
{
    // The match ignores case and surrounding text, as "data-russian.XML" shows.
    EXPECT_EQ(GetLanguageIndex("Russian_1251.xml"), LanguageRussian);
    EXPECT_EQ(GetLanguageIndex("data-russian.XML"), LanguageRussian);
    // The language found first in the table wins, not the first one in the text: English comes
    // before Russian in the table.
    EXPECT_EQ(GetLanguageIndex("RussianEnglish"), LanguageEnglish); // table order, not text order
    EXPECT_EQ(GetLanguageIndex("Bulgarian"), LanguageBulgarian);
    // A partial name such as "Rus" matches nothing and gives -1, as does the empty text.
    EXPECT_EQ(GetLanguageIndex("Rus"), -1);
    EXPECT_EQ(GetLanguageIndex(""), -1);
}

TEST(Languages, NamesFallBackToEnglish)
{
    // Indexes 0, 2 and 18 have their own names, while -1 and 19 fall back to "English".
    EXPECT_EQ(GetLanguageName(0), "English");
    EXPECT_EQ(GetLanguageName(2), "Francais");
    EXPECT_EQ(GetLanguageName(18), "Bulgarian");
    EXPECT_EQ(GetLanguageName(-1), "English");
    EXPECT_EQ(GetLanguageName(19), "English");
}

} // namespace
