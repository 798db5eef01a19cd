#pragma once

#include "engine/presentation/screens/Screen.h"

#include <cstdint>
#include <string>
#include <vector>

/// The options overlay: five rows (sound volume, music volume, display mode, language, system
/// cursor), each stepped with a decrease and an increase button; every step takes effect at once.
/// OK and Cancel alike save the engine configuration and close (Cancel keeps the steps taken); the
/// credits button closes it and opens the credits once it has gone.
///
/// Row N shows its value in "valuetext" + N; the buttons "decbutton" + N and "incbutton" + N carry the
/// step in their tag (-N and N). A layout without some value text shows nothing for that row.
class OptionsScreen : public Screen
{
public:
    static constexpr const char* kLayoutFile = "/gui/optionsscreen.xml";
    /// The volume rows show positions 0 to kVolumeSteps.
    static constexpr int32_t kVolumeSteps = 15;
    /// Button pairs bound; the last one has no row.
    static constexpr int kButtonPairs = 6;

    enum RowType : int32_t
    {
        RowSoundVolume = 1,
        RowMusicVolume = 2,
        RowDisplayMode = 3,
        RowLanguage = 4,
        RowSystemCursor = 5,
    };

    struct Row
    {
        int32_t type = 0;
        std::vector<std::string> values;
        int32_t index = 0;
    };

    /// Loads the layout (nothing more when it does not load), binds the buttons and fills the five
    /// rows from the engine configuration and the language manager.
    OptionsScreen();

    void AddRow(int32_t type, std::vector<std::string> values, int32_t index);
    /// Every row's value text into its "valuetext" + type.
    void RefreshValues();
    /// Steps the row of type |d|: up when d > 0, else down; the volumes stop at their ends, the other
    /// rows wrap around. Shows the new value and applies it.
    void Step(int32_t d);

    [[nodiscard]] const std::vector<Row>& GetRows() const { return m_rows; }

    /// The volume bar of position k (0..15): 16 dots with a bar at k.
    [[nodiscard]] static std::string VolumeBarText(int32_t position);
    /// The bar position of a stored volume: the nearest position, within 0..15. Volumes are stored as
    /// decimal fractions, so k / 15 comes back a little below or above it; rounding keeps every
    /// position across a save and a restart.
    [[nodiscard]] static int32_t VolumePosition(float volume);

    /// Saves the engine configuration and closes without a follow-up.
    void SaveAndClose();
    /// Closes, then opens the credits over the screen below.
    void OpenCredits();

private:
    void ShowValue(const Row& row);
    static void Apply(const Row& row);

    std::vector<Row> m_rows;
};

/// Lays a new options screen over the current one (the lobby's and the battle screen's options
/// button through ClientScreens::OpenOptions).
void OpenOptionsScreen();
