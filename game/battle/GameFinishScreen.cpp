/*
 * Runs the result screen after a battle. The constructor loads the layout, holds the game client,
 * plays the win or lose sound, sets the title and makes one StatRow for each stat component the
 * layout has. Update then plays the rows one at a time: a row's caption flies in glyph by glyph,
 * then its value counts up to the target with pops and ticks, and only when it shows its target
 * does the next row start. After the last row the experience phase counts an ExperienceBar up from
 * the stored experience by the gained amount, showing level-up effects at each level change, and
 * afterwards frees the buttons. A click on the panel switches to the fast durations; closing
 * releases the hold.
 */
#include "game/battle/GameFinishScreen.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/core/Timer.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/Keyframe.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/battle/ExperienceBar.h"
#include "game/battle/StatRow.h"
#include "game/client/GameClient.h"
#include "game/client/MusicPlayer.h"
#include "game/client/OwnPlayerData.h"
#include "game/model/world/PlayerInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr const char* kWinSound = "/sound/game_win.ogg";
constexpr const char* kLoseSound = "/sound/game_lose.ogg";
constexpr const char* kAppearSound = "/sound/counter2.ogg";
constexpr const char* kCounterSound = "/sound/counter.ogg";
constexpr const char* kStatChangedNode = "/object/effect/gui/statchanged.xml";
constexpr const char* kLevelUpNode = "/object/effect/gui/levelup.xml";
constexpr int kEffectLayer = 50;
constexpr float kStatChangedOffsetX = 10.0f;
constexpr float kLevelUpEffectSpacing = 100.0f;
constexpr float kLevelUpEffectZ = -100.0f;
constexpr Vector3 kExperienceBarPosition{0.0f, 90.0f, -20.0f};
constexpr float kGlyphStartScale = 3.0f;
constexpr uint32_t kAlphaMask = 0xFF000000u;
constexpr int64_t kShadowFadeMs = 20;

uint64_t Now()
{
    return Core::Instance().GetSystemTimer()->GetTime();
}

void PlaySound(const char* name)
{
    (void)SoundManager::Instance().Play(name);
}

void AddKeyframe(Node& node, int64_t time, const float* scale, uint32_t color)
{
    IntrusivePtr<Keyframe> keyframe = MakeIntrusive<Keyframe>(time);
    if (scale)
        keyframe->SetScaleUniform(*scale);
    keyframe->SetColor(color);
    node.AddKeyframe(keyframe);
}

/// Seconds as hours:minutes:seconds, or a plain number.
std::string FormatValue(int32_t value, bool timeFormat)
{
    char text[64];
    if (timeFormat)
        std::snprintf(text, sizeof text, "%d:%02d:%02d", value / 3600, (value % 3600) / 60, value % 60);
    else
        std::snprintf(text, sizeof text, "%d", value);
    return text;
}

/// trunc(elapsed / duration x target) without passing the target; computed in double and clamped
/// there, so that a late update or an odd target never converts an out-of-range value.
int64_t CountedSoFar(uint64_t elapsed, int duration, int64_t target, bool& reached)
{
    const double fraction = duration > 0 ? static_cast<double>(elapsed) / duration : 1.0;
    const double value = std::trunc(fraction * static_cast<double>(target));
    reached = value >= static_cast<double>(target);
    return reached ? target : static_cast<int64_t>(value);
}

} // namespace

