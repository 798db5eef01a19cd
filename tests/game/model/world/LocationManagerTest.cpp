/*
 * Tests how LocationManager loads data/preset/locations.xml: worlds hold areas, areas hold
 * settings with chances, and the manager, each world and each area may have a screen zone. It also
 * covers lookups, availability by level, player counters and logging of bad input. Setting, Area
 * and World build the XML fragments, and Load wraps them in a locations root, writes the file and
 * then asks for Instance. The last two tests read the real data set and check the area settings
 * against the map setting prototypes.
 */
#include "game/model/world/LocationManager.h"

#include "engine/core/XMLLoader.h"
#include "tests/game/model/world/WorldFileFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

namespace {

std::string Setting(const std::string& chance, int id)
{
    return "<setting><chance>" + chance + "</chance><settingid>" + std::to_string(id) + "</settingid></setting>";
}

std::string Area(int id, int level, const std::string& settings)
{
    return "<area><id>" + std::to_string(id) + "</id><requiredlevel>" + std::to_string(level) + "</requiredlevel>" +
           settings + "</area>";
}

std::string World(int id, const std::string& areas)
{
    return "<world><id>" + std::to_string(id) + "</id>" + areas + "</world>";
}

std::vector<int16_t> WorldIds(const std::vector<IntrusivePtr<LocationWorld>>& worlds)
{
    std::vector<int16_t> ids;
    for (const auto& world : worlds)
        ids.push_back(world->GetId());
    return ids;
}

class LocationManagerTest : public testsupport::WorldFileFixture
{
protected:
    LocationManager& Load(const std::string& body)
    {
        Write("data/preset/locations.xml", "<locations>" + body + "</locations>");
        return LocationManager::Instance();
    }
};

TEST_F(LocationManagerTest, ReadsWorldsAreasSettingsAndScreenZones)
{
    const std::string zone = "<screenzone><buttonbounds><x>64</x><y>32</y></buttonbounds>"
                             "<buttonoffset><x>-32</x><y>-16.5</y></buttonoffset><position><x>10</x><y>20</y></position>"
                             "<textureoffset><x>1</x><y>2</y></textureoffset><hintreference>hint.a</hintreference>"
                             "<child_texture_bg>/bg.png</child_texture_bg><child_texture_zone>/zone.png</child_texture_zone>"
                             "<unknown>1</unknown></screenzone>";
    // The manager zone sits at the top level, world 1 has its own zone, and area 10 carries the
    // full zone plus settings 2 and 3. World 2 holds area 11.
    LocationManager& locations =
        Load("<screenzone><position><x>5</x><y>6</y></position></screenzone>" +
             World(1, "<screenzone><position><x>7</x></position></screenzone>" +
                          Area(10, 3, zone + Setting("0.25", 2) + Setting("0.75", 3))) +
             World(2, Area(11, 1, Setting("1", 1))));
    EXPECT_EQ(locations.GetScreenZone().position.x, 5.0f);
    EXPECT_EQ(locations.GetScreenZone().position.y, 6.0f);
    ASSERT_EQ(WorldIds(locations.GetWorlds()), (std::vector<int16_t>{1, 2}));
    // World 1's zone gives only x, and its own value 7 is read rather than the manager's 5.
    EXPECT_EQ(locations.FindWorld(1)->GetScreenZone().position.x, 7.0f);

    const IntrusivePtr<LocationArea> area = locations.FindArea(10);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->GetRequiredLevel(), 3);
    ASSERT_EQ(area->GetSettings().size(), 2u);
    EXPECT_EQ(area->GetSettings()[0].chance, 0.25f);
    EXPECT_EQ(area->GetSettings()[0].settingId, 2);
    EXPECT_EQ(area->GetSettings()[1].settingId, 3);
    // The unknown child of the zone does not stop the other fields from loading.
    const ScreenZone& z = area->GetScreenZone();
    EXPECT_EQ(z.buttonBounds.x, 64.0f);
    EXPECT_EQ(z.buttonBounds.y, 32.0f);
    EXPECT_EQ(z.buttonOffset.y, -16.5f);
    EXPECT_EQ(z.position.y, 20.0f);
    EXPECT_EQ(z.textureOffset.x, 1.0f);
    EXPECT_EQ(z.hintReference, "hint.a");
    EXPECT_EQ(z.backgroundTexture, "/bg.png");
    EXPECT_EQ(z.zoneTexture, "/zone.png");
    EXPECT_EQ(locations.FindWorldOfArea(11)->GetId(), 2);
    EXPECT_FALSE(locations.FindWorldOfArea(12));
    EXPECT_FALSE(locations.FindWorld(3));
    EXPECT_TRUE(Logged("World #1: area loaded: 1"));
    EXPECT_TRUE(Logged("LocationManager: worlds loaded: 2"));
}

