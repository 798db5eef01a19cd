/*
 * Loads the clan list and the two icon sizes from the clan prototype file into the ClanRepository
 * singleton, building a Clan from each "clan" element. FindClan then searches the loaded list by
 * id.
 */
#include "game/model/world/ClanRepository.h"

#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "engine/core/XMLElement.h"
#include "game/model/names/GameNames.h"
#include "game/model/prototypes/PrototypeFile.h"

void Clan::Read(const XMLElement& element)
{
    // Returning early leaves the id 0, so Load drops this clan as invalid.
    if (element.HasNoChildren())
    {
        *GetLog() << LogLevel::Warning << "Invalid or empty Clan item found" << LogEnd();
        return;
    }
    // Unknown tags are logged but do not abort reading the remaining children.
    ForEachChildText(&element, [this](const std::string& name, const std::string& text) {
        if (name == "id")
            m_id = PrototypeUShort(text);
        else if (name == "title")
            m_title = text;
        else if (name == "leader")
            m_leader = text;
        else if (name == "url")
            m_url = text;
        else
            *GetLog() << LogLevel::Warning << "Invalid Clan tag: " << name << LogEnd();
    });
}

ClanRepository::ClanRepository()
{
    Load(GameNames::kClanFile);
}

void ClanRepository::Load(const std::string& fileName)
{
    // Resetting first makes a reload start from the defaults instead of mixing with an earlier
    // file.
    m_smallIconSize = kDefaultSmallIconSize;
    m_bigIconSize = kDefaultBigIconSize;
    m_clans.clear();

    const IntrusivePtr<XMLElement> root =
        LoadPrototypeElement(fileName, "clanrepository", "Invalid clan repository setting: ");
    // On a missing or wrong file the repository stays empty with the default icon sizes.
    if (!root)
        return;
    for (const XMLElement::Child& child : root->GetChildren())
    {
        if (child.name == "smalliconsize")
            m_smallIconSize = StringToInt(child.element->GetText());
        else if (child.name == "bigiconsize")
            m_bigIconSize = StringToInt(child.element->GetText());
        else if (child.name == "clan")
        {
            IntrusivePtr<Clan> clan = MakeIntrusive<Clan>();
            clan->Read(*child.element);
            // Clans whose id is 0 or absent are dropped. Duplicate ids are all kept, and FindClan
            // returns the first.
            if (clan->IsValid())
                m_clans.push_back(clan);
            else
                *GetLog() << LogLevel::Warning << "Invalid ClanID found: ignored" << LogEnd();
        }
    }
    *GetLog() << LogLevel::Hint << "Clan repository loaded. Item count: " << static_cast<int32_t>(m_clans.size())
              << LogEnd();
}

IntrusivePtr<Clan> ClanRepository::FindClan(uint16_t id) const
{
    // Linear search in file order; returns null when no clan matches.
    for (const IntrusivePtr<Clan>& clan : m_clans)
        if (clan->GetId() == id)
            return clan;
    return nullptr;
}
