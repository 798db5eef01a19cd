/*
 * Builds the options overlay from its layout and keeps one Row per option, each holding its shown
 * texts and the index of the current one. The constructor binds the buttons, then fills the rows
 * from the engine settings and the language manager and shows them. A step button's click goes to
 * Step, which moves the matching row's index, shows the new text and hands the row to Apply. Apply
 * writes the engine settings and the affected subsystem at once. The configuration is written to
 * storage only in SaveAndClose, and the volumes travel as fractions of kVolumeSteps that
 * VolumePosition turns back into bar positions.
 */
#include "game/screens/OptionsScreen.h"

#include "engine/core/EngineConfig.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "engine/presentation/text/Languages.h"
#include "game/screens/CreditsScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// The SoundManager volume groups that the two volume rows drive in Apply.
constexpr int kSoundGroup = 0;
constexpr int kMusicGroup = 1;

// One bar text per position 0..kVolumeSteps, so a volume row's index is its bar position; with 15
// steps that is 16 texts.
[[nodiscard]] std::vector<std::string> VolumeTexts()
{
    std::vector<std::string> texts;
    for (int32_t position = 0; position <= OptionsScreen::kVolumeSteps; ++position)
        texts.push_back(OptionsScreen::VolumeBarText(position));
    return texts;
}

// Names are in the manager's order; the language row's index points into this list, and Apply maps
// the name back to a language.
[[nodiscard]] std::vector<std::string> LanguageNames()
{
    std::vector<std::string> names;
    for (const int language : LanguageManager::Instance().GetAvailableLanguages())
        names.push_back(GetLanguageName(language));
    return names;
}

} // namespace

OptionsScreen::OptionsScreen()
{
    if (!LoadLayout(kLayoutFile))
        return;
    for (const char* name : {"okbutton", "cancelbutton"})
        SetComponentHandler(name, GUIEventClick, [this](IntrusivePtr<GUIComponent>, int, int) { SaveAndClose(); });
    SetComponentHandler("creditsbutton", GUIEventClick,
                        [this](IntrusivePtr<GUIComponent>, int, int) { OpenCredits(); });
    // Each decrease and increase button passes its own user data to Step, so its tag alone picks
    // the row and the direction.
    for (int pair = 1; pair <= kButtonPairs; ++pair)
        for (const char* prefix : {"decbutton", "incbutton"})
            SetComponentHandler(prefix + std::to_string(pair), GUIEventClick,
                                [this](IntrusivePtr<GUIComponent> sender, int, int) { Step(sender->GetUserData()); });

    const EngineSettings& settings = EngineConfig::Instance().GetSettings();
    AddRow(RowSoundVolume, VolumeTexts(), VolumePosition(settings.soundvolume));
    AddRow(RowMusicVolume, VolumeTexts(), VolumePosition(settings.musicvolume));
    // The first value is fullscreen, so a stored fullscreen of 0 starts at index 1; Apply reads
    // any index but 0 as windowed.
    AddRow(RowDisplayMode,
           {LanguageManager::Instance().GetText("Screen.Options.modeFullscreen"),
            LanguageManager::Instance().GetText("Screen.Options.modeWindowed")},
           settings.fullscreen == 0 ? 1 : 0);
    std::vector<std::string> languages = LanguageNames();
    const std::string current = GetLanguageName(LanguageManager::Instance().GetCurrentLanguage());
    const auto found = std::find(languages.begin(), languages.end(), current);
    // A current language whose name is not in the list starts the row at the first entry.
    const int32_t languageIndex = found == languages.end() ? 0 : static_cast<int32_t>(found - languages.begin());
    AddRow(RowLanguage, std::move(languages), languageIndex);
    // "yes" comes first, so index 0 turns the system cursor on, as Apply reads it.
    AddRow(RowSystemCursor, {LanguageManager::Instance().GetText("yes"), LanguageManager::Instance().GetText("no")},
           settings.systemcursor != 0 ? 0 : 1);
    RefreshValues();
}

void OptionsScreen::AddRow(int32_t type, std::vector<std::string> values, int32_t index)
{
    m_rows.push_back(Row{type, std::move(values), index});
}

void OptionsScreen::RefreshValues()
{
    for (const Row& row : m_rows)
        ShowValue(row);
}