// The stored level and experience are read before the layout loads, so the bar counts from them
// even if they change later.
GameFinishScreen::GameFinishScreen(const std::string& layoutPath)
{
    const IntrusivePtr<PlayerInfo>& own = OwnPlayerData::Instance().GetOwnPlayerInfo();
    m_storedLevel = own ? own->GetLevel() : 1;
    m_ownExperience = own ? own->GetExperience() : 0;
    // A failed layout returns before the hold and the durations are set, leaving the client
    // unheld.
    if (!LoadLayout(layoutPath))
        return;

    // The durations are shared by every screen, so a fast-forward chosen on an earlier screen is
    // undone here.
    s_durations = kNormalDurations;
    GameClient::Instance().SetHold(true);
    m_result = BattleResult::Current();

    m_levelUp = FindComponent("levelup");
    m_noExperienceMessage = FindComponent("noexpiriencemsg");
    m_okButton = FindComponent("okbutton");
    m_cancelButton = FindComponent("cancelbutton");

    // The components hold the handlers and the screen holds the components: `this` outlives them.
    const auto close = [this](IntrusivePtr<GUIComponent> sender, int, int) { OnFinishCloseClick(sender); };
    SetComponentHandler("okbutton", GUIEventClick, close);
    SetComponentHandler("cancelbutton", GUIEventClick, close);
    SetComponentHandler("panel", GUIEventClick,
                        [](IntrusivePtr<GUIComponent> sender, int, int) { OnFinishPanelClick(sender); });

    // Neither a win nor a loss keeps the abort title and plays no sound.
    const char* key = "Screen.GameFinish.Abort";
    if (m_result.result == BattleResult::kWin)
    {
        key = "Screen.GameFinish.Win";
        PlaySound(kWinSound);
    }
    else if (m_result.result == BattleResult::kLose)
    {
        key = "Screen.GameFinish.Lose";
        PlaySound(kLoseSound);
    }
    if (const IntrusivePtr<GUIComponent> title = FindComponent("title"))
        title->SetCaption(LanguageManager::Instance().GetText(key));

    AddRow("unitskilled", m_result.unitsKilled, false);
    AddRow("unitslost", m_result.unitsLost, false);
    AddRow("damagetaken", m_result.damageTaken, false);
    AddRow("damagegiven", m_result.damageGiven, false);
    // Whole seconds, truncated; a duration beyond the 32 bits only shows as an odd number.
    AddRow("elapsed", static_cast<int32_t>(m_result.durationMs / 1000), true);
    AddRow("exp", m_result.experienceGained, false);

    if (m_noExperienceMessage)
        m_noExperienceMessage->SetVisible(false);
}

GameFinishScreen::~GameFinishScreen() = default;

// A component the layout lacks is skipped silently; one whose StatRow finds no value is logged and
// skipped, so it never joins the queue.
void GameFinishScreen::AddRow(const std::string& name, int32_t target, bool timeFormat)
{
    const IntrusivePtr<GUIComponent> component = FindComponent(name);
    if (!component)
        return;
    IntrusivePtr<StatRow> row = MakeIntrusive<StatRow>(component, target, timeFormat);
    if (!row->HasValue())
    {
        *GetLog() << LogLevel::Warning << GetLayoutPath() << ": row " << name << " has no value; skipped" << LogEnd();
        return;
    }
    m_rows.push_back(std::move(row));
}

bool GameFinishScreen::CanClose() const
{
    // A layout without either button can never be closed this way.
    return IsReady() && (m_okButton || m_cancelButton);
}

// Each step advances at most one row, and the experience phase starts only once the queue is empty
// and no row is current.
void GameFinishScreen::Update()
{
    Screen::Update();
    if (!IsReady())
        return;
    const uint64_t now = Now();
    if (!m_currentRow && !m_rows.empty())
    {
        m_currentRow = m_rows.front();
        m_rows.pop_front();
    }
    // UpdateRow returns false while a row appears or starts counting, and the rest of the step
    // waits for it.
    if (m_currentRow && !UpdateRow(now))
        return;
    if (!m_currentRow && m_rows.empty() && m_experiencePhaseEnd == 0)
        UpdateExperience(now);
    // A layout with one button only must still free it.
    const bool waiting = m_cancelButton ? !m_cancelButton->GetEnabledFlag() : m_okButton && !m_okButton->GetVisibleFlag();
    if (m_experiencePhaseEnd != 0 && waiting)
    {
        if (m_cancelButton)
            m_cancelButton->SetEnabled(true);
        if (m_okButton)
            m_okButton->SetVisible(true);
    }
}

