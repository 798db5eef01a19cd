/*
 * Keeps the lazily loaded lists of item, perk and ability prototypes and finds entries by id. Each
 * list has a state: the Ensure methods start a load only from NotLoaded, a load marks its list
 * Loading while files are read, and it ends Loaded, or NotLoaded again when nothing was accepted.
 * Lookups call Ensure first and search linearly, so a lookup made while its own list is loading
 * searches the part read so far; that is why the item folders load in a fixed order.
 */
#include "game/model/prototypes/PrototypeRepository.h"

#include "engine/core/Directory.h"
#include "engine/core/Log.h"
#include "game/model/names/GameNames.h"
#include "game/model/prototypes/ArmorPrototype.h"
#include "game/model/prototypes/ImplantantPrototype.h"
#include "game/model/prototypes/LaserPointerPrototype.h"
#include "game/model/prototypes/MedkitPrototype.h"
#include "game/model/prototypes/OpticPrototype.h"
#include "game/model/prototypes/Perc.h"
#include "game/model/prototypes/PlayerAbility.h"
#include "game/model/prototypes/SilencerPrototype.h"
#include "game/model/prototypes/StuffUpgrade.h"
#include "game/model/prototypes/SupplyPrototype.h"
#include "game/model/prototypes/TrapPrototype.h"
#include "game/model/prototypes/WeaponPrototype.h"

namespace {

// One instance per item class gives the table a plain function pointer that builds that class from
// a file name.
template <class T>
IntrusivePtr<StuffPrototype> Build(const std::string& fileName)
{
    return MakeIntrusive<T>(fileName);
}

// One item folder: its path below the stuff folder, the builder of its class and the warning
// logged for a rejected file.
struct StuffFolder
{
    const char* folder;
    IntrusivePtr<StuffPrototype> (*build)(const std::string&);
    const char* warning;
};

// Loading order: upgrades before weapons, weapons before the traps that name them.
constexpr StuffFolder kStuffFolders[] = {
    {"/upgrade", &Build<StuffUpgrade>, "StuffUpgrade prototype corrupt: "},
    {"/weapon", &Build<WeaponPrototype>, "Weapon prototype corrupt: "},
    {"/supply", &Build<SupplyPrototype>, "Supply prototype corrupt: "},
    {"/armor", &Build<ArmorPrototype>, "Armor prototype corrupt: "},
    {"/optic", &Build<OpticPrototype>, "Optic prototype corrupt: "},
    {"/trap", &Build<TrapPrototype>, "Trap prototype corrupt: "},
    {"/implantant", &Build<ImplantantPrototype>, "Implantant prototype corrupt: "},
    {"/medkit", &Build<MedkitPrototype>, "Medkit prototype corrupt: "},
    {"/silencer", &Build<SilencerPrototype>, "Silencer prototype corrupt: "},
    {"/laserpointer", &Build<LaserPointerPrototype>, "Laser pointer prototype corrupt: "},
};

std::string BaseFolder()
{
    return GameNames::kPrototypeFolder;
}

// Collects the .xml files of one folder; the listing function fills the vector in place.
std::vector<std::string> ListXmlFiles(const std::string& folder)
{
    std::vector<std::string> files;
    ListFilesWithExtension(folder, ".xml", files, false);
    return files;
}

} // namespace

PrototypeRepository::PrototypeRepository() = default;

PrototypeRepository::ListState PrototypeRepository::FinalState(bool empty)
{
    // A list that got nothing stays to be loaded: the next lookup scans its folders again.
    return empty ? ListState::NotLoaded : ListState::Loaded;
}

PrototypeRepository::~PrototypeRepository() = default;

// Loads any list still not loaded; lists already loaded or loading are left alone.
void PrototypeRepository::LoadAll()
{
    EnsureStuff();
    EnsurePercs();
    EnsureAbilities();
}

void PrototypeRepository::LoadStuff(const std::string& folder)
{
    // Marked before any file is read, so lookups made by the prototypes being built do not start
    // this load again.
    m_stuffState = ListState::Loading;
    int count = 0;
    for (const StuffFolder& kind : kStuffFolders)
    {
        for (const std::string& file : ListXmlFiles(folder + kind.folder))
        {
            IntrusivePtr<StuffPrototype> prototype = kind.build(file);
            // A prototype with id 0 is rejected and logged; files read before it stay in the list.
            if (prototype->GetId() != 0)
            {
                m_stuff.push_back(prototype);
                ++count;
            }
            else
                *GetLog() << LogLevel::Warning << kind.warning << file << LogEnd();
        }
    }
    *GetLog() << LogLevel::Hint << "Stuff prototypes loaded: " << count << LogEnd();
    // The list is only appended to here, so a reload after an empty result starts from an empty
    // list.
    m_stuffState = FinalState(m_stuff.empty());
}

