#pragma once

#include "engine/core/RefCountedObject.h"

/// An input device the input manager can update or enable with the others: the keyboard or the
/// mouse. Devices read the graphics layer's input state on demand and keep no history.
class InputDevice : public RefCountedObject
{
public:
    enum EKind
    {
        Keyboard = 1,
        Mouse = 2,
    };

    explicit InputDevice(int kind) : m_kind(kind) {}

    /// Per-frame work of the device; the devices here read state on demand and have none. True.
    virtual bool Update() { return true; }
    /// Stores the flag; true when it changed.
    virtual bool SetEnabled(bool enabled);
    /// Whether the device is ready for queries; always true here.
    [[nodiscard]] virtual bool IsReady() const { return true; }

    [[nodiscard]] bool IsEnabled() const { return m_enabled; }
    [[nodiscard]] int GetKind() const { return m_kind; }

private:
    bool m_enabled = false;
    int m_kind;
};
