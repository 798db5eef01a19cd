#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Task.h"
#include "engine/presentation/sound/Sound.h"

#include <cstdint>
#include <list>

/// A task that plays its entries one after another: the first entry first, then entries in random
/// order, never the same one twice in a row; or, with play-once, one random entry and then stops.
/// It can fade its volume between two values over a window of system-timer time. Added to the task
/// manager by the sound manager, it runs every frame until exit. Keeps references to its sounds.
class PlayList : public Task
{
public:
    PlayList();
    ~PlayList() override;

    /// Appends `sound`; the sound's current volume becomes the entry's factor, and the sound then plays
    /// at factor x the list's volume.
    void AddEntry(IntrusivePtr<Sound> sound);
    /// Sets every entry's sound to `volume` x its factor; nothing when the volume is unchanged.
    void SetVolume(float volume);
    [[nodiscard]] float GetVolume() const { return m_volume; }

    /// Starts an entry: a random one with play-once, else the current one (the first at the start).
    void PlayNext();
    /// Stops the current entry's sound; the list stays stopped until the next PlayNext.
    void Stop();
    [[nodiscard]] bool IsStopped() const { return m_stopped; }

    void SetPlayOnce(bool playOnce) { m_playOnce = playOnce; }
    [[nodiscard]] bool GetPlayOnce() const { return m_playOnce; }
    /// The sound group (ESoundGroup) whose volume the sound manager gives this list.
    void SetGroup(int32_t group) { m_group = group; }
    [[nodiscard]] int32_t GetGroup() const { return m_group; }

    /// Fades the volume from `from` at system time `start` to `to` at `end` (ms); with
    /// `stopWhenSilent`, the list stops at the end when the volume has reached 0.001 or less.
    void StartFade(bool active, int64_t start, int64_t end, float from, float to, bool stopWhenSilent);

    [[nodiscard]] size_t GetEntryCount() const { return m_entries.size(); }
    /// The current entry's sound; null before the first PlayNext.
    [[nodiscard]] IntrusivePtr<Sound> GetCurrentSound() const;

    /// Each frame: moves on when the current entry has ended, and applies the fade.
    void Execute() override;

private:
    struct Entry
    {
        IntrusivePtr<Sound> sound;
        float factor;
    };
    using EntryList = std::list<Entry>;

    EntryList::iterator RandomEntry();

    float m_volume = 1.0f;
    int32_t m_group = SoundGroupEffects;
    bool m_playOnce = false;
    EntryList m_entries;
    EntryList::iterator m_current;
    bool m_stopped = true;
    bool m_random = true;

    bool m_fadeActive = false;
    int64_t m_fadeStart = 0;
    int64_t m_fadeEnd = 0;
    float m_fadeFrom = 0.0f;
    float m_fadeTo = 0.0f;
    bool m_stopWhenSilent = false;
};
