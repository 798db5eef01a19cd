#pragma once

#include "engine/presentation/screens/TransitionScreen.h"

#include <cstdint>

/// Opens intro screen `index` behind the transition's black. Leaves the game client's hold alone:
/// the chain keeps the server's messages back until its last screen ends.
class IntroScreenOpener : public TransitionAction
{
public:
    explicit IntroScreenOpener(int32_t index) : m_index(index) {}
    void Execute() override;

    [[nodiscard]] int32_t GetIndex() const { return m_index; }

private:
    int32_t m_index = 0;
};
