/*
 * Shared harness of the fuzz programs. InitDataFileFuzz runs once: it sets a log, creates and
 * releases the drawing layer, makes a working folder, registers the folders and loads the map
 * prototypes. RunDataFileFuzzInput then writes each input as a file and hands it to one reader. It
 * drives what was read through its lookups, texts and map building, and destroys the prototype,
 * skill and language singletons afterwards so the next input starts from scratch. WorkFolder
 * carries the folder path from the first call to every later one.
 */
#include "tests/game/model/fuzz/DataFileFuzzEntry.h"

#include "engine/core/Log.h"
#include "engine/core/Matrix.h"
#include "engine/core/Rng.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/model/items/Stuff.h"
#include "game/model/items/StuffHintText.h"
#include "game/model/map/LevelGenerator.h"
#include "game/model/map/Map.h"
#include "game/model/map/MapItem.h"
#include "game/model/map/MapObject.h"
#include "game/model/map/MapPrototypeRepository.h"
#include "game/model/map/MapSetting.h"
#include "game/model/prototypes/Perc.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/units/PercTexts.h"
#include "game/model/units/SkillPreset.h"
#include "game/model/units/UnitStats.h"
#include "platform/hge/hge.h"
#include "platform/os/AbsoluteFolders.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace testsupport {

namespace {

// Kind folders in kind order: armour is kind 0, weapon 1 and supply 4, matching the kinds the
// container tests use. RunStuff picks one folder per input and later walks kinds 0 to 9.
constexpr std::array<const char*, 10> kStuffFolders = {"armor",  "weapon",     "medkit",  "trap",     "supply",
                                                       "optic",  "implantant", "upgrade", "silencer", "laserpointer"};

// Creates any missing folders first, and truncates, so a short input fully replaces a longer one
// written before it.
void WriteInput(const std::string& path, const uint8_t* data, size_t size)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

/// No unit, a master of every skill and a unit with the lowest skills and negative stats.
std::vector<UnitStats> UnitsToTry()
{
    // 32767 and -32768 are the ends of the 16-bit range, so every skill formula meets its largest
    // and smallest input.
    UnitStats master;
    master.skills.fill(32767);
    UnitStats clumsy;
    clumsy.skills.fill(-32768);
    clumsy.stats.fill(-1.0f);
    return {UnitStats{}, master, clumsy};
}

void RunMapSetting(const std::string& path, const uint8_t* data, size_t size)
{
    const MapSetting setting(path);
    Rng rng;
    // The first byte seeds the generator, so the same input always builds the same map. An empty
    // input uses seed 1.
    rng.SetSeed(size > 0 ? data[0] : 1);
    std::vector<IntrusivePtr<MapDynamicObject>> dynamicObjects;
    const IntrusivePtr<Map> map = GenerateMap(setting, rng, dynamicObjects, nullptr);
    (void)map->GetObstacleGrid(1);
}

void RunMapObject(const std::string& path)
{
    const IntrusivePtr<MapObject> object = MakeIntrusive<MapObject>(path);
    // A 16 by 16 map, with the item placed at cell (2, 3) and the lookup aimed at (3, 4) next to
    // it.
    Map map(16, 16);
    const IntrusivePtr<MapItem> item = MakeIntrusive<MapItem>(CellPoint(2, 3), object);
    map.PlaceItem(item, 0);
    for (int state = 0; state < 4; ++state)
    {
        (void)item->SetState(state, 150);
        // Marking the map dirty after each state change makes the following GetObstacleGrid call
        // rebuild the grid with the new state.
        map.MarkDirty();
        (void)map.GetObstacleGrid(1);
        (void)map.FindItemAt(CellPoint(3, 4), object->GetType(), true);
        (void)item->GetHintText();
    }
    // Clears the nodes the state changes created before the item, object and map go out of scope.
    item->ClearNodes();
}

void RunStuff(const std::string& folder, const uint8_t* data, size_t size)
{
    // An empty input has no kind byte and is skipped.
    if (size < 1)
        return;
    // Byte 0 picks the folder modulo 10; for example 14 % 10 = 4 gives supply. The rest of the
    // input becomes f.xml, under the working folder's data/prototype/stuff.
    const std::string path = folder + "/data/prototype/stuff/" + kStuffFolders[data[0] % kStuffFolders.size()] + "/f.xml";
    WriteInput(path, data + 1, size - 1);
    PrototypeRepository& repository = PrototypeRepository::Instance();
    // Reads every item file, so the input is checked alongside the item files already in place.
    repository.LoadAll();
    const std::vector<UnitStats> units = UnitsToTry();
    for (int kind = 0; kind < static_cast<int>(kStuffFolders.size()); ++kind)
        for (uint16_t id : repository.GetStuffList(kind))
        {
            IntrusivePtr<Stuff> item = MakeIntrusive<Stuff>();
            item->SetPrototype(id);
            for (const UnitStats& stats : units)
            {
                (void)GetStuffHintText(item, &stats, 30, nullptr, true);
                (void)item->GetWeaponHintText(&stats, nullptr);
                int16_t min = 0;
                int16_t max = 0;
                // Distances from zero to 1e9 reach both the close range and far-out values in the
                // hit and damage formulas.
                for (float distance : {0.0f, 1.5f, 7.0f, 1e9f})
                {
                    (void)item->GetHitChance(distance, &stats);
                    (void)item->GetDamageRange(distance, 1.0f, &min, &max, &stats);
                }
                (void)item->GetTrapDetectLevel(&stats);
                (void)item->GetMedkitHealing(&stats);
            }
        }
    // Removing the file keeps this input from being read again by the next input's LoadAll.
    std::filesystem::remove(path);
}

void RunPerc(const std::string& path)
{
    const IntrusivePtr<Perc> perc = MakeIntrusive<Perc>(path);
    UnitStats bonus;
    // The bonus and requirement blocks are copied into two UnitStats so that the modifier text can
    // be built for each. The second argument differs between the two.
    bonus.stats = perc->GetStatBonuses();
    bonus.skills = perc->GetSkillBonuses();
    UnitStats required;
    required.stats = perc->GetRequiredStats();
    required.skills = perc->GetRequiredSkills();
    (void)GetStatModifierText(bonus, true);
    (void)GetStatModifierText(required, false);
}

void RunSkill(const std::string& path)
{
    SkillPreset& preset = SkillPreset::Instance();
    preset.Load(path);
    const std::vector<UnitStats> units = UnitsToTry();
    for (int skill = 0; skill < SkillPreset::kSkillCount; ++skill)
    {
        // The int extremes; the minimum is written as -2147483647 - 1 because 2147483648 does not
        // fit in an int literal.
        for (int level : {-2147483647 - 1, 0, 30, 2147483647})
            (void)preset.GetMaxSkillValue(skill, level);
        for (const UnitStats& stats : units)
        {
            for (int action = 0; action < SkillPreset::kActionCount; ++action)
                (void)preset.GetActionBonus(action, skill, &stats);
            (void)GetSkillHintText(skill, &stats, false);
        }
    }
}

std::string& WorkFolder()
{
    // A function-local static holds the folder made by InitDataFileFuzz for every later
    // RunDataFileFuzzInput call.
    static std::string folder;
    return folder;
}

} // namespace

