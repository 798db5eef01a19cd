#include "game/model/map/MapSetting.h"

#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "game/model/map/MapPrototypeFile.h"
#include "game/model/map/MapPrototypeRepository.h"
#include "game/model/prototypes/PrototypeFile.h"

MapSetting::MapSetting(const std::string& fileName)
{
    const IntrusivePtr<XMLElement> setting = LoadMapPrototypeRoot(fileName, "mapsetting", "Invalid map setting: ");
    if (!setting)
        return;
    for (const XMLElement::Child& child : setting->GetChildren())
    {
        const std::string& text = child.element->GetText();
        if (child.name == "id")
            m_id = PrototypeUShort(text);
        else if (child.name == "stuffpreset")
            m_stuffPreset = text;
        else if (child.name == "width")
            m_width = StringToShort(text);
        else if (child.name == "height")
            m_height = StringToShort(text);
        else if (child.name == "background")
            m_background = MakeIntrusive<LevelBackground>(*child.element);
        else if (child.name == "compound")
        {
            MapSettingCompound entry;
            for (const XMLElement::Child& field : child.element->GetChildren())
            {
                const std::string& value = field.element->GetText();
                if (field.name == "name")
                    entry.compound = MapPrototypeRepository::Instance().FindCompound(value);
                else if (field.name == "chance")
                    entry.chance = StringToInt(value);
                else if (field.name == "maxcount")
                    entry.maxCount = StringToInt(value);
            }
            if (entry.compound && entry.chance > 0)
                m_compounds.push_back(entry);
        }
    }
}
