/*
 * Loads map object, compound and setting prototypes from sub-folders of the prototype folder on
 * first need, and finds them by name or id. A list is loaded only while it is empty, so a folder
 * that yields nothing is scanned again on every later lookup. Objects and compounds are kept only
 * with a name, settings only with a non-zero id; rejected files are logged as corrupt.
 */
#include "game/model/map/MapPrototypeRepository.h"

#include "engine/core/Directory.h"
#include "engine/core/Log.h"
#include "game/model/names/GameNames.h"

namespace {

/// Reads every ".xml" file of the folder (sub-folders included) with `make`, keeps those that `valid`
/// accepts and logs the others as corrupt, then the count kept.
template <class T, class Make, class Valid>
void LoadFolder(const std::string& folder, std::vector<IntrusivePtr<T>>& list, Make make, Valid valid,
                const char* corruptText, const char* loadedText)
{
    std::vector<std::string> files;
    // The last argument makes the listing include sub-folders.
    ListFilesWithExtension(folder, ".xml", files, true);
    int loaded = 0;
    for (const std::string& file : files)
    {
        // Every file yields a prototype object, since the constructors log and leave an empty
        // object instead of failing.
        IntrusivePtr<T> prototype = make(file);
        if (!valid(*prototype))
        {
            *GetLog() << LogLevel::Warning << corruptText << file << LogEnd();
            continue;
        }
        list.push_back(prototype);
        // The logged count covers only the prototypes kept, not the files read.
        ++loaded;
    }
    *GetLog() << LogLevel::Hint << loadedText << loaded << LogEnd();
}

} // namespace

MapPrototypeRepository::MapPrototypeRepository() : m_folder(GameNames::kPrototypeFolder) {}

void MapPrototypeRepository::LoadAll()
{
    // Lists already filled, for instance by an earlier lookup, are not loaded again, so LoadAll
    // never duplicates entries.
    if (m_objects.empty())
        LoadObjects();
    if (m_compounds.empty())
        LoadCompounds();
    if (m_settings.empty())
        LoadSettings();
}

void MapPrototypeRepository::LoadObjects()
{
    LoadFolder<MapObject>(
        m_folder + "/mapobject", m_objects, [](const std::string& file) { return MakeIntrusive<MapObject>(file); },
        [](const MapObject& object) { return !object.GetName().empty(); }, "Map object prototype corrupt: ",
        "Map object prototypes loaded: ");
}

void MapPrototypeRepository::LoadCompounds()
{
    LoadFolder<MapCompound>(
        m_folder + "/mapcompound", m_compounds,
        [](const std::string& file) { return MakeIntrusive<MapCompound>(file); },
        [](const MapCompound& compound) { return !compound.GetName().empty(); }, "Map compound prototype corrupt: ",
        "Map compound prototypes loaded: ");
}

void MapPrototypeRepository::LoadSettings()
{
    LoadFolder<MapSetting>(
        m_folder + "/mapsetting", m_settings, [](const std::string& file) { return MakeIntrusive<MapSetting>(file); },
        [](const MapSetting& setting) { return setting.GetId() != 0; }, "Map settings corrupt: ",
        "Map settings loaded: ");
}

IntrusivePtr<MapObject> MapPrototypeRepository::FindObject(const std::string& name)
{
    if (m_objects.empty())
        LoadObjects();
    // The scan is linear and the first prototype with the name wins when files repeat it.
    for (const IntrusivePtr<MapObject>& object : m_objects)
        if (object->GetName() == name)
            return object;
    *GetLog() << LogLevel::Warning << "Object prototype not found: " << name << LogEnd();
    return nullptr;
}

IntrusivePtr<MapCompound> MapPrototypeRepository::FindCompound(const std::string& name)
{
    if (m_compounds.empty())
        LoadCompounds();
    for (const IntrusivePtr<MapCompound>& compound : m_compounds)
        if (compound->GetName() == name)
            return compound;
    *GetLog() << LogLevel::Warning << "Compound prototype not found: " << name << LogEnd();
    return nullptr;
}

IntrusivePtr<MapSetting> MapPrototypeRepository::FindSetting(uint16_t id)
{
    if (m_settings.empty())
        LoadSettings();
    // Ids are compared as loaded, and a repeated id resolves to the first setting read.
    for (const IntrusivePtr<MapSetting>& setting : m_settings)
        if (setting->GetId() == id)
            return setting;
    *GetLog() << LogLevel::Warning << "Setting not found: " << static_cast<uint32_t>(id) << LogEnd();
    return nullptr;
}