TEST_F(LocationManagerTest, AWorldWhoseOnlyAreaHasNoValidSettingIsOpenOnlyFromLevelOneHundred)
{
    // Chance 0.0005 and setting id 0 are both rejected, giving two invalid-setting lines. With no
    // setting left, the total chance is too low and the area is dropped as empty. The world is
    // kept with no areas and a minimum level of 100.
    LocationManager& locations = Load(World(4, Area(1, 1, Setting("0.0005", 2) + Setting("1", 0))));
    const IntrusivePtr<LocationWorld> world = locations.FindWorld(4);
    ASSERT_TRUE(world);
    EXPECT_TRUE(world->GetAreas().empty());
    EXPECT_EQ(world->GetMinRequiredLevel(), 100);
    EXPECT_TRUE(locations.GetAvailableWorlds(99).empty());
    EXPECT_EQ(WorldIds(locations.GetAvailableWorlds(100)), (std::vector<int16_t>{4}));
    EXPECT_EQ(CountLines("Invalid SettingData found"), 2u);
    EXPECT_TRUE(Logged("LocationArea totalchance too less!"));
    EXPECT_TRUE(Logged("Empty area found. World #4"));
}

TEST_F(LocationManagerTest, AvailabilityFollowsTheRequiredLevel)
{
    // World 1's areas need levels 5 and 9, so its minimum is 5. World 2 needs 12, so level 5 sees
    // only world 1 and level 12 sees both.
    LocationManager& locations = Load(World(1, Area(1, 5, Setting("1", 2)) + Area(2, 9, Setting("1", 2))) +
                                      World(2, Area(3, 12, Setting("1", 2))));
    const IntrusivePtr<LocationArea> area = locations.FindArea(1);
    EXPECT_TRUE(area->IsAvailable(5));
    EXPECT_FALSE(area->IsAvailable(4));
    // An area with no settings is never available, whatever the level.
    EXPECT_FALSE(LocationArea().IsAvailable(50)) << "never without settings";
    EXPECT_EQ(locations.FindWorld(1)->GetMinRequiredLevel(), 5);
    EXPECT_EQ(WorldIds(locations.GetAvailableWorlds(5)), (std::vector<int16_t>{1}));
    EXPECT_EQ(WorldIds(locations.GetAvailableWorlds(12)), (std::vector<int16_t>{1, 2}));
}

TEST_F(LocationManagerTest, AnAreaIdInTwoWorldsIsFoundInTheFirst)
{
    // Both worlds have an area 7. Lookups return the one in world 1, which needs level 2.
    LocationManager& locations = Load(World(1, Area(7, 2, Setting("1", 2))) + World(2, Area(7, 8, Setting("1", 2))));
    EXPECT_EQ(locations.FindArea(7)->GetRequiredLevel(), 2);
    EXPECT_EQ(locations.FindWorldOfArea(7)->GetId(), 1);
}