bool DataFileReaderNamed(const std::string& name, DataFileReader& reader)
{
    // A linear search over five names. On a miss, reader is left unchanged and the function
    // returns false.
    const std::pair<const char*, DataFileReader> names[] = {
        {"mapsetting", DataFileReader::MapSetting}, {"mapobject", DataFileReader::MapObject},
        {"stuff", DataFileReader::Stuff},           {"perc", DataFileReader::Perc},
        {"skill", DataFileReader::Skill},
    };
    for (const auto& [text, value] : names)
        if (name == text)
        {
            reader = value;
            return true;
        }
    return false;
}

void InitDataFileFuzz(const std::string& dataFolder)
{
    Log::Instance() = MakeIntrusive<Log>();
    // The drawing layer's state must outlive the nodes the readers create: made first, it goes last.
    if (HGE* hge = hgeCreate(HGE_VERSION))
        hge->Release();
    std::string pattern = (std::filesystem::temp_directory_path() / "datafilefuzz-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer of pattern. It returns
    // null on failure, in which case the system temporary folder itself is used.
    const char* folder = mkdtemp(pattern.data());
    WorkFolder() = folder ? folder : std::filesystem::temp_directory_path().string();
    platform::AddAbsoluteFolder(WorkFolder());
    platform::AddAbsoluteFolder(dataFolder);
    // Making the working folder current lets relative paths such as data/prototype resolve inside
    // it.
    std::filesystem::current_path(WorkFolder());
    MapPrototypeRepository::Instance().SetFolder(dataFolder + "/prototype");
    // Map prototypes are loaded once here and are not destroyed after each input, so every setting
    // file can name them.
    MapPrototypeRepository::Instance().LoadAll();
}

int RunDataFileFuzzInput(DataFileReader reader, const uint8_t* data, size_t size)
{
    const std::string path = WorkFolder() + "/input.xml";
    // Item inputs go to a kind folder chosen by byte 0, so only the other readers get the raw
    // bytes in input.xml, overwritten each time.
    if (reader != DataFileReader::Stuff)
        WriteInput(path, data, size);
    switch (reader)
    {
    case DataFileReader::MapSetting: RunMapSetting(path, data, size); break;
    case DataFileReader::MapObject: RunMapObject(path); break;
    case DataFileReader::Stuff: RunStuff(WorkFolder(), data, size); break;
    case DataFileReader::Perc: RunPerc(path); break;
    case DataFileReader::Skill: RunSkill(path); break;
    }
    // These singletons are rebuilt on their next use, so no input sees another input's data.
    PrototypeRepository::DestroyInstance();
    SkillPreset::DestroyInstance();
    LanguageManager::DestroyInstance();
    // libFuzzer expects 0 from each input.
    return 0;
}

} // namespace testsupport