bool GameFinishScreen::UpdateRow(uint64_t now)
{
    // Held: the row may be dropped below while this step still reads it.
    const IntrusivePtr<StatRow> row = m_currentRow;
    // Computed before the first step stamps the time, but only read after that stamp is set.
    const uint64_t appearEnd = row->m_appearTime + static_cast<uint64_t>(s_durations.appear);
    if (row->m_appearTime == 0)
    {
        row->m_appearTime = now;
        row->m_row->SetVisible(true);
        AnimateGlyphs(row->m_row->GetCaptionNode(), true, s_durations.appear);
        return false;
    }
    if (appearEnd > now)
    {
        // Every step; the sound service decides how often it really sounds.
        PlaySound(kAppearSound);
        return false;
    }
    // Worked: appear started at 1000 with 500 ms waits through 1500; counting begins at 1501.
    if (now <= appearEnd)
        return false;

    // First count step only shows the value and places the stat-changed effect 10 units right of
    // it, then yields one step.
    if (row->m_countStart == 0)
    {
        row->m_countStart = now;
        row->m_value->SetVisible(true);
        const Vector3 at = row->m_value->GetWorldPosition();
        PlaceEffect(kStatChangedNode, Vector3(at.x + kStatChangedOffsetX, at.y, at.z));
        return false;
    }

    bool reached = false;
    const int32_t value =
        static_cast<int32_t>(CountedSoFar(now - row->m_countStart, s_durations.count, row->m_target, reached));
    // The caption is rebuilt only when the number changes, not on every step.
    if (value != row->m_shownValue)
        row->m_value->SetCaption(FormatValue(value, row->m_timeFormat));
    row->m_shownValue = value;

    // Pops and ticks at most once per kPopIntervalMs, across all rows, since the last tick time is
    // kept by the screen.
    if (now > m_lastTick + kPopIntervalMs)
    {
        m_lastTick = now;
        MusicPlayer::Instance().ShowPopEffect(row->m_value->GetCaptionNode());
        PlaySound(kCounterSound);
    }
    // Clearing the current row lets the next step take the following row or start the experience
    // phase.
    if (row->m_shownValue == row->m_target)
        m_currentRow.Reset();
    return true;
}

// The first call only sets things up and returns; the following calls count the gain until it is
// reached, after which Update no longer calls here.
void GameFinishScreen::UpdateExperience(uint64_t now)
{
    const int64_t gained = m_result.experienceGained;
    if (m_experiencePhaseStart == 0)
    {
        m_experiencePhaseStart = now;
        // Without any gain there is no bar: the message is shown and the phase ends at once, which
        // frees the buttons.
        if (gained == 0)
        {
            if (m_noExperienceMessage)
                m_noExperienceMessage->SetVisible(true);
            m_experiencePhaseEnd = now;
            return;
        }
        // A loss that still gained experience gets the reduced-experience text, placed where the
        // level-up caption would be.
        if (m_result.result == BattleResult::kLose && m_noExperienceMessage)
        {
            m_noExperienceMessage->SetCaption(LanguageManager::Instance().GetText("Screen.GameFinish.LessExpirience"));
            // Moved once shown: showing lays the layout's look again, its place included.
            m_noExperienceMessage->SetVisible(true);
            if (m_levelUp)
                m_noExperienceMessage->SetPositionV(m_levelUp->GetPosition());
        }
        m_experienceBar = MakeIntrusive<ExperienceBar>(GetRootComponent());
        m_experienceBar->SetPosition(kExperienceBarPosition);
        m_experienceBar->SetExperience(static_cast<int64_t>(m_ownExperience));
        return;
    }
    if (gained == 0)
        return;

    bool reached = false;
    // Worked: with an experience duration of 2000 ms and 300 gained, 1000 ms in adds 150 to the
    // stored experience.
    const int64_t soFar = CountedSoFar(now - m_experiencePhaseStart, s_durations.experience, gained, reached);
    // From now on Update stops calling here, so this final value stays shown.
    if (reached)
        m_experiencePhaseEnd = now;
    m_experienceBar->SetExperience(static_cast<int64_t>(m_ownExperience) + soFar);
    // The bar's level comes from the level table, the stored one from the player info; each
    // change, one level at a time as the count passes thresholds, shows the level-up again.
    if (m_experienceBar->GetLevel() != m_storedLevel)
    {
        m_storedLevel = m_experienceBar->GetLevel();
        ShowLevelUp();
    }
}

// Hides the experience message so it never shows together with the level-up caption, then sets the
// caption to the new level and places three effects 100 apart at the caption's height.
void GameFinishScreen::ShowLevelUp()
{
    if (m_noExperienceMessage)
        m_noExperienceMessage->SetVisible(false);
    if (!m_levelUp)
        return;
    m_levelUp->SetCaption(
        FormatText(LanguageManager::Instance().GetText("Screen.GameFinish.LevelUp"), {static_cast<int>(m_storedLevel)}));
    m_levelUp->SetVisible(true);
    const float y = m_levelUp->GetWorldPosition().y;
    for (const float x : {-kLevelUpEffectSpacing, 0.0f, kLevelUpEffectSpacing})
        PlaceEffect(kLevelUpNode, Vector3(x, y, kLevelUpEffectZ));
}