TEST_F(LocationManagerTest, CountersAddUpAndReset)
{
    LocationManager& locations = Load(World(1, Area(1, 1, Setting("1", 2)) + Area(2, 1, Setting("1", 2))) +
                                      World(2, Area(3, 1, Setting("1", 2))));
    locations.FindArea(1)->SetPlayerCount(4);
    locations.FindArea(2)->SetPlayerCount(5);
    locations.FindArea(3)->SetPlayerCount(6);
    locations.FindArea(3)->SetSecondCounter(9);
    // The count starts at -1 and comes back as 9 = 4 + 5 for world 1, so the result is set rather
    // than added to.
    int count = -1;
    locations.FindWorld(1)->GetPlayerCount(count);
    EXPECT_EQ(count, 9);
    // Across all worlds: 4 + 5 + 6 = 15.
    locations.GetPlayerCount(count);
    EXPECT_EQ(count, 15);
    // Resetting clears the player counts and the second counter alike.
    locations.ResetCounters();
    locations.GetPlayerCount(count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(locations.FindArea(3)->GetSecondCounter(), 0);
}

TEST_F(LocationManagerTest, EmptyElementsAreLoggedAndKeptAsTheyAre)
{
    // The empty world is kept with id 0. The empty area, screen zone and setting are each logged,
    // and the empty setting is not counted, so area 5 has one setting.
    LocationManager& locations = Load("<world/>" + World(2, "<area/><screenzone/>" + Area(5, 1, "<setting/>" + Setting("1", 3))));
    EXPECT_EQ(WorldIds(locations.GetWorlds()), (std::vector<int16_t>{0, 2}));
    EXPECT_TRUE(Logged("Invalid or empty LocationWorld found"));
    EXPECT_TRUE(Logged("Invalid or empty LocationArea found"));
    EXPECT_TRUE(Logged("Invalid or empty ScreenZone found"));
    EXPECT_TRUE(Logged("Invalid or empty LocationSetting found"));
    EXPECT_EQ(locations.FindArea(5)->GetSettings().size(), 1u);
}

TEST_F(LocationManagerTest, AnotherRootLeavesNoWorldsAndNoPlayers)
{
    // The root is <places>, so no world is read and the player count is 0.
    Write("data/preset/locations.xml", "<places>" + World(1, Area(1, 1, Setting("1", 2))) + "</places>");
    LocationManager& locations = LocationManager::Instance();
    EXPECT_TRUE(locations.GetWorlds().empty());
    int count = -1;
    locations.GetPlayerCount(count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(Logged("Locations data is corrupt: data/preset/locations.xml"));
}

TEST_F(LocationManagerTest, TheDataSetLoadsCleanly)
{
    EnterDataSet();
    LocationManager& locations = LocationManager::Instance();
    ExpectNoComplaint();
    ASSERT_GE(locations.GetWorlds().size(), 2u);
    std::set<uint16_t> areaIds;
    for (const IntrusivePtr<LocationWorld>& world : locations.GetWorlds())
    {
        EXPECT_FALSE(world->GetAreas().empty()) << world->GetId();
        for (const IntrusivePtr<LocationArea>& area : world->GetAreas())
            EXPECT_TRUE(areaIds.insert(area->GetId()).second) << "area ids are unique: " << area->GetId();
    }
    // At level 1 only world 1 is available.
    EXPECT_EQ(WorldIds(locations.GetAvailableWorlds(1)), (std::vector<int16_t>{1})) << "a new player has a world";
}

// Every setting an area names is a map setting of the data set.
TEST_F(LocationManagerTest, TheDataSetNamesExistingMapSettings)
{
    EnterDataSet();
    const std::filesystem::path folder = "data/prototype/mapsetting";
    // Without the map setting folder there is nothing to check against, so the test is skipped.
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "the data set has no map settings yet";
    std::set<int> settingIds;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        IntrusivePtr<XMLLoader> loader = MakeIntrusive<XMLLoader>(entry.path().string());
        const IntrusivePtr<XMLElement> root = loader->Execute(true, false, 0);
        ASSERT_TRUE(root && !root->GetChildren().empty()) << entry.path();
        // The id is taken from the first child of each prototype's root and parsed as an int.
        if (const IntrusivePtr<XMLElement> id = root->GetChildren().front().element->FindChild("id"))
            settingIds.insert(std::stoi(id->GetText()));
    }
    for (const IntrusivePtr<LocationWorld>& world : LocationManager::Instance().GetWorlds())
        for (const IntrusivePtr<LocationArea>& area : world->GetAreas())
            for (const LocationSetting& setting : area->GetSettings())
                EXPECT_TRUE(settingIds.count(setting.settingId)) << "area " << area->GetId() << " setting " << setting.settingId;
}

} // namespace