void PrototypeRepository::LoadPercs(const std::string& folder)
{
    m_percState = ListState::Loading;
    int count = 0;
    for (const std::string& file : ListXmlFiles(folder))
    {
        IntrusivePtr<Perc> perc = MakeIntrusive<Perc>(file);
        // Perks are kept unless their id is negative, which the -1 default gives for a file
        // without a readable element or id.
        if (perc->GetId() >= 0)
        {
            m_percs.push_back(perc);
            ++count;
        }
        else
            *GetLog() << LogLevel::Warning << "Perc prototype corrupt: " << file << LogEnd();
    }
    *GetLog() << LogLevel::Hint << "Perc loaded: " << count << LogEnd();
    m_percState = FinalState(m_percs.empty());
}

void PrototypeRepository::LoadAbilities(const std::string& folder)
{
    m_abilityState = ListState::Loading;
    int count = 0;
    for (const std::string& file : ListXmlFiles(folder))
    {
        IntrusivePtr<PlayerAbility> ability = MakeIntrusive<PlayerAbility>(file);
        if (ability->GetId() >= 0)
        {
            m_abilities.push_back(ability);
            ++count;
        }
        else
            *GetLog() << LogLevel::Warning << "PlayerAbility prototype corrupt: " << file << LogEnd();
    }
    *GetLog() << LogLevel::Hint << "Player Ability loaded: " << count << LogEnd();
    m_abilityState = FinalState(m_abilities.empty());
}

void PrototypeRepository::EnsureStuff()
{
    // Does nothing while the list is Loading or Loaded.
    if (m_stuffState == ListState::NotLoaded)
        LoadStuff(BaseFolder() + "/stuff");
}

void PrototypeRepository::EnsurePercs()
{
    if (m_percState == ListState::NotLoaded)
        LoadPercs(BaseFolder() + "/perc");
}

void PrototypeRepository::EnsureAbilities()
{
    if (m_abilityState == ListState::NotLoaded)
        LoadAbilities(BaseFolder() + "/playerability");
}

// The first prototype with the id wins when ids repeat; each miss is logged, unlike FindPerc.
IntrusivePtr<StuffPrototype> PrototypeRepository::FindStuff(uint16_t id)
{
    EnsureStuff();
    for (const IntrusivePtr<StuffPrototype>& prototype : m_stuff)
        if (prototype->GetId() == id)
            return prototype;
    *GetLog() << LogLevel::Warning << "Stuff not found. id: " << id << LogEnd();
    return nullptr;
}

// Ids come in loading order: by the folder table, then in the order each folder listing gave.
std::vector<uint16_t> PrototypeRepository::GetStuffList(int kind)
{
    EnsureStuff();
    std::vector<uint16_t> ids;
    for (const IntrusivePtr<StuffPrototype>& prototype : m_stuff)
        if (prototype->GetKind() == kind)
            ids.push_back(prototype->GetId());
    return ids;
}

IntrusivePtr<Perc> PrototypeRepository::FindPerc(uint16_t id)
{
    EnsurePercs();
    // The id is compared as int16: 40000 becomes -25536, which no kept perk has, since negative
    // ids are rejected on load.
    for (const IntrusivePtr<Perc>& perc : m_percs)
        if (perc->GetId() == static_cast<int16_t>(id))
            return perc;
    // Unit records name their perks on every stats computation: a perk the data set lacks is
    // reported once, not on each of those lookups.
    if (m_reportedMissingPercs.insert(id).second)
        *GetLog() << LogLevel::Warning << "Perc not found: " << id << LogEnd();
    return nullptr;
}

IntrusivePtr<PlayerAbility> PrototypeRepository::FindAbility(uint16_t id)
{
    EnsureAbilities();
    for (const IntrusivePtr<PlayerAbility>& ability : m_abilities)
        if (ability->GetId() == id)
            return ability;
    *GetLog() << LogLevel::Warning << "PlayerAbility not found: " << id << LogEnd();
    return nullptr;
}

std::set<uint16_t> PrototypeRepository::GetAllPercIds()
{
    EnsurePercs();
    std::set<uint16_t> ids;
    for (const IntrusivePtr<Perc>& perc : m_percs)
        ids.insert(static_cast<uint16_t>(perc->GetId()));
    return ids;
}
