/*
 * Checks how MapDynamicObject reads its binary record and compares itself, and how
 * MapDynamicObjectManager merges incoming object lists for one side. The manager takes over its
 * own side's objects, updates foreign ones depending on kind and sight, hides foreign objects that
 * fall out of sight, and rebuilds the zone grid from sight radii. Records reach Read through an
 * in-memory file built by Bytes. Manager tests share a 20 x 20 map and collect changed records in
 * an ObjectList. Kind numbers follow the test names: 1 doors, 2 containers, 3 traps, 4 units.
 */
#include "game/model/map/MapDynamicObject.h"
#include "game/model/map/MapDynamicObjectManager.h"

#include "engine/core/Matrix.h"
#include "engine/core/MemoryFile.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/game/model/map/MapFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::LogCapture;
using ObjectList = MapDynamicObjectManager::ObjectList;

// The length comes from std::string::size, so embedded zero bytes are written. The file is rewound
// so Read starts at offset 0.
IntrusivePtr<MemoryFile> Bytes(const std::string& bytes)
{
    IntrusivePtr<MemoryFile> file = MakeIntrusive<MemoryFile>();
    file->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    file->Seek(0, BaseFile::Begin);
    return file;
}

// Record length depends on the kind read first. Kind 0 consumes six bytes and leaves the extra
// seventh byte unread, as the final position of 6 shows, while radius and id keep their prior
// values.
TEST(MapDynamicObjectTest, PlainRecordIsSixBytes)
{
    MapDynamicObject object(4, 7, CellPoint(9, 9), 55);
    object.SetRadius(2.5f);
    // The explicit length of 7 keeps the leading zero byte, which the char-pointer constructor
    // would treat as the end of the string.
    IntrusivePtr<MemoryFile> file = Bytes(std::string("\x00\xFE\x03\x00\xFF\xFF" "\x11", 7));
    object.Read(*file);
    EXPECT_EQ(object.GetKind(), 0);
    EXPECT_EQ(object.GetState(), -2);
    EXPECT_EQ(object.GetCell(), CellPoint(3, -1));
    EXPECT_EQ(object.GetId(), 55u); // not on the wire: kept
    EXPECT_FLOAT_EQ(object.GetRadius(), 2.5f);
    EXPECT_EQ(file->GetPosition(), 6);
}

// Kind 1 adds an eight-byte id after the six common bytes. The id is read least-significant byte
// first, as the expected 0x8102030405060708 shows.
TEST(MapDynamicObjectTest, DoorRecordIsFourteenBytes)
{
    MapDynamicObject object(0, 0, CellPoint(), 0);
    object.SetOwner(3);
    IntrusivePtr<MemoryFile> file =
        Bytes(std::string("\x01\x01\x0A\x00\x14\x00" "\x08\x07\x06\x05\x04\x03\x02\x81" "\x22", 15));
    object.Read(*file);
    EXPECT_EQ(object.GetKind(), 1);
    EXPECT_EQ(object.GetState(), 1);
    EXPECT_EQ(object.GetCell(), CellPoint(10, 20));
    EXPECT_EQ(object.GetId(), 0x8102030405060708u);
    EXPECT_EQ(object.GetOwner(), 3); // kept
    EXPECT_EQ(file->GetPosition(), 14);
}

TEST(MapDynamicObjectTest, UnitRecordIsTwentyOneBytes)
{
    MapDynamicObject object(0, 0, CellPoint(), 0);
    // Kind 4, state 0, cell (-1, 2), id 1, owner 2, radius 6.5 (0x40D00000), power 3, threshold 4.
    IntrusivePtr<MemoryFile> file = Bytes(std::string("\x04\x00\xFF\xFF\x02\x00"
                                                      "\x01\x00\x00\x00\x00\x00\x00\x00"
                                                      "\x02"
                                                      "\x00\x00\xD0\x40"
                                                      "\x03\x04",
                                                      21));
    object.Read(*file);
    EXPECT_EQ(object.GetKind(), 4);
    EXPECT_EQ(object.GetCell(), CellPoint(-1, 2));
    EXPECT_EQ(object.GetId(), 1u);
    EXPECT_EQ(object.GetOwner(), 2);
    // The radius is read from four raw bytes as a float.
    EXPECT_FLOAT_EQ(object.GetRadius(), 6.5f);
    EXPECT_EQ(object.GetPower(), 3);
    EXPECT_EQ(object.GetThreshold(), 4);
    EXPECT_EQ(file->GetPosition(), 21);
}

