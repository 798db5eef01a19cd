#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/presentation/screens/Screen.h"

#include <cstdint>
#include <memory>

class Node;

/// What a transition does behind the black: closes nothing itself, but adds the screens that follow.
class TransitionAction
{
public:
    virtual ~TransitionAction() = default;
    virtual void Execute() = 0;
};

/// The change from one screen to the next behind a fade to black. Fades a black full-screen node in
/// on the system timer (it runs while game time is paused); after 500 ms removes itself and the
/// top screen, runs its action and adds itself again so that it stays on top; after 1000 ms it is
/// gone. It reads no input, so the screen below it cannot be clicked meanwhile. Task
/// "*TransitionScreen"; added with period 0.
class TransitionScreen : public Screen
{
public:
    static constexpr uint64_t kSwitchAfter = 500;
    static constexpr uint64_t kEndAfter = 1000;

    /// Builds the fade node and puts it in the render list.
    TransitionScreen();
    /// Kills the fade node with its children and frees the action.
    ~TransitionScreen() override;

    /// The action run at the switch; set before the transition is added.
    void SetCallback(std::unique_ptr<TransitionAction> action) { m_action = std::move(action); }

    void Update() override;
    /// A transition reads no input.
    void ProcessInput() override {}

    [[nodiscard]] uint64_t GetStartTime() const { return m_startTime; }
    [[nodiscard]] bool IsSwitched() const { return m_switched; }
    [[nodiscard]] const IntrusivePtr<Node>& GetFadeNode() const { return m_fadeNode; }

private:
    uint64_t m_startTime = 0;
    IntrusivePtr<Node> m_fadeNode;
    bool m_switched = false;
    std::unique_ptr<TransitionAction> m_action;
};