void OptionsScreen::ShowValue(const Row& row)
{
    // An index outside the values, an empty row included, shows nothing rather than reading out of
    // range.
    if (row.index < 0 || static_cast<size_t>(row.index) >= row.values.size())
        return;
    const std::string name = "valuetext" + std::to_string(row.type);
    // A missing value text is allowed: the row then shows nothing, without a warning per step.
    if (const IntrusivePtr<GUIComponent> text = GetRootComponent() ? GetRootComponent()->FindChild(name) : nullptr)
        text->SetCaption(row.values[static_cast<size_t>(row.index)]);
}

void OptionsScreen::Step(int32_t d)
{
    for (Row& row : m_rows)
    {
        // Only the row whose type equals |d| moves, so a tag matching no row type changes nothing.
        // An empty row is skipped so that last can never be -1.
        if (row.type != std::abs(d) || row.values.empty())
            continue;
        const int32_t last = static_cast<int32_t>(row.values.size()) - 1;
        row.index += d > 0 ? 1 : -1;
        // Example: sound at 15 stepped up reaches 16 and clamps back to 15; language at index 2 of
        // 3 names stepped up reaches 3 and wraps to 0.
        if (row.type == RowSoundVolume || row.type == RowMusicVolume)
            row.index = std::clamp(row.index, 0, last);
        else if (row.index < 0)
            row.index = last;
        else if (row.index > last)
            row.index = 0;
        ShowValue(row);
        Apply(row);
    }
}

void OptionsScreen::Apply(const Row& row)
{
    EngineSettings& settings = EngineConfig::Instance().GetSettings();
    switch (row.type)
    {
    case RowSoundVolume:
        // Position 9 is stored as 9/15 = 0.6, which VolumePosition turns back into 9.
        settings.soundvolume = static_cast<float>(row.index) / static_cast<float>(kVolumeSteps);
        SoundManager::Instance().SetGroupVolume(settings.soundvolume, kSoundGroup);
        break;
    case RowMusicVolume:
        settings.musicvolume = static_cast<float>(row.index) / static_cast<float>(kVolumeSteps);
        SoundManager::Instance().SetGroupVolume(settings.musicvolume, kMusicGroup);
        break;
    case RowDisplayMode:
        // Index 1 is the windowed entry.
        Application::Instance().SetWindowed(row.index != 0);
        break;
    case RowLanguage:
        // A name the manager no longer knows only changes the shown text.
        if (const int language = GetLanguageIndex(row.values[static_cast<size_t>(row.index)]); language != -1)
            (void)LanguageManager::Instance().SwitchLanguage(language);
        break;
    case RowSystemCursor:
        Application::Instance().SetSystemCursor(row.index == 0);
        break;
    default:
        break;
    }
}

std::string OptionsScreen::VolumeBarText(int32_t position)
{
    // Example: position 3 gives 16 characters, dots everywhere but a bar at index 3; positions
    // outside 0..15 are clamped first.
    std::string text(static_cast<size_t>(kVolumeSteps + 1), '.');
    text[static_cast<size_t>(std::clamp(position, 0, kVolumeSteps))] = '|';
    return text;
}

int32_t OptionsScreen::VolumePosition(float volume)
{
    // Rounds to the nearest position: 0.6f * 15 may come out as 8.9999 or 9.0001, and adding 0.5
    // and flooring gives 9 for both.
    const double position = std::floor(static_cast<double>(volume) * kVolumeSteps + 0.5);
    if (!(position > 0.0)) // also a stored NaN
        return 0;
    // A stored volume above 1 caps at the last position.
    return position >= kVolumeSteps ? kVolumeSteps : static_cast<int32_t>(position);
}

void OptionsScreen::SaveAndClose()
{
    EngineConfig::Instance().Save();
    Close(nullptr);
}

void OptionsScreen::OpenCredits()
{
    // The credits screen is added only from the close callback, so it opens after this overlay has
    // gone and lies over the screen below.
    Close([](IntrusivePtr<Screen>) { ScreenManager::Instance().AddScreen(MakeIntrusive<CreditsScreen>(), 0); });
}

void OpenOptionsScreen()
{
    ScreenManager::Instance().AddScreen(MakeIntrusive<OptionsScreen>(), 0);
}
