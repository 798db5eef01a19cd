#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/presentation/screens/Screen.h"

struct PlayerDetailsData;

/// Another player's statistics and squad, as the server sent them in answer to "/whois". Details of
/// a later answer refill the standing screen in place. A layout without one of the named components
/// is logged by the lookup and that component is skipped.
class PlayerInfoScreen : public Screen
{
public:
    static constexpr const char* kName = "PlayerInfoScreen";
    static constexpr const char* kLayoutFile = "/gui/playerinfoscreen.xml";

    PlayerInfoScreen();

    /// The captions and the three unit panels (name and figure) from the record.
    void SetPlayerInfo(const PlayerDetailsData& details);

private:
    void SetCaption(const char* name, const std::string& caption) const;
};

/// Fills the standing player information screen, or lays a new one over the current screen first
/// (the player details handler through ClientScreens::ShowPlayerInfo).
void ShowPlayerInfoScreen(const IntrusivePtr<PlayerDetailsData>& details);
