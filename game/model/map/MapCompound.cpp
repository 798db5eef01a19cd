/*
 * Builds a map compound from the children of a "mapcompound" XML root, filling its name, ground
 * lists, avoid distance, avoided objects, chain settings, groups and replacement ground.
 * Unrecognised elements are skipped. ReadChain and ReadGroup handle the nested elements, and they
 * resolve object names through the prototype repository, so that repository must already hold the
 * objects when the file is read. The three predicates answer the ground and object tests that
 * placement applies to candidate cells.
 */
#include "game/model/map/MapCompound.h"

#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "game/model/map/MapPrototypeFile.h"
#include "game/model/map/MapPrototypeRepository.h"
#include "game/model/names/GameNames.h"

#include <algorithm>

MapCompound::MapCompound(const std::string& fileName)
{
    const IntrusivePtr<XMLElement> compound = LoadMapPrototypeRoot(fileName, "mapcompound", "Invalid map compound: ");
    // A root that fails to load leaves every field at its default, which is a compound with no
    // chain and no groups.
    if (!compound)
        return;
    for (const XMLElement::Child& child : compound->GetChildren())
    {
        const std::string& text = child.element->GetText();
        if (child.name == "name")
            m_name = text;
        else if (child.name == "needground" || child.name == "avoidground")
        {
            // An unknown ground name gives a negative kind and is dropped without a log entry.
            const int kind = GameNames::Find(GameNames::kGroundKinds, text);
            if (kind >= 0)
                (child.name == "needground" ? m_needGround : m_avoidGround).push_back(kind);
        }
        else if (child.name == "avoiddistance")
            m_avoidDistance = StringToFloat(text);
        else if (child.name == "avoidmapobject")
        {
            if (IntrusivePtr<MapObject> object = MapPrototypeRepository::Instance().FindObject(text))
                m_avoidObjects.push_back(object);
            else
                *GetLog() << LogLevel::Warning << "Unknown MapObject: " << text << LogEnd();
        }
        else if (child.name == "chain")
            ReadChain(*child.element);
        else if (child.name == "group")
            ReadGroup(*child.element);
        else if (child.name == "replaceground")
            m_replaceGround = GameNames::Find(GameNames::kGroundKinds, text);
    }
}

void MapCompound::ReadChain(const XMLElement& chain)
{
    for (const XMLElement::Child& child : chain.GetChildren())
    {
        const std::string& text = child.element->GetText();
        // A nonzero maxsegmentcount is what makes the compound a chain (see IsChain and Place).
        if (child.name == "maxsegmentcount")
            m_maxSegmentCount = StringToInt(text);
        else if (child.name == "enabledisruptions")
            m_enableDisruptions = StringToBool(text);
        else
        {
            // Here the element's name, not its text, picks the wall slot. An empty text leaves the
            // slot as it was. An object name the repository cannot resolve is stored as an empty
            // pointer with no log entry.
            const int kind = GameNames::Find(GameNames::kWallSegments, child.name);
            if (kind >= 0 && !text.empty())
                m_wallKinds[static_cast<size_t>(kind)] = MapPrototypeRepository::Instance().FindObject(text);
        }
    }
}

void MapCompound::ReadGroup(const XMLElement& element)
{
    MapCompoundGroup group;
    for (const XMLElement::Child& child : element.GetChildren())
    {
        const std::string& text = child.element->GetText();
        if (child.name == "mapobject")
        {
            if (IntrusivePtr<MapObject> object = MapPrototypeRepository::Instance().FindObject(text))
                group.objects.push_back(object);
            else
                *GetLog() << LogLevel::Error << "MapCompound " << m_name << ": invalid object: " << text << LogEnd();
        }
        else if (child.name == "x")
            group.offset.x = StringToShort(text);
        else if (child.name == "y")
            group.offset.y = StringToShort(text);
        else if (child.name == "chance")
            group.chance = StringToFloat(text);
    }
    // A group with no resolved object or with a chance of 0 or less is dropped. Every stored group
    // therefore has at least one object, which PlaceGroups relies on when it takes a draw modulo
    // the object count.
    if (!group.objects.empty() && group.chance > 0.0f)
        m_groups.push_back(group);
}

bool MapCompound::NeedsGround(int kind) const
{
    // An empty needground list accepts every ground kind.
    return m_needGround.empty() || std::find(m_needGround.begin(), m_needGround.end(), kind) != m_needGround.end();
}

bool MapCompound::AvoidsGround(int kind) const
{
    return std::find(m_avoidGround.begin(), m_avoidGround.end(), kind) != m_avoidGround.end();
}

bool MapCompound::AvoidsObject(const MapObject* object) const
{
    // This compares pointers, so a different prototype with the same contents does not match.
    for (const IntrusivePtr<MapObject>& avoided : m_avoidObjects)
        if (avoided.Get() == object)
            return true;
    return false;
}
