#pragma once

#include "engine/core/Singleton.h"

#include <cstdint>
#include <string>

/// The per-user values kept from one run to the next, as stored in "user.cfg".
struct UserConfigData
{
    std::string lastusername = "user";
    std::string gametitle = "new game";
    int32_t gametype = 0;
    int32_t timeout = 120000;
};

/// The user configuration: loads "user.cfg" from the storage folder on first use (else from the
/// working folder) and writes it back into the storage folder when destroyed at exit. Users read and
/// change the fields in place.
class UserConfig : public Singleton<UserConfig>
{
public:
    [[nodiscard]] UserConfigData& GetData() { return m_data; }

    /// The file's text for `data`: the root element and one line per field, four blanks deep.
    /// "&", "<" and ">" in texts are written as entities, so any name reads back as it was.
    [[nodiscard]] static std::string Format(const UserConfigData& data);

    static constexpr const char* kFileName = "user.cfg";

private:
    friend Singleton<UserConfig>;
    UserConfig();
    ~UserConfig();

    /// Missing, empty or corrupt files keep the defaults (a warning or an error is logged).
    void Load();
    /// Writes storage path + "user.cfg"; a failed write is not reported.
    void Save() const;

    UserConfigData m_data;
};
