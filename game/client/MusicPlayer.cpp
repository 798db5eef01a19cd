/*
 * Plays one of two play lists, cross-fades between them, and lays short-lived pop effects over
 * scene nodes. The constructor loads both lists once. Play tracks which index is current and
 * drives the lists' fades. ShowPopEffect clones a node, animates the clone and hands it to the
 * application's render list.
 */
#include "game/client/MusicPlayer.h"

#include "engine/core/Core.h"
#include "engine/core/EngineConfig.h"
#include "engine/core/Timer.h"
#include "engine/core/Vector3.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/Keyframe.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/sound/PlayList.h"
#include "engine/presentation/sound/SoundManager.h"

namespace {

constexpr const char* kPlayListFiles[] = {"/sound/menumusic.xml", "/sound/gamemusic.xml"};
constexpr uint8_t kPopAlpha = 170;
constexpr int kAdditiveBlend = 1;
constexpr float kPopScale = 3.0f;
constexpr float kPopRise = 70.0f;
constexpr float kPopDepth = 0.001f;
constexpr uint32_t kPopEndColor = 0x00FFFFFF;

} // namespace

MusicPlayer::MusicPlayer()
{
    // Index i loads kPlayListFiles[i], so the file array and m_playLists keep the order of
    // kMenuMusic and kGameMusic.
    for (size_t i = 0; i < m_playLists.size(); ++i)
        m_playLists[i] = SoundManager::Instance().LoadPlayList(kPlayListFiles[i]);
}

MusicPlayer::~MusicPlayer() = default;

IntrusivePtr<PlayList> MusicPlayer::GetPlayList(int index) const
{
    return index == kMenuMusic || index == kGameMusic ? m_playLists[static_cast<size_t>(index)] : nullptr;
}

void MusicPlayer::Play(int index)
{
    if (index == m_currentIndex || (index != kMenuMusic && index != kGameMusic))
        return;
    const float volume = EngineConfig::Instance().GetSettings().musicvolume;
    const int64_t now = static_cast<int64_t>(Core::Instance().GetSystemTimer()->GetTime());
    const IntrusivePtr<PlayList>& next = m_playLists[static_cast<size_t>(index)];
    // The first call fades nothing: the list starts at whatever volume it already has. Later
    // switch, for example at now 10000 with music volume 0.8: the old list fades from 0.8 to 0 and
    // stops at 13000, while the new one rises from 0 to 0.8.
    if (m_currentIndex >= 0)
    {
        if (const IntrusivePtr<PlayList>& current = m_playLists[static_cast<size_t>(m_currentIndex)])
            current->StartFade(true, now, now + kFadeMs, volume, 0.0f, true);
        if (next)
        {
            next->SetVolume(0.0f);
            next->StartFade(true, now, now + kFadeMs, 0.0f, volume, false);
        }
    }
    if (next)
        next->PlayNext();
    // The index is recorded even when the new list is null, so a repeated call for it still does
    // nothing.
    m_currentIndex = index;
}

void MusicPlayer::ShowPopEffect(const IntrusivePtr<HierarchyNode>& node) const
{
    if (!node)
        return;
    const IntrusivePtr<HierarchyNode> tree = node->CloneTree(true);
    Node* copy = dynamic_cast<Node*>(tree.Get());
    if (!copy)
        return;
    // The keyframe and KillAfter are timed on the copy's own timer, not on the system timer that
    // Play uses.
    const int64_t now = copy->GetTimerTime();
    const SceneNode* source = dynamic_cast<const SceneNode*>(node.Get());
    Vector3 position = source ? source->GetWorldPosition() : Vector3{0.0f, 0.0f, 0.0f};
    // Moves the copy slightly along z so it lies just in front of the original.
    position.z -= kPopDepth;
    copy->SetPosition(position, true);
    copy->SetBlendMode(kAdditiveBlend, true);
    copy->SetAlpha(kPopAlpha);

    IntrusivePtr<Keyframe> keyframe = MakeIntrusive<Keyframe>(now + kPopEffectMs);
    keyframe->SetColor(kPopEndColor);
    keyframe->SetScaleUniform(kPopScale);
    keyframe->SetPositionXYZ(position.x, position.y - kPopRise, position.z);
    copy->AddKeyframe(keyframe);
    copy->KillAfter(kPopEffectMs);
    // Without an Application the copy is built but never drawn.
    if (Application::HasInstance())
        (void)Application::Instance().AddToRenderList(tree, true, true);
}
