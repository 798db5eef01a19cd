/*
 * Checks how the map prototype repository reads object, compound and setting prototypes from the
 * fixture folder that MapFixture points it at, and what it logs for the entries it drops or cannot
 * find. Each test reaches the repository through Repository(), which MapFixture destroys and
 * recreates around every test, so no lookup sees prototypes read in another test. A LogCapture
 * opened before the first lookup collects the warnings that lookup writes, and the tests match
 * them by substring. The expected sizes, counts and values are those of the fixture prototype
 * files.
 */
#include "game/model/map/MapPrototypeRepository.h"

#include "tests/engine/core/LogCapture.h"
#include "tests/game/model/map/MapFixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::LogCapture;

// Empty on purpose: the repository folder, the scene clock and the teardown all come from
// MapFixture.
class MapPrototypeRepositoryTest : public testsupport::MapFixture
{
};

// The element at (-1, 0) is refused with a warning naming the file, and the object's 3 by 2 size
// is then taken from the three elements that remain.
TEST_F(MapPrototypeRepositoryTest, ObjectSizeComesFromItsElementsAndNegativeOffsetsAreDropped)
{
    // The capture opens after SetUp has set the folder, so the warning matched below can only come
    // from this FindObject call reading the file.
    LogCapture log;
    const IntrusivePtr<MapObject> object = Repository().FindObject("sized");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetWidth(), 3);
    EXPECT_EQ(object->GetHeight(), 2);
    EXPECT_EQ(object->GetElements().size(), 3u);
    EXPECT_TRUE(log.Contains("sized.xml: invalid element position: (-1, 0)"));
}

// The fixture element lists four states. Only the first three are kept, and no "state missed"
// warning is written for the one left out. Each kept state's node is expected on layer 1 at height
// 0 and on layer 3 at height 2.
TEST_F(MapPrototypeRepositoryTest, AnElementKeepsItsFirstThreeStatesOnTheirLayers)
{
    LogCapture log;
    const IntrusivePtr<MapObject> object = Repository().FindObject("fourstates");
    ASSERT_TRUE(object);
    ASSERT_EQ(object->GetElements().size(), 1u);
    const MapElement& element = *object->GetElements()[0];
    // HasState(2) holds and HasState(3) does not, so the count of 3 is states 0 to 2.
    EXPECT_EQ(element.GetStateCount(), 3);
    EXPECT_TRUE(element.HasState(2));
    EXPECT_FALSE(element.HasState(3));
    EXPECT_EQ(element.GetState(1).obstacleType, 3);
    EXPECT_FLOAT_EQ(element.GetZOffset(), 1.5f);
    ASSERT_TRUE(element.GetState(0).node);
    ASSERT_TRUE(element.GetState(1).node);
    EXPECT_EQ(element.GetState(0).node->GetLayer(), 1); // height 0
    EXPECT_EQ(element.GetState(1).node->GetLayer(), 3); // height 2
    EXPECT_FALSE(log.Contains("state missed"));
}

// The valid state range depends on the object's type. A default MapObject accepts only state 0,
// types 3 and 4 accept 1 but not 2, the door accepts 1 but neither 2 nor -1, and the container
// accepts 2.
TEST_F(MapPrototypeRepositoryTest, ValidStatesFollowTheObjectType)
{
    const IntrusivePtr<MapObject> container = Repository().FindObject("fourstates");
    const IntrusivePtr<MapObject> door = Repository().FindObject("door");
    ASSERT_TRUE(container && door);
    EXPECT_TRUE(container->IsValidState(2));
    EXPECT_FALSE(door->IsValidState(2));
    EXPECT_TRUE(door->IsValidState(1));
    EXPECT_FALSE(door->IsValidState(-1));
    MapObject plain;
    EXPECT_TRUE(plain.IsValidState(0));
    EXPECT_FALSE(plain.IsValidState(1));
    // Both types are run through the same checks on one object, so SetType alone changes the
    // range.
    for (int type : {3, 4})
    {
        plain.SetType(type);
        EXPECT_TRUE(plain.IsValidState(1));
        EXPECT_FALSE(plain.IsValidState(2));
    }
}

// Lookup is exact: a different case or a trailing space finds nothing, and each miss is logged
// with the name as it was asked for.
TEST_F(MapPrototypeRepositoryTest, NamesAreComparedExactly)
{
    LogCapture log;
    EXPECT_TRUE(Repository().FindObject("door"));
    EXPECT_FALSE(Repository().FindObject("Door"));
    EXPECT_FALSE(Repository().FindObject("door "));
    EXPECT_TRUE(log.Contains("Object prototype not found: Door"));
    EXPECT_FALSE(Repository().FindCompound("Groups"));
    EXPECT_TRUE(log.Contains("Compound prototype not found: Groups"));
}

