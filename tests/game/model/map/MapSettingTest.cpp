// Hostile values of map setting and map object files: each is limited where it is read, with one
// warning naming the file and the field, and the generator then runs on the limited value.
#include "game/model/map/MapSetting.h"

#include "engine/core/Matrix.h"
#include "engine/core/Rng.h"
#include "game/model/map/LevelGenerator.h"
#include "game/model/map/MapItem.h"
#include "game/model/map/MapObject.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/game/model/map/MapFixture.h"
#include "tests/game/model/map/RecordingMapView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using testsupport::LogCapture;

// Writes each hostile file into the per-test folder, so MapSetting and MapObject read it by path
// the same way they read data files.
class MapSettingTest : public testsupport::MapFixture
{
protected:
    /// Writes `text` as a file of the test's folder and returns its path.
    static std::string WriteFile(const std::string& name, const std::string& text)
    {
        const std::string path = testsupport::TestFolder() + "/" + name;
        // A failed write is recorded but does not stop the test, and the path is still returned.
        EXPECT_TRUE(testsupport::WriteTextFile(path, text));
        return path;
    }
};

// One hostile setting field: its XML inside <mapsetting> after the id, the warning it must raise,
// the value the setting holds after limiting, and the reader that fetches that value.
struct SettingRow
{
    const char* field;
    const char* body; // inside <mapsetting>, after an id
    const char* warning;
    // For example, a width of 32767 is expected to end up as 256, and a width of -1 as 0.
    int used;
    std::function<int(const MapSetting&)> read;
};

int Width(const MapSetting& setting)
{
    return setting.GetWidth();
}

int Height(const MapSetting& setting)
{
    return setting.GetHeight();
}

// -1 stands for a missing background, a value no row expects, so a setting that lost its
// background fails the comparison instead of dereferencing null.
int WayThickness(const MapSetting& setting)
{
    return setting.GetBackground() ? setting.GetBackground()->GetWayThickness() : -1;
}

// maxCount of the first ground element, or -1 when there is no background or the background has no
// ground element.
int GroundCopies(const MapSetting& setting)
{
    const IntrusivePtr<LevelBackground>& background = setting.GetBackground();
    return background && !background->GetGroundElements().empty() ? background->GetGroundElements()[0].maxCount : -1;
}

// maxCount of the first compound entry, or -1 when the setting has no compound entries.
int Tries(const MapSetting& setting)
{
    return setting.GetCompounds().empty() ? -1 : setting.GetCompounds()[0].maxCount;
}

// Every row writes a setting with id 9 plus one hostile field, reads it, and checks the limited
// value. It also checks that the file's path appears in exactly one log line, so each bad value
// raises one warning and nothing else about the file is logged.
TEST_F(MapSettingTest, HostileValuesAreLimitedWhereTheyAreReadWithOneWarning)
{
    // The upper limits the rows expect are 256 for width and height, 32 for way_thickness, 1000
    // for groundelement/maxcount and 100 for compound/maxcount. Every negative value goes to 0,
    // including the int32 minimum of way_thickness.
    const SettingRow rows[] = {
        {"width", "<width>32767</width>", "invalid width: 32767", 256, Width},
        {"height", "<height>32767</height>", "invalid height: 32767", 256, Height},
        {"width", "<width>-1</width>", "invalid width: -1", 0, Width},
        {"height", "<height>-32768</height>", "invalid height: -32768", 0, Height},
        {"way_thickness", "<background><way_thickness>2147483647</way_thickness></background>",
         "invalid way_thickness: 2147483647", 32, WayThickness},
        {"way_thickness", "<background><way_thickness>30000</way_thickness></background>",
         "invalid way_thickness: 30000", 32, WayThickness},
        {"way_thickness", "<background><way_thickness>-2147483648</way_thickness></background>",
         "invalid way_thickness: -2147483648", 0, WayThickness},
        {"groundelement/maxcount",
         "<background><groundelement><node>/object/t.xml</node><maxcount>2000000000</maxcount></groundelement>"
         "</background>",
         "invalid groundelement/maxcount: 2000000000", 1000, GroundCopies},
        {"compound/maxcount", "<compound><name>groups</name><maxcount>2000000000</maxcount></compound>",
         "invalid compound/maxcount: 2000000000", 100, Tries},
        {"compound/maxcount", "<compound><name>groups</name><maxcount>-3</maxcount></compound>",
         "invalid compound/maxcount: -3", 0, Tries},
    };
    for (const SettingRow& row : rows)
    {
        // Any failure in this iteration is printed with the row's XML, so it is clear which row
        // failed.
        SCOPED_TRACE(row.body);
        // A fresh capture for each row keeps the warning counts of earlier rows out of this row's
        // count.
        LogCapture log;
        const std::string path =
            WriteFile("hostile.xml", std::string("<mapsetting><id>9</id>") + row.body + "</mapsetting>");
        const MapSetting setting(path);
        EXPECT_EQ(row.read(setting), row.used) << row.field;
        // This count needs the exact warning once. The next count matches the bare path, so it
        // proves no other line about this file was logged.
        EXPECT_EQ(log.Count(path + ": " + row.warning), 1u) << row.field;
        EXPECT_EQ(log.Count(path), 1u) << row.field;
    }
}

