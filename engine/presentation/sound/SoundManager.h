#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Singleton.h"
#include "engine/presentation/sound/PlayList.h"
#include "engine/presentation/sound/Sound.h"
#include "engine/presentation/sound/SoundDevice.h"

#include <map>
#include <string>

/// Where sounds come from: caches every sound and play list by file name (as given), plays either by
/// name, reads the preload file and sets the volume of a whole sound group. Sounds and play lists stay
/// cached until the manager is destroyed at exit.
class SoundManager : public Singleton<SoundManager>
{
    friend Singleton<SoundManager>;

public:
    /// The cached sound, or a new one made by the device and cached; null (logged) only when the
    /// device makes nothing. A sound whose file is missing is still made and cached, and stays silent.
    [[nodiscard]] IntrusivePtr<Sound> LoadSound(const std::string& fileName);
    /// The cached play list, or one read from the file, cached and added to the task manager (runs
    /// every frame). Null when the file is missing, empty or not a play list.
    [[nodiscard]] IntrusivePtr<PlayList> LoadPlayList(const std::string& fileName);
    /// Plays a cached sound, else a cached play list, else a sound made for the name, else a play list
    /// read from the file. True when something was found or made, whatever its Play returned.
    bool Play(const std::string& name);
    /// Reads the sounds (with group, stack and hold delay) and play lists (with group) of a preload
    /// file. True only when the file is a preload file and every entry loaded.
    [[nodiscard]] bool LoadPreloadFile(const std::string& fileName);
    /// Gives every cached sound and play list of `group` the volume.
    void SetGroupVolume(float volume, int group);

    /// The device every sound is made by.
    [[nodiscard]] const IntrusivePtr<SoundDevice>& GetDevice() const { return m_device; }

private:
    SoundManager();
    ~SoundManager();

    IntrusivePtr<SoundDevice> m_device;
    std::map<std::string, IntrusivePtr<Sound>> m_sounds;
    std::map<std::string, IntrusivePtr<PlayList>> m_playLists;
};
