#include "game/screens/PlayerInfoScreen.h"

#include "engine/core/MemoryFile.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/text/TextCut.h"
#include "game/client/PlayerDetailsData.h"
#include "game/model/faces/UnitFaceManager.h"
#include "game/model/units/UnitLook.h"

#include <string>

namespace {

/// The weapon and armour look the details carry for a unit.
[[nodiscard]] UnitLook ReadLook(const PlayerDetailsData::Block& block)
{
    MemoryFile stream;
    stream.Open();
    (void)stream.Write(block.data(), static_cast<int32_t>(block.size()));
    (void)stream.Seek(0, BaseFile::Begin);
    UnitLook look;
    look.Read(stream);
    return look;
}

/// Sets a caption cut to the component's width when the layout gives it one: names and numbers
/// come from the server in any length.
void SetFieldCaption(GUIComponent& component, const std::string& caption)
{
    const float scale = component.GetCaptionScale();
    if (component.GetWidth() <= 0 || scale <= 0.0f)
    {
        component.SetCaption(caption);
        return;
    }
    component.SetCaption(CutTextToWidth(component.GetFont(), caption, static_cast<float>(component.GetWidth()) / scale));
}

} // namespace

PlayerInfoScreen::PlayerInfoScreen()
{
    if (!LoadLayout(kLayoutFile))
        return;
    SetComponentHandler("okbutton", GUIEventClick, [this](IntrusivePtr<GUIComponent>, int, int) { Close(nullptr); });
}

void PlayerInfoScreen::SetCaption(const char* name, const std::string& caption) const
{
    if (const IntrusivePtr<GUIComponent> component = FindComponent(name))
        SetFieldCaption(*component, caption);
}

void PlayerInfoScreen::SetPlayerInfo(const PlayerDetailsData& details)
{
    if (!IsReady())
        return;
    const PlayerInfo& player = *details.player;
    // The counters the server keeps in 64 bits are shown as the signed 32-bit numbers players know.
    const auto low32 = [](uint64_t value) {
        return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(value)));
    };
    SetCaption("title", player.GetName());
    SetCaption("playerrankvalue", "-");
    SetCaption("playerlevelvalue", std::to_string(player.GetLevel()));
    SetCaption("playerexpvalue", low32(player.GetExperience()));
    SetCaption("gamewinsvalue", std::to_string(player.GetGamesWon()));
    SetCaption("gamelostvalue", std::to_string(player.GetGamesLost()));
    SetCaption("unitkilledvalue", std::to_string(player.GetUnitsKilled()));
    SetCaption("unitlostvalue", std::to_string(player.GetUnitsLost()));
    SetCaption("damagetakenvalue", low32(player.GetDamageTaken()));
    SetCaption("damagegivenvalue", low32(player.GetDamageGiven()));

    for (int slot = 0; slot < PlayerDetailsData::kUnitCount; ++slot)
    {
        const IntrusivePtr<GUIComponent> panel = FindComponent("unitpanel" + std::to_string(slot + 1));
        const IntrusivePtr<Unit>& unit = details.units[static_cast<size_t>(slot)];
        if (!panel || !unit)
            continue;
        if (const IntrusivePtr<GUIComponent> name = panel->FindChild("unitname"))
            SetFieldCaption(*name, unit->GetName());
        const IntrusivePtr<GUIComponent> face = panel->FindChild("unitface");
        if (!face || !face->GetSceneNode())
            continue;
        face->GetSceneNode()->RemoveAllChildren();
        // The figure's nodes stay in the panel; the manager that built them is not kept. Face
        // elements the data lacks are logged by the manager and the rest is drawn.
        const IntrusivePtr<UnitFaceManager> figure = MakeIntrusive<UnitFaceManager>(unit->GetFace());
        figure->SetParentNode(face->GetSceneNode());
        figure->FillFromUnit(ReadLook(details.blocks[static_cast<size_t>(slot)]));
        figure->Update(false);
    }
}

void ShowPlayerInfoScreen(const IntrusivePtr<PlayerDetailsData>& details)
{
    if (!details)
        return;
    IntrusivePtr<PlayerInfoScreen> screen =
        DynamicPointerCast<PlayerInfoScreen>(ScreenManager::Instance().FindScreen(PlayerInfoScreen::kName));
    if (!screen)
    {
        screen = MakeIntrusive<PlayerInfoScreen>();
        ScreenManager::Instance().AddScreen(screen, 0);
    }
    screen->SetPlayerInfo(*details);
}
