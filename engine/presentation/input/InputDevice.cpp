/*
 * Records the enabled flag and reports whether this call changed it.
 */
#include "engine/presentation/input/InputDevice.h"

bool InputDevice::SetEnabled(bool enabled)
{
    const bool changed = m_enabled != enabled;
    m_enabled = enabled;
    return changed;
}
