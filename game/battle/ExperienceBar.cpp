/*
 * Builds and drives the experience gauge. The constructor makes a zero-size panel holding the bar
 * sprite, the indicator, the value caption on the caret sprite, a level label at each end of the
 * bar and a title, then draws once. SetExperience looks up the level and both thresholds in the
 * level table and redraws; Update scales the indicator to the progress fraction, moves the value
 * caption to that point on the bar, and pops the caption with a counter sound no more than once
 * per kPopIntervalMs while the value differs from the own player's recorded experience.
 */
#include "game/battle/ExperienceBar.h"

#include "engine/core/Core.h"
#include "engine/core/TextFormat.h"
#include "engine/core/Timer.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/sound/Sound.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/client/MusicPlayer.h"
#include "game/client/OwnPlayerData.h"
#include "game/model/units/StatelessHelper.h"
#include "game/model/world/PlayerInfo.h"

namespace {

constexpr const char* kBarNode = "/object/status/expbar.xml";
constexpr const char* kIndicatorNode = "/object/status/expbar-indicator.xml";
constexpr const char* kCaretNode = "/object/status/expbar-caret.xml";
constexpr const char* kCounterSound = "/sound/counter.ogg";
constexpr uint32_t kShadowColour = 0xFF000000u;
constexpr uint32_t kValueColour = 0xFFFFFFFFu;
constexpr float kLabelY = 25.0f;
constexpr float kTitleY = 22.0f;
constexpr float kValueY = -32.0f;

// A centred label with a black caption shadow; `node` may be null for a text-only label.
IntrusivePtr<GUIComponent> MakeText(const IntrusivePtr<GUIComponent>& parent, const IntrusivePtr<Node>& node, int font)
{
    IntrusivePtr<GUIComponent> text = MakeIntrusive<GUIComponent>(parent, node, GUILabel);
    text->SetFont(font);
    text->SetHorizontalAlign(AlignCenter);
    text->SetCaptionColors(0, kShadowColour, false);
    return text;
}

// Top-aligned label at (x, y) with z -0.5, used for the two level labels and the title.
IntrusivePtr<GUIComponent> MakeTopText(const IntrusivePtr<GUIComponent>& parent, int font, float x, float y)
{
    IntrusivePtr<GUIComponent> text = MakeText(parent, nullptr, font);
    text->SetVerticalAlign(AlignTop);
    text->SetPosition(x, y, -0.5f);
    return text;
}

// 0 when the sprite could not be created: both level labels then sit at x 0 and the value caption
// stays at the bar's centre.
float SpriteWidth(const IntrusivePtr<Node>& node)
{
    return node ? node->GetSpriteInfo().width : 0.0f;
}

} // namespace

ExperienceBar::ExperienceBar(const IntrusivePtr<GUIComponent>& parent)
{
    NodeManager& nodes = NodeManager::Instance();
    m_root = MakeIntrusive<GUIComponent>(parent, nullptr, GUIPanel);
    m_root->SetWidth(0);
    m_root->SetHeight(0);

    const IntrusivePtr<Node> barNode = nodes.CreateNode(kBarNode);
    m_bar = MakeIntrusive<GUIComponent>(m_root, barNode, GUILabel);
    m_bar->SetWidth(0);
    // The bar is centred on the root, so its ends lie at plus and minus half this width; labels
    // and value caption are placed from it.
    m_barWidth = SpriteWidth(barNode);

    m_indicator = MakeIntrusive<GUIComponent>(m_root, nodes.CreateNode(kIndicatorNode), GUILabel);
    m_indicator->SetWidth(0);

    m_valueText = MakeText(m_root, nodes.CreateNode(kCaretNode), 1);
    m_valueText->SetCaptionColor(kValueColour, false);

    m_levelText = MakeTopText(m_root, 1, -m_barWidth / 2.0f, kLabelY);
    m_nextLevelText = MakeTopText(m_root, 1, m_barWidth / 2.0f, kLabelY);
    m_titleText = MakeTopText(m_root, 0, 0.0f, kTitleY);
    m_titleText->SetCaption(LanguageManager::Instance().GetText("Stat.expiriencebar"));

    // First draw with the defaults: level 1, thresholds 0 and 1000, experience -1.
    Update();
}

ExperienceBar::~ExperienceBar() = default;

void ExperienceBar::SetPosition(const Vector3& position)
{
    m_root->SetPositionV(position);
}

void ExperienceBar::SetExperience(int64_t experience)
{
    // Since the stored value starts at -1, the first call with 0 is still accepted and drawn.
    if (experience == m_experience || experience < 0)
        return;
    const StatelessHelper& table = StatelessHelper::Instance();
    m_experience = experience;
    // Worked: with the header's defaults, level 1 spans 0 to 1000; the next level's threshold is
    // looked up at m_level + 1.
    m_level = static_cast<int16_t>(table.GetLevelForExperience(experience));
    m_levelThreshold = static_cast<int64_t>(table.GetLevelExperience(m_level));
    m_nextLevelThreshold = static_cast<int64_t>(table.GetLevelExperience(m_level + 1));
    Update();
}

void ExperienceBar::Update()
{
    const LanguageManager& language = LanguageManager::Instance();
    const std::string levelFormat = language.GetText("Stat.gaugelevel");
    m_levelText->SetCaption(FormatText(levelFormat, {m_level, m_levelThreshold}));
    m_nextLevelText->SetCaption(FormatText(levelFormat, {m_level + 1, m_nextLevelThreshold}));

    // Not clamped: before the first value (-1) the gauge is a hair below empty.
    const double span = static_cast<double>(m_nextLevelThreshold) - static_cast<double>(m_levelThreshold);
    // Worked: thresholds 0 and 1000 with 250 experience give 0.25, and the value caption lands at
    // 0.25 x width - width / 2, a quarter width left of centre; equal thresholds give 0 instead of
    // dividing by zero.
    const float fraction =
        span != 0.0 ? static_cast<float>((static_cast<double>(m_experience) - static_cast<double>(m_levelThreshold)) / span)
                    : 0.0f;
    // Only the x scale changes, so the indicator's length follows the fraction while its height
    // stays.
    if (const IntrusivePtr<Node>& indicator = m_indicator->GetSceneNode())
        indicator->SetScale(Vector2(fraction, 1.0f), true);

    m_valueText->SetCaption(FormatText(language.GetText("Stat.gaugeexpvalue"), {m_experience}));
    m_valueText->SetPosition(fraction * m_barWidth - m_barWidth / 2.0f, kValueY, -0.9f);

    const uint64_t now = Core::Instance().GetSystemTimer()->GetTime();
    // Worked: after a pop at 1000 ms, calls at up to 1150 return here; 1151 is the first that may
    // pop again.
    if (now <= m_lastPopTime + kPopIntervalMs)
        return;
    const IntrusivePtr<PlayerInfo>& own = OwnPlayerData::Instance().GetOwnPlayerInfo();
    // The own player's stored total is treated as already known, so showing it (as the lobby does)
    // makes no pop or sound.
    const bool recorded = own && static_cast<uint64_t>(m_experience) == own->GetExperience();
    if (m_experience > 0 && !recorded)
    {
        MusicPlayer::Instance().ShowPopEffect(m_valueText->GetCaptionNode());
        if (const IntrusivePtr<Sound> sound = SoundManager::Instance().LoadSound(kCounterSound))
            (void)sound->Play();
    }
    // Stamped even when nothing popped, so a silent redraw also starts a new 150 ms quiet period.
    m_lastPopTime = now;
}