// A missing effect file is skipped; otherwise the node goes to the effect layer and is handed to
// the render list, which keeps it.
void GameFinishScreen::PlaceEffect(const std::string& file, const Vector3& position)
{
    const IntrusivePtr<Node> node = NodeManager::Instance().CreateNode(file);
    if (!node)
        return;
    node->SetLayer(kEffectLayer, true);
    node->SetPosition(position, true);
    node->SetLifeTime(0, false);
    // The scene keeps it until it has played out.
    (void)Application::Instance().AddToRenderList(node, true, true);
}

// Finds the glyph nodes under the first text line of the caption, orders them left to right
// (stable, so glyphs at the same x keep their order) and gives each an equal slice of the
// duration. Worked: 500 ms over 5 glyphs gives 100 ms each, glyph i reaching normal size and full
// opacity at now + 100 x (i + 1). With `flash`, each glyph's first child stays hidden until 20 ms
// before the end and then turns opaque.
void GameFinishScreen::AnimateGlyphs(const IntrusivePtr<Node>& captionNode, bool flash, int durationMs)
{
    if (!captionNode)
        return;
    // The text node the caption renderer built; the glyphs are its children.
    const IntrusivePtr<NodeChildren> lines = captionNode->GetChildren();
    if (!lines || lines->size() == 0)
        return;
    std::vector<Node*> glyphs;
    if (const IntrusivePtr<NodeChildren> children = (*lines->begin())->GetChildren())
        for (const IntrusivePtr<HierarchyNode>& child : *children)
            if (Node* glyph = dynamic_cast<Node*>(child.Get()))
                glyphs.push_back(glyph);
    if (glyphs.empty())
        return;
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const Node* a, const Node* b) { return a->GetPosition().x < b->GetPosition().x; });

    const double step = static_cast<double>(durationMs) / static_cast<double>(glyphs.size());
    double t = 0.0;
    const int64_t now = static_cast<int64_t>(Now());
    const float startScale = kGlyphStartScale;
    const float endScale = 1.0f;
    for (Node* glyph : glyphs)
    {
        // A glyph's colour is its text colour (the caption's or a mark-up colour), and a colour
        // keyframe replaces it: the fade runs from that colour unseen to that colour opaque, so the
        // caption ends in the colour it was built in, not in white. Only the alpha is taken as
        // given, which a fade already under way may have lowered.
        const uint32_t hidden = glyph->GetSpriteInfo().colors[0] & ~kAlphaMask;
        const uint32_t shown = hidden | kAlphaMask;
        // Every glyph starts unseen at triple size; the keyframes below then take over.
        glyph->SetAlpha(0);
        glyph->SetScaleUniform(kGlyphStartScale);
        // The glyph waits at triple size, unseen, until its slice begins.
        if (t > 1.0)
            AddKeyframe(*glyph, now + static_cast<int64_t>(t), &startScale, hidden);
        t += step;
        AddKeyframe(*glyph, now + static_cast<int64_t>(t), &endScale, shown);
        if (!flash)
            continue;
        const IntrusivePtr<NodeChildren> shadows = glyph->GetChildren();
        if (!shadows || shadows->size() == 0)
            continue;
        if (Node* shadow = dynamic_cast<Node*>(shadows->begin()->Get()))
        {
            // The shadow likewise comes back in its own shadow colour.
            const uint32_t shadowHidden = shadow->GetSpriteInfo().colors[0] & ~kAlphaMask;
            AddKeyframe(*shadow, now + durationMs - kShadowFadeMs, nullptr, shadowHidden);
            AddKeyframe(*shadow, now + durationMs, nullptr, shadowHidden | kAlphaMask);
        }
    }
}

// Disables the panel so further clicks have no effect, and switches every timing to the fast set
// for the rest of the screen.
void GameFinishScreen::OnFinishPanelClick(const IntrusivePtr<GUIComponent>& sender)
{
    if (sender)
        sender->SetEnabled(false);
    s_durations = kFastDurations;
}

void GameFinishScreen::OnFinishCloseClick(const IntrusivePtr<GUIComponent>& /*sender*/)
{
    // The hold taken in the constructor is released only after the screen closes.
    Close(nullptr);
    GameClient::Instance().SetHold(false);
}