// Equals ignores kind, id, power and owner. Only cell, state and radius decide.
TEST(MapDynamicObjectTest, EqualityComparesCellStateAndRadiusOnly)
{
    MapDynamicObject a(4, 0, CellPoint(1, 1), 1);
    MapDynamicObject b(3, 0, CellPoint(1, 1), 2);
    b.SetPower(9);
    b.SetOwner(5);
    EXPECT_TRUE(a.Equals(b));
    b.SetRadius(1.0f);
    EXPECT_FALSE(a.Equals(b));
    MapDynamicObject c(4, 1, CellPoint(1, 1), 1);
    EXPECT_FALSE(a.Equals(c));
}

class MapDynamicObjectManagerTest : public testsupport::MapFixture
{
protected:
    static IntrusivePtr<MapDynamicObject> Object(int kind, int8_t state, CellPoint cell, uint64_t id, uint8_t owner,
                                                 float radius = 0.0f)
    {
        // Owner and radius are not constructor arguments, so they are set afterwards.
        IntrusivePtr<MapDynamicObject> object = MakeIntrusive<MapDynamicObject>(kind, state, cell, id);
        object->SetOwner(owner);
        object->SetRadius(radius);
        return object;
    }

    // Compares pointers, not contents, to tell whether that exact incoming record was reported.
    static bool Contains(const ObjectList& list, const IntrusivePtr<MapDynamicObject>& object)
    {
        for (const IntrusivePtr<MapDynamicObject>& entry : list)
            if (entry == object)
                return true;
        return false;
    }

    IntrusivePtr<Map> m_map = MakeIntrusive<Map>(20, 20);
};

TEST_F(MapDynamicObjectManagerTest, OwnObjectsAreTakenOverWhenTheyChange)
{
    const IntrusivePtr<MapDynamicObject> unit = Object(4, 0, CellPoint(2, 2), 10, 1, 3.0f);
    // The manager's side is 1, so owner 1 is own.
    MapDynamicObjectManager manager(1, m_map, {unit});
    EXPECT_NE(manager.Find(10), unit); // a copy

    ObjectList changes;
    const IntrusivePtr<MapDynamicObject> moved = Object(4, 0, CellPoint(3, 2), 10, 1, 3.0f);
    // A changed own record is reported as the incoming pointer and replaces the stored copy.
    manager.Update({moved}, &changes);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], moved);
    EXPECT_EQ(manager.Find(10)->GetCell(), CellPoint(3, 2));
    // From (3, 2) with radius 3, the unit lights (5, 2) once.
    EXPECT_EQ(manager.GetZoneGrid()->At(5, 2), 1); // its sight, power 1

    changes.clear();
    const IntrusivePtr<MapDynamicObject> stronger = Object(4, 0, CellPoint(3, 2), 10, 1, 3.0f);
    stronger->SetPower(5);
    manager.Update({stronger}, &changes);
    // A power change alone is not a change because Equals ignores power, so the stored copy keeps
    // power 1.
    EXPECT_TRUE(changes.empty()); // same cell, state and radius
    EXPECT_EQ(manager.Find(10)->GetPower(), 1);

    const IntrusivePtr<MapDynamicObject> fresh = Object(3, 0, CellPoint(7, 7), 11, 1);
    // An unknown id of one's own side is added and reported. The list is still empty from the
    // previous step.
    manager.Update({fresh}, &changes);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(manager.Find(11));
}

