#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Singleton.h"
#include "game/model/map/MapCompound.h"
#include "game/model/map/MapObject.h"
#include "game/model/map/MapSetting.h"

#include <cstdint>
#include <string>
#include <vector>

/// Loads and looks up the map objects, compounds and settings of the prototype folder. Each list is
/// loaded once, when it is first needed while empty (a folder without valid files is listed again by
/// every later lookup). Prototypes live until the repository is destroyed.
class MapPrototypeRepository : public Singleton<MapPrototypeRepository>
{
public:
    /// Loads the map objects ("<folder>/mapobject"), then the compounds ("<folder>/mapcompound"),
    /// then the settings ("<folder>/mapsetting"), each only while its list is empty. The order
    /// matters: compounds name objects and settings name compounds.
    void LoadAll();

    /// The first map object with exactly this name; null with "Object prototype not found: " logged.
    [[nodiscard]] IntrusivePtr<MapObject> FindObject(const std::string& name);
    /// The first compound with exactly this name; null with "Compound prototype not found: " logged.
    [[nodiscard]] IntrusivePtr<MapCompound> FindCompound(const std::string& name);
    /// The first setting with this id; null with "Setting not found: " logged.
    [[nodiscard]] IntrusivePtr<MapSetting> FindSetting(uint16_t id);

    [[nodiscard]] const std::vector<IntrusivePtr<MapObject>>& GetObjects() const { return m_objects; }
    [[nodiscard]] const std::vector<IntrusivePtr<MapCompound>>& GetCompounds() const { return m_compounds; }
    [[nodiscard]] const std::vector<IntrusivePtr<MapSetting>>& GetSettings() const { return m_settings; }

    /// The prototype folder, "data/prototype" unless set (tools read another data set).
    [[nodiscard]] const std::string& GetFolder() const { return m_folder; }
    void SetFolder(const std::string& folder) { m_folder = folder; }

private:
    friend Singleton<MapPrototypeRepository>;
    MapPrototypeRepository();
    ~MapPrototypeRepository() = default;

    void LoadObjects();
    void LoadCompounds();
    void LoadSettings();

    std::string m_folder;
    std::vector<IntrusivePtr<MapObject>> m_objects;
    std::vector<IntrusivePtr<MapCompound>> m_compounds;
    std::vector<IntrusivePtr<MapSetting>> m_settings;
};
