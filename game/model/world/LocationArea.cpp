/*
 * Reads a world-map area from XML: its id, level requirement, map button layout and weighted map
 * settings. LocationArea reads its ScreenZone and each LocationSetting from the matching child
 * elements, keeping only settings that pass validation and summing their chances. IsAvailable and
 * the two counters serve the world information screens after loading.
 */
#include "game/model/world/LocationArea.h"

#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "engine/core/XMLElement.h"
#include "engine/presentation/nodes/NodeElementReaders.h"
#include "game/model/prototypes/PrototypeFile.h"

namespace {

// Chances below this count as zero, both for one setting and for an area's total.
constexpr float kMinimumChance = 0.001f;

Vector2 ReadPair(const XMLElement& element)
{
    // Only x and y are kept; a z child, if present, is dropped.
    const Vector3 value = ReadVectorElement(element, Vector3());
    return {value.x, value.y};
}

} // namespace

void ScreenZone::Read(const XMLElement& element)
{
    if (element.HasNoChildren())
    {
        *GetLog() << LogLevel::Warning << "Invalid or empty ScreenZone found" << LogEnd();
        return;
    }
    // Unknown children are ignored silently, unlike in Clan::Read.
    for (const XMLElement::Child& child : element.GetChildren())
    {
        const XMLElement& value = *child.element;
        if (child.name == "buttonbounds")
            buttonBounds = ReadPair(value);
        else if (child.name == "buttonoffset")
            buttonOffset = ReadPair(value);
        else if (child.name == "position")
            position = ReadPair(value);
        else if (child.name == "textureoffset")
            textureOffset = ReadPair(value);
        else if (child.name == "hintreference")
            hintReference = value.GetText();
        else if (child.name == "child_texture_bg")
            backgroundTexture = value.GetText();
        else if (child.name == "child_texture_zone")
            zoneTexture = value.GetText();
    }
}

bool LocationSetting::Read(const XMLElement& element)
{
    if (element.HasNoChildren())
    {
        *GetLog() << LogLevel::Warning << "Invalid or empty LocationSetting found" << LogEnd();
        return false;
    }
    ForEachChildText(&element, [this](const std::string& name, const std::string& text) {
        if (name == "chance")
            chance = StringToFloat(text);
        else if (name == "settingid")
            settingId = PrototypeUShort(text);
    });
    // A missing "chance" keeps the default 1.0. Example: chance 0.0005 or a setting id of 0
    // rejects the setting.
    if (chance < kMinimumChance || settingId == 0)
    {
        *GetLog() << LogLevel::Error << "Invalid SettingData found" << LogEnd();
        return false;
    }
    return true;
}

void LocationArea::Read(const XMLElement& element)
{
    if (element.HasNoChildren())
    {
        *GetLog() << LogLevel::Warning << "Invalid or empty LocationArea found" << LogEnd();
        return;
    }
    // Only accepted settings add to the total, so rejected ones cannot hide a zero total.
    float totalChance = 0.0f;
    for (const XMLElement::Child& child : element.GetChildren())
    {
        if (child.name == "id")
            m_id = PrototypeUShort(child.element->GetText());
        else if (child.name == "requiredlevel")
            m_requiredLevel = StringToShort(child.element->GetText());
        else if (child.name == "screenzone")
            m_screenZone.Read(*child.element);
        else if (child.name == "setting")
        {
            LocationSetting setting;
            if (setting.Read(*child.element))
            {
                m_settings.push_back(setting);
                totalChance += setting.chance;
            }
        }
    }
    // The area stays as read even when this error is logged.
    if (totalChance < kMinimumChance)
        *GetLog() << LogLevel::Error << "LocationArea totalchance too less!" << LogEnd();
}

bool LocationArea::IsAvailable(int level) const
{
    // The level is truncated to 16 bits first. Example: 70000 compares as 4464.
    return !m_settings.empty() && static_cast<int16_t>(level) >= m_requiredLevel;
}

void LocationArea::ResetCounters()
{
    // Only the counters are cleared; loaded settings are untouched.
    m_playerCount = 0;
    m_secondCounter = 0;
}