TEST_F(MapDynamicObjectManagerTest, ForeignUnitsAreAlwaysUpdatedOtherForeignObjectsOnlyWhenSeen)
{
    MapDynamicObjectManager manager(1, m_map,
                                    {Object(4, 0, CellPoint(2, 2), 1, 1, 2.0f), Object(4, 0, CellPoint(15, 15), 2, 2),
                                     Object(2, 1, CellPoint(16, 16), 3, 2), Object(2, 1, CellPoint(3, 3), 4, 2)});
    ObjectList changes;
    const IntrusivePtr<MapDynamicObject> unit = Object(4, 0, CellPoint(15, 16), 2, 2);
    const IntrusivePtr<MapDynamicObject> farChest = Object(2, 2, CellPoint(16, 16), 3, 2);
    const IntrusivePtr<MapDynamicObject> nearChest = Object(2, 2, CellPoint(3, 3), 4, 2);
    // The own unit at (2, 2) with radius 2 sees the chest at (3, 3) but not the one at (16, 16),
    // so only the near chest's new state is taken. The foreign unit's record is taken regardless
    // of sight.
    manager.Update({unit, farChest, nearChest}, &changes);
    EXPECT_TRUE(Contains(changes, unit));
    EXPECT_FALSE(Contains(changes, farChest));
    EXPECT_TRUE(Contains(changes, nearChest));
    EXPECT_EQ(manager.Find(3)->GetState(), 1);
    EXPECT_EQ(manager.Find(4)->GetState(), 2);
    // The unit was taken over, then left unseen: hidden and removed.
    EXPECT_EQ(unit->GetCell(), CellPoint(15, 16));
    // The removed unit is also reported through changes, as the next test counts.
    EXPECT_FALSE(manager.Find(2));
}

TEST_F(MapDynamicObjectManagerTest, ForeignUnitsLeavingSightAreHiddenAndComeBackWhenSeen)
{
    MapDynamicObjectManager manager(1, m_map,
                                    {Object(4, 0, CellPoint(2, 2), 1, 1, 3.0f), Object(4, 0, CellPoint(4, 2), 2, 2)});
    ObjectList changes;
    // The unit at (12, 2) is beyond the own unit's radius of 3 from (2, 2). It is taken over first
    // and then reported again as hidden at cell (-1, -1).
    manager.Update({Object(4, 0, CellPoint(12, 2), 2, 2)}, &changes);
    ASSERT_EQ(changes.size(), 2u); // taken over (a unit), then hidden
    EXPECT_EQ(changes[1]->GetCell(), CellPoint(-1, -1));
    EXPECT_FALSE(manager.Find(2));

    changes.clear();
    const IntrusivePtr<MapDynamicObject> back = Object(4, 0, CellPoint(3, 3), 2, 2);
    // Once back in sight, the same id is added again and reported as the incoming record.
    manager.Update({back}, &changes);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], back);
    EXPECT_EQ(manager.Find(2)->GetCell(), CellPoint(3, 3));
}

TEST_F(MapDynamicObjectManagerTest, ForeignTrapsOutOfSightAreHiddenOwnTrapsStay)
{
    MapDynamicObjectManager manager(1, m_map,
                                    {Object(3, 0, CellPoint(10, 10), 5, 2), Object(3, 0, CellPoint(12, 12), 6, 1)});
    ObjectList changes;
    // Even an empty list makes the manager hide foreign objects out of sight. Here the foreign
    // trap gets state -1 and is removed, while the own trap stays.
    manager.Update({}, &changes);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0]->GetId(), 5u);
    EXPECT_EQ(changes[0]->GetState(), -1);
    EXPECT_FALSE(manager.Find(5));
    EXPECT_TRUE(manager.Find(6));
}

TEST_F(MapDynamicObjectManagerTest, BagsAreWatchedOtherContainersAreNot)
{
    IntrusivePtr<MapObject> bagObject = MakeIntrusive<MapObject>();
    bagObject->SetName("bag");
    bagObject->SetType(2);
    IntrusivePtr<MapItem> bag = MakeIntrusive<MapItem>(CellPoint(15, 15), bagObject);
    bag->SetId(7);
    // The map item at (15, 15) carries id 7 and a type-2 object.
    m_map->PlaceItem(bag, 0);
    MapDynamicObjectManager manager(1, m_map,
                                    {Object(2, 1, CellPoint(15, 15), 7, 2), Object(2, 1, CellPoint(16, 15), 8, 2)});
    ObjectList changes;
    // Only the container whose id matches the type-2 map item is hidden when unseen; id 8, with no
    // such item, is kept.
    manager.Update({}, &changes);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0]->GetId(), 7u);
    EXPECT_EQ(changes[0]->GetState(), -1);
    EXPECT_TRUE(manager.Find(8));
}

