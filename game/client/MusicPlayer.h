#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Singleton.h"

#include <array>
#include <cstdint>

class HierarchyNode;
class PlayList;

/// Switches between the menu music (play list 0, "/sound/menumusic.xml") and the battle music (play
/// list 1, "/sound/gamemusic.xml"), cross-fading over 3000 ms to the configured music volume.
class MusicPlayer : public Singleton<MusicPlayer>
{
public:
    static constexpr int kMenuMusic = 0;
    static constexpr int kGameMusic = 1;
    static constexpr int64_t kFadeMs = 3000;
    static constexpr int64_t kPopEffectMs = 800;

    /// Makes list `index` (0 or 1) the playing one: the first call starts it at the volume it has;
    /// later switches fade the playing list out (stopping it) and the new one in, from the system
    /// timer's now. The current index again changes nothing; any other index is ignored.
    void Play(int index);
    /// The list playing now; -1 before the first Play.
    [[nodiscard]] int GetCurrentIndex() const { return m_currentIndex; }
    /// Play list 0 or 1; null when its file could not be read or for another index.
    [[nodiscard]] IntrusivePtr<PlayList> GetPlayList(int index) const;

    /// Lays over `node` a copy of it (additive, alpha 170, just in front) that within 800 ms grows to
    /// three times its size, rises 70 units and fades out, and is then removed; the node itself stays.
    /// Shown when a displayed value changes. Nothing happens for a null node.
    void ShowPopEffect(const IntrusivePtr<HierarchyNode>& node) const;

private:
    friend Singleton<MusicPlayer>;
    MusicPlayer();
    ~MusicPlayer();

    int32_t m_currentIndex = -1;
    std::array<IntrusivePtr<PlayList>, 2> m_playLists;
};
