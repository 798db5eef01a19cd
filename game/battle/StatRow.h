#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <cstdint>

class GUIComponent;

/// One statistic of the result screen: a row component whose caption names the value and whose
/// "value" child counts up to the target. The screen drives it; the row only keeps its state.
/// Times are system-timer ms, 0 meaning "not yet".
class StatRow : public RefCountedObject
{
public:
    /// Finds the row's "value" child and hides the row and the value until the screen shows them.
    StatRow(const IntrusivePtr<GUIComponent>& row, int32_t target, bool timeFormat);

    /// Whether the row has its "value" child; a row without one cannot count and is skipped.
    [[nodiscard]] bool HasValue() const { return m_value != nullptr; }

    IntrusivePtr<GUIComponent> m_row;
    IntrusivePtr<GUIComponent> m_value;
    int32_t m_target = 0;
    /// Seconds shown as hours:minutes:seconds.
    bool m_timeFormat = false;
    int32_t m_shownValue = -1;
    uint64_t m_countStart = 0;
    uint64_t m_appearTime = 0;
};