TEST_F(MapDynamicObjectManagerTest, ForeignDoorOpeningWhileSeenRebuildsTheZonesAgain)
{
    MapDynamicObjectManager manager(1, m_map,
                                    {Object(4, 0, CellPoint(2, 2), 1, 1, 4.0f), Object(1, 0, CellPoint(4, 2), 9, 2)});
    ObjectList changes;
    const IntrusivePtr<MapDynamicObject> opened = Object(1, 1, CellPoint(4, 2), 9, 2);
    // The own unit at (2, 2) with radius 4 sees the door at (4, 2). The opening is taken, and the
    // zones are rebuilt within Update, so they are clean afterwards.
    manager.Update({opened}, &changes);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(manager.Find(9)->GetState(), 1);
    EXPECT_FALSE(manager.AreZonesDirty());
}

TEST_F(MapDynamicObjectManagerTest, TwoRecordsOfOneDoorInOneListKeepTheLast)
{
    // Taken one after the other, the two records would replace each other and set the zones dirty for
    // ever; only the last one counts.
    MapDynamicObjectManager manager(1, m_map,
                                    {Object(4, 0, CellPoint(2, 2), 1, 1, 4.0f), Object(1, 0, CellPoint(4, 2), 9, 2)});
    ObjectList changes;
    const IntrusivePtr<MapDynamicObject> first = Object(1, 1, CellPoint(4, 2), 9, 2);
    const IntrusivePtr<MapDynamicObject> last = Object(1, 0, CellPoint(4, 2), 9, 2);
    manager.Update({first, last}, &changes);
    EXPECT_TRUE(changes.empty()); // the last record equals what is stored
    EXPECT_EQ(manager.Find(9)->GetState(), 0);

    // Foreign records are judged while the zones are being rebuilt: a fresh manager starts dirty.
    MapDynamicObjectManager other(1, m_map,
                                  {Object(4, 0, CellPoint(2, 2), 1, 1, 4.0f), Object(1, 0, CellPoint(4, 2), 9, 2)});
    const IntrusivePtr<MapDynamicObject> closedAgain = Object(1, 0, CellPoint(4, 2), 9, 2);
    const IntrusivePtr<MapDynamicObject> openedLast = Object(1, 1, CellPoint(4, 2), 9, 2);
    // Only the last record for the door counts, so one change is reported and the stored state
    // ends at 1.
    other.Update({closedAgain, openedLast}, &changes);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], openedLast);
    EXPECT_EQ(other.Find(9)->GetState(), 1);
}

TEST_F(MapDynamicObjectManagerTest, OwnSideZeroCountsEverySight)
{
    MapDynamicObjectManager manager(0, m_map,
                                    {Object(4, 0, CellPoint(2, 2), 1, 3, 2.0f), Object(4, 0, CellPoint(12, 12), 2, 5, 2.0f)});
    // With side 0, sights are counted whatever their owner, so both units become zone sources.
    // Cell (13, 12) lies in the second unit's sight.
    manager.RebuildZones();
    EXPECT_EQ(m_map->GetZoneSourceCount(), 2u);
    EXPECT_EQ(manager.GetZoneGrid()->At(13, 12), 1);
    ObjectList changes;
    const IntrusivePtr<MapDynamicObject> ownerZero = Object(4, 0, CellPoint(5, 5), 3, 0);
    manager.Update({ownerZero}, &changes);
    // The incoming record's owner 0 matches side 0, so the record is treated as own.
    ASSERT_EQ(changes.size(), 1u); // owner 0 is own: taken over in the first step
    EXPECT_TRUE(manager.Find(3));
}

TEST_F(MapDynamicObjectManagerTest, HiddenOrSightlessObjectsLightNothing)
{
    MapDynamicObjectManager manager(1, m_map,
                                    {Object(3, -1, CellPoint(2, 2), 1, 1, 3.0f), Object(4, 0, CellPoint(9, 9), 2, 1, 0.1f)});
    // An object in state -1 and an object with radius 0.1 both add no zone source.
    manager.RebuildZones();
    EXPECT_EQ(m_map->GetZoneSourceCount(), 0u);
}

TEST_F(MapDynamicObjectManagerTest, DeletingAMissingIdWarns)
{
    LogCapture log;
    MapDynamicObjectManager manager(1, m_map, {Object(4, 0, CellPoint(2, 2), 1, 1)});
    // The first delete succeeds; the second finds nothing, returns false and logs the id.
    EXPECT_TRUE(manager.DelObjectByTypeAndID(1));
    EXPECT_FALSE(manager.DelObjectByTypeAndID(1));
    EXPECT_TRUE(log.Contains("MapDynamicObjectManager::DelObjectByTypeAndID: object not found. ID: 1"));
}

} // namespace
