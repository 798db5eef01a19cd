/*
 * Builds a map setting from one prototype file: each child of the root sets one field, a later
 * duplicate overwriting an earlier scalar, while every usable "compound" child appends an entry in
 * file order. Compound names are resolved through the repository while reading, so the compounds
 * must already be loaded.
 */
#include "game/model/map/MapSetting.h"

#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "game/model/map/MapPrototypeFile.h"
#include "game/model/map/MapPrototypeRepository.h"
#include "game/model/prototypes/PrototypeFile.h"

MapSetting::MapSetting(const std::string& fileName)
{
    const IntrusivePtr<XMLElement> setting = LoadMapPrototypeRoot(fileName, "mapsetting", "Invalid map setting: ");
    // An unreadable file leaves every default: id 0, a 50 x 50 size, no background and no
    // compounds.
    if (!setting)
        return;
    for (const XMLElement::Child& child : setting->GetChildren())
    {
        const std::string& text = child.element->GetText();
        if (child.name == "id")
            m_id = PrototypeUShort(text);
        else if (child.name == "stuffpreset")
            m_stuffPreset = text;
        else if (child.name == "width" || child.name == "height")
        {
            // Every grid of the generator and the battle is width x height.
            const int16_t side = static_cast<int16_t>(
                LimitFileValue(fileName, child.name, StringToShort(text), kMinSide, kMaxSide));
            (child.name == "width" ? m_width : m_height) = side;
        }
        else if (child.name == "background")
            m_background = MakeIntrusive<LevelBackground>(*child.element, fileName);
        else if (child.name == "compound")
        {
            // Starts at chance 1 and maxCount 1, so a compound child that omits a field keeps that
            // default.
            MapSettingCompound entry;
            for (const XMLElement::Child& field : child.element->GetChildren())
            {
                const std::string& value = field.element->GetText();
                if (field.name == "name")
                    entry.compound = MapPrototypeRepository::Instance().FindCompound(value);
                else if (field.name == "chance")
                    entry.chance = StringToInt(value);
                else if (field.name == "maxcount")
                    // Each try copies the obstacle grid and may scan the ground grid a hundred times.
                    entry.maxCount = LimitFileValue(fileName, "compound/maxcount", StringToInt(value), 0, kMaxTries);
            }
            // An unknown compound name (null from FindCompound) or a chance of 0 or less drops the
            // entry; only the failed lookup is logged.
            if (entry.compound && entry.chance > 0)
                m_compounds.push_back(entry);
        }
    }
}