// LoadAll walks the whole folder. A nameless object file is logged as corrupt, another is logged
// as invalid, and bad settings are logged too. The summary lines count only the prototypes that
// were kept.
TEST_F(MapPrototypeRepositoryTest, FolderLoadingDropsCorruptFilesAndCountsTheRest)
{
    LogCapture log;
    Repository().LoadAll();
    EXPECT_EQ(Repository().GetObjects().size(), 3u); // sized, fourstates, walls/door
    EXPECT_EQ(Repository().GetCompounds().size(), 2u);
    EXPECT_EQ(Repository().GetSettings().size(), 2u);
    EXPECT_TRUE(log.Contains("Map object prototype corrupt: "));
    EXPECT_TRUE(log.Contains("nameless.xml"));
    EXPECT_TRUE(log.Contains("Invalid object prototype: "));
    EXPECT_TRUE(log.Contains("Map object prototypes loaded: 3"));
    EXPECT_TRUE(log.Contains("Map compound prototypes loaded: 2"));
    EXPECT_TRUE(log.Contains("Map settings corrupt: "));
    EXPECT_TRUE(log.Contains("Map settings loaded: 2"));
}

// Ground kinds and avoided objects are read as given. An unknown object name is logged twice, once
// by the object lookup and once naming the compound, and it takes no part in AvoidsObject.
TEST_F(MapPrototypeRepositoryTest, CompoundReadsGroundRulesGroupsAndChains)
{
    LogCapture log;
    const IntrusivePtr<MapCompound> groups = Repository().FindCompound("groups");
    ASSERT_TRUE(groups);
    EXPECT_FALSE(groups->IsChain());
    EXPECT_TRUE(groups->NeedsGround(0));
    EXPECT_FALSE(groups->NeedsGround(1)); // "Terrain" is no ground kind
    EXPECT_TRUE(groups->AvoidsGround(2));
    EXPECT_FALSE(groups->AvoidsGround(0));
    EXPECT_FLOAT_EQ(groups->GetAvoidDistance(), 3.5f);
    EXPECT_TRUE(groups->AvoidsObject(Repository().FindObject("door").Get()));
    EXPECT_FALSE(groups->AvoidsObject(Repository().FindObject("sized").Get()));
    EXPECT_TRUE(log.Contains("Unknown MapObject: nosuchobject"));
    EXPECT_TRUE(log.Contains("MapCompound groups: invalid object: nosuchobject"));
    EXPECT_EQ(groups->GetReplaceGround(), 1);
    ASSERT_EQ(groups->GetGroups().size(), 2u); // chance 0 and no object found: dropped
    EXPECT_FLOAT_EQ(groups->GetGroups()[0].chance, 1.0f);
    EXPECT_EQ(groups->GetGroups()[0].offset, CellPoint(1, 2));
    EXPECT_EQ(groups->GetGroups()[1].objects.size(), 2u);
    EXPECT_FLOAT_EQ(groups->GetGroups()[1].chance, 0.25f);

    // A chain compound names an object for each wall kind. A kind it leaves out yields null, and
    // with no needground entry every ground kind is accepted, 5 included.
    const IntrusivePtr<MapCompound> chain = Repository().FindCompound("chain");
    ASSERT_TRUE(chain);
    EXPECT_TRUE(chain->IsChain());
    EXPECT_FALSE(chain->GetEnableDisruptions());
    EXPECT_EQ(chain->GetWallKind(MapCompound::WallLeft), Repository().FindObject("sized"));
    EXPECT_EQ(chain->GetWallKind(MapCompound::WallRight), Repository().FindObject("door"));
    EXPECT_FALSE(chain->GetWallKind(MapCompound::CornerTop));
    EXPECT_TRUE(chain->NeedsGround(5)); // no needground: any
}

// Setting 7 is expected at 50 by 50 cells with no background and two compound entries. The second
// entry resolves to the same chain compound that FindCompound returns, with chance 2 and maxCount
// 4.
TEST_F(MapPrototypeRepositoryTest, SettingEntriesTakeDefaultsAndDropUnusableOnes)
{
    LogCapture log;
    const IntrusivePtr<MapSetting> setting = Repository().FindSetting(7);
    ASSERT_TRUE(setting);
    EXPECT_EQ(setting->GetWidth(), 50);
    EXPECT_EQ(setting->GetHeight(), 50);
    EXPECT_EQ(setting->GetStuffPreset(), "test");
    EXPECT_FALSE(setting->GetBackground());
    ASSERT_EQ(setting->GetCompounds().size(), 2u);
    EXPECT_EQ(setting->GetCompounds()[0].chance, 1);
    EXPECT_EQ(setting->GetCompounds()[0].maxCount, 1);
    EXPECT_EQ(setting->GetCompounds()[1].compound, Repository().FindCompound("chain"));
    EXPECT_EQ(setting->GetCompounds()[1].chance, 2);
    EXPECT_EQ(setting->GetCompounds()[1].maxCount, 4);

    // Setting 8 sets its own size and a background. The ground node path is kept exactly as
    // written in the file.
    const IntrusivePtr<MapSetting> sized = Repository().FindSetting(8);
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->GetWidth(), 20);
    EXPECT_EQ(sized->GetHeight(), 12);
    ASSERT_TRUE(sized->GetBackground());
    EXPECT_EQ(sized->GetBackground()->GetWayThickness(), 1);
    EXPECT_EQ(sized->GetBackground()->GetGround(), "/object/levelgen/ground-concrete.xml");

    // Id 0 finds nothing, and the miss is logged with the id.
    EXPECT_FALSE(Repository().FindSetting(0));
    EXPECT_TRUE(log.Contains("Setting not found: 0"));
}

} // namespace
