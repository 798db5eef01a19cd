#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "engine/core/Singleton.h"

#include <cstdint>
#include <string>
#include <vector>

class XMLElement;

/// One clan as the clan file describes it. Id 0 marks an entry that was not read completely.
class Clan : public RefCountedObject
{
public:
    Clan() = default;
    ~Clan() override = default;

    /// Fills the clan from a "clan" element: "id", "title", "leader", "url"; other children are
    /// logged and skipped. An element without children leaves the clan invalid.
    void Read(const XMLElement& element);

    [[nodiscard]] bool IsValid() const { return m_id != 0; }
    [[nodiscard]] uint16_t GetId() const { return m_id; }
    [[nodiscard]] const std::string& GetTitle() const { return m_title; }
    [[nodiscard]] const std::string& GetLeader() const { return m_leader; }
    [[nodiscard]] const std::string& GetUrl() const { return m_url; }

private:
    uint16_t m_id = 0;
    std::string m_title;
    std::string m_leader;
    std::string m_url;
};

/// The known clans, read from the clan file when first used, and the two clan icon sizes of the
/// name lists. Player records carry only a clan's id; the screens look the clan up here.
class ClanRepository : public Singleton<ClanRepository>
{
public:
    static constexpr int kDefaultSmallIconSize = 32;
    static constexpr int kDefaultBigIconSize = 16;

    /// Resets to the defaults, then reads `fileName`. A missing file or another root element keeps
    /// the defaults (logged as a warning).
    void Load(const std::string& fileName);

    /// The first clan with `id` in file order; null when none.
    [[nodiscard]] IntrusivePtr<Clan> FindClan(uint16_t id) const;

    /// Width reserved for the clan icon in name lists.
    [[nodiscard]] int GetSmallIconSize() const { return m_smallIconSize; }
    [[nodiscard]] int GetBigIconSize() const { return m_bigIconSize; }
    /// The valid clans in file order.
    [[nodiscard]] const std::vector<IntrusivePtr<Clan>>& GetClans() const { return m_clans; }

private:
    friend Singleton<ClanRepository>;

    /// Loads the game's clan file.
    ClanRepository();
    ~ClanRepository() = default;

    int m_smallIconSize = kDefaultSmallIconSize;
    int m_bigIconSize = kDefaultBigIconSize;
    std::vector<IntrusivePtr<Clan>> m_clans;
};
