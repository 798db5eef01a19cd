#pragma once

#include "engine/core/Singleton.h"

#include <cstdint>
#include <string>

/// The player's display, sound and language settings, as kept in "config.xml". Fields are named
/// after their keys in the file; callers read and change them directly.
struct EngineSettings
{
    uint8_t fullscreen = 0;       ///< full-screen mode (flag)
    int32_t windowwidth = 800;    ///< window size in pixels
    int32_t windowheight = 600;
    uint8_t systemcursor = 1;     ///< use the system mouse cursor (flag)
    uint8_t languagedetected = 0; ///< a language has already been chosen and recorded (flag)
    uint8_t debuginfo = 0;        ///< show the debug overlay (flag)
    std::string language;         ///< name of the chosen language
    int32_t maxfps = 300;         ///< frame-rate cap
    float soundvolume = 0.8f;     ///< 0..1
    float musicvolume = 0.8f;     ///< 0..1
    std::string homelink = "https://tarvik.example.org/"; ///< a web address kept in the file
};

/// The engine configuration: one settings record, read from "config.xml" in the storage folder (or
/// the working folder when the storage folder has none) when the singleton is created, and written
/// into the storage folder when it is destroyed at exit and whenever the options screen calls Save.
class EngineConfig : public Singleton<EngineConfig>
{
public:
    /// The settings record; read and changed directly.
    [[nodiscard]] EngineSettings& GetSettings() { return m_settings; }

    /// Reads "config.xml" (storage path first, else the working folder). False, with the defaults
    /// kept, when the file is missing, empty or malformed ("Configuration file is empty: default
    /// settings loaded", warning) or its root is not "config" (an error); unknown tags are logged as
    /// warnings and skipped. Values take no range limits.
    [[nodiscard]] bool Load();

    /// Writes the settings to "config.xml" in the storage folder; when the file cannot be created
    /// (logged by File) nothing is written.
    void Save();

    /// The exact file text that Save writes for `settings`.
    [[nodiscard]] static std::string FormatSettings(const EngineSettings& settings);

private:
    friend Singleton<EngineConfig>;
    /// Defaults, then Load.
    EngineConfig();
    /// Saves.
    ~EngineConfig();

    EngineSettings m_settings;
};