// Values within every limit are kept as written, and nothing about the file is logged.
TEST_F(MapSettingTest, ValuesOfOurDataSetPassWithoutAWarning)
{
    LogCapture log;
    const std::string path = WriteFile(
        "setting.xml", "<mapsetting><id>3</id><width>64</width><height>7</height>"
                       "<background><way_thickness>2</way_thickness><groundelement><node>/object/t.xml</node>"
                       "<maxcount>12</maxcount></groundelement></background>"
                       "<compound><name>groups</name><maxcount>10</maxcount></compound></mapsetting>");
    const MapSetting setting(path);
    EXPECT_EQ(setting.GetWidth(), 64);
    EXPECT_EQ(setting.GetHeight(), 7);
    EXPECT_EQ(WayThickness(setting), 2);
    EXPECT_EQ(GroundCopies(setting), 12);
    EXPECT_EQ(Tries(setting), 10);
    EXPECT_EQ(log.Count(path), 0u);
}

// way_thickness is limited to 32 on a 12 by 9 map, so the road covers every ground cell. compound
// maxcount is limited to 100 tries, and generation still returns both a map and a ground matrix.
TEST_F(MapSettingTest, ARoadWiderThanTheMapCoversItAndTheGeneratorEnds)
{
    testsupport::RecordingMapView view;
    const std::string path = WriteFile(
        "wide.xml", "<mapsetting><id>9</id><width>12</width><height>9</height><background>"
                    "<ground>" + FixtureNode("ground") + "</ground><way_h>" + FixtureNode("ground") +
                        "</way_h><way_thickness>2147483647</way_thickness></background>"
                        "<compound><name>groups</name><maxcount>2000000000</maxcount></compound></mapsetting>");
    const MapSetting setting(path);
    // Seed 1 fixes the generator's random choices, so the layout checked below is the same on
    // every run.
    Rng rng;
    rng.SetSeed(1);
    std::vector<IntrusivePtr<MapDynamicObject>> dynamicObjects;
    IntrusivePtr<Matrix> ground;
    const IntrusivePtr<Map> map = GenerateMap(setting, rng, dynamicObjects, &ground);
    ASSERT_TRUE(map && ground);
    for (int32_t y = 0; y < ground->GetHeight(); ++y)
        for (int32_t x = 0; x < ground->GetWidth(); ++x)
            EXPECT_NE(ground->At(x, y), 0) << x << ", " << y; // road, or what a placed group wrote over it
}

// One hostile map element: the children of its <mapelement>, the warning it must raise, the
// object's width afterwards, and the element's z offset once limited.
struct ObjectRow
{
    const char* field;
    const char* element; // the children of one <mapelement>
    const char* warning;
    int width;           // of the object: 0 when the element is refused
    float zOffset;
};

// A position outside the side limit on either axis, or a negative one, refuses the element and
// leaves the object 0 cells wide. A non-finite or huge zofs keeps the element and limits the
// offset instead: NaN becomes 0, and anything beyond a million becomes ±1000000. 1e39 overflows a
// float, which is why it is logged as inf.
TEST_F(MapSettingTest, HostileMapElementsAreRefusedOrLimitedWithOneWarning)
{
    const ObjectRow rows[] = {
        {"x, y", "<x>32766</x><y>32766</y>", "invalid element position: (32766, 32766)", 0, 0.0f},
        {"x", "<x>64</x>", "invalid element position: (64, 0)", 0, 0.0f},
        {"y", "<y>-1</y>", "invalid element position: (0, -1)", 0, 0.0f},
        {"zofs", "<zofs>nan</zofs>", "invalid mapelement/zofs: nan", 1, 0.0f},
        {"zofs", "<zofs>1e39</zofs>", "invalid mapelement/zofs: inf", 1, 1000000.0f},
        {"zofs", "<zofs>-3e7</zofs>", "invalid mapelement/zofs: -3e+07", 1, -1000000.0f},
    };
    for (const ObjectRow& row : rows)
    {
        SCOPED_TRACE(row.element);
        LogCapture log;
        const std::string path = WriteFile(
            "object.xml", std::string("<mapobject><name>o</name><mapelement>") + row.element +
                              "<state><obstacletype>2</obstacletype></state></mapelement></mapobject>");
        const IntrusivePtr<MapObject> object = MakeIntrusive<MapObject>(path);
        EXPECT_EQ(object->GetWidth(), row.width) << row.field;
        EXPECT_EQ(log.Count(path + ": " + row.warning), 1u) << row.field;
        EXPECT_EQ(log.Count(path), 1u) << row.field;
        // A refused element leaves no element whose z offset could be checked.
        if (row.width > 0)
        {
            ASSERT_EQ(object->GetElements().size(), 1u);
            EXPECT_EQ(object->GetElements()[0]->GetZOffset(), row.zOffset) << row.field;
        }
        // An item of the object holds a grid of the object's footprint, never one of the refused cell.
        const MapItem item(CellPoint(0, 0), object);
        // The item still gets a cell grid when the element is refused; it is simply 0 cells wide.
        ASSERT_TRUE(item.GetCellGrid());
        EXPECT_EQ(item.GetCellGrid()->GetWidth(), row.width);
    }
}

// An element at (63, 63) gives a kMaxSide by kMaxSide object with no warning, while the row above
// refuses x = 64. So 63 is the largest offset accepted on each axis.
TEST_F(MapSettingTest, TheLargestFootprintIsKept)
{
    LogCapture log;
    const std::string path =
        WriteFile("object.xml", "<mapobject><name>o</name><mapelement><x>63</x><y>63</y><state/></mapelement>"
                                "</mapobject>");
    const MapObject object(path);
    EXPECT_EQ(object.GetWidth(), MapObject::kMaxSide);
    EXPECT_EQ(object.GetHeight(), MapObject::kMaxSide);
    EXPECT_EQ(log.Count(path), 0u);
}

} // namespace
