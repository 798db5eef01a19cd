#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Singleton.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class Perc;
class PlayerAbility;
class StuffPrototype;

/// Owns every item ("stuff"), perk and player-ability prototype of the client, loaded from the
/// files under "data/prototype" (relative to the working folder) when the loader screen asks or at
/// the first lookup, and answers lookups by id. Lists keep loading order; ids are not checked for
/// uniqueness and a lookup returns the first prototype with the id.
///
/// A list that was filled is never loaded again. A list whose folders gave nothing is scanned
/// again by the next lookup. While a list is loading, lookups (a trap's weapon, an implant's perk)
/// search what is loaded so far instead of starting the load again.
class PrototypeRepository : public Singleton<PrototypeRepository>
{
public:
    /// Loads each of the three lists that is not loaded yet: stuff, percs, abilities.
    void LoadAll();

    /// Reads every kind sub-folder of `folder` (upgrade, weapon, supply, armor, optic, trap,
    /// implantant, medkit, silencer, laserpointer) and appends the prototypes with a non-zero id;
    /// logs each rejected file and the count.
    void LoadStuff(const std::string& folder);
    /// Reads the perk files of `folder`; a perk with a negative id is rejected.
    void LoadPercs(const std::string& folder);
    /// Reads the ability files of `folder`; an ability with a negative id is rejected.
    void LoadAbilities(const std::string& folder);

    /// The first item prototype with `id`; null with "Stuff not found. id: " + id logged.
    [[nodiscard]] IntrusivePtr<StuffPrototype> FindStuff(uint16_t id);
    /// The ids of every item prototype of `kind`, in list order.
    [[nodiscard]] std::vector<uint16_t> GetStuffList(int kind);
    /// The first perk with `id`; null with "Perc not found: " + id logged the first time that id
    /// is missed.
    [[nodiscard]] IntrusivePtr<Perc> FindPerc(uint16_t id);
    /// The first ability with `id`; null with "PlayerAbility not found: " + id logged.
    [[nodiscard]] IntrusivePtr<PlayerAbility> FindAbility(uint16_t id);
    /// The ids of all perks.
    [[nodiscard]] std::set<uint16_t> GetAllPercIds();

private:
    friend Singleton<PrototypeRepository>;

    enum class ListState
    {
        NotLoaded,
        Loading,
        Loaded,
    };

    PrototypeRepository();
    ~PrototypeRepository();

    static ListState FinalState(bool empty);
    void EnsureStuff();
    void EnsurePercs();
    void EnsureAbilities();

    std::vector<IntrusivePtr<StuffPrototype>> m_stuff;
    std::vector<IntrusivePtr<Perc>> m_percs;
    std::vector<IntrusivePtr<PlayerAbility>> m_abilities;
    ListState m_stuffState = ListState::NotLoaded;
    ListState m_percState = ListState::NotLoaded;
    ListState m_abilityState = ListState::NotLoaded;
    std::set<uint16_t> m_reportedMissingPercs;
};
