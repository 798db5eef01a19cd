#include "engine/presentation/screens/TransitionScreen.h"

#include "engine/core/Core.h"
#include "engine/core/Timer.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/SpriteInfo.h"
#include "engine/presentation/screens/ScreenManager.h"

namespace {

constexpr int kFadeLayer = 99;
constexpr const char* kFadeTexture = "/texture/effect/black.png";

} // namespace

TransitionScreen::TransitionScreen() : Screen(KeepGameMouse{})
{
    SetName("*TransitionScreen");
    // On the system timer: a paused game timer (an open message box) must not stop the fade.
    const IntrusivePtr<Timer> timer = Core::Instance().GetSystemTimer();
    m_fadeNode = MakeIntrusive<Node>();
    m_fadeNode->SetTimer(timer, false, true);
    m_startTime = timer->GetTime();

    // One texel of black stretched over the 800 x 600 design; the keyframes give it its alpha.
    m_fadeNode->SetTexture(kFadeTexture);
    SpriteInfo info;
    info.Set(1.0f, 1.0f, 800.0f, 600.0f);
    info.SetColor(0);
    m_fadeNode->ApplySpriteInfo(info);

    const auto start = static_cast<int64_t>(m_startTime);
    m_fadeNode->AddAlphaKeyframes(true, start, start + static_cast<int64_t>(kEndAfter), 0, 255);
    m_fadeNode->AddAlphaKeyframes(true, start + static_cast<int64_t>(kSwitchAfter), start + static_cast<int64_t>(kEndAfter),
                                  255, 0);
    m_fadeNode->SetLayer(kFadeLayer, false);
    (void)Application::Instance().AddToRenderList(m_fadeNode, true, true);
}

TransitionScreen::~TransitionScreen()
{
    if (m_fadeNode) {
        m_fadeNode->Kill(true);
        m_fadeNode = nullptr;
    }
    m_action.reset();
}

void TransitionScreen::Update()
{
    ScreenTask::Update();
    const uint64_t now = Core::Instance().GetSystemTimer()->GetTime();
    // The manager may hold the last reference while the transition takes itself out.
    const IntrusivePtr<Screen> self(this);
    ScreenManager& manager = ScreenManager::Instance();
    if (now >= m_startTime + kSwitchAfter && !m_switched) {
        m_switched = true;
        (void)manager.RemoveScreen(self);
        // The top screen now is the one that was shown when the transition began.
        (void)manager.RemoveScreen(nullptr);
        if (m_action)
            m_action->Execute();
        manager.AddScreen(self, 0);
    }
    if (now >= m_startTime + kEndAfter && m_switched)
        (void)manager.RemoveScreen(self);
}
