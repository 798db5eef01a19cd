#pragma once

#include <cstdint>

/// Base of every shared object of the engine and the game. Objects start with a count of 0 and
/// delete themselves when the last IntrusivePtr lets go. The count is a plain integer: objects are
/// only touched from the one engine thread.
class RefCountedObject
{
public:
    RefCountedObject() = default;
    RefCountedObject(const RefCountedObject&) = delete;
    RefCountedObject& operator=(const RefCountedObject&) = delete;
    virtual ~RefCountedObject() = default;

    /// Adds one reference.
    void IncRef() { ++m_refCount; }

    /// Subtracts one reference and returns the new count without deleting; the caller deletes the
    /// object when the result is 0 (for code that unlinks an object by hand).
    int32_t DecRef() { return --m_refCount; }

    /// Subtracts one reference and deletes the object when none is left.
    void Release()
    {
        if (--m_refCount == 0)
            delete this;
    }

    /// The current number of references.
    [[nodiscard]] int32_t GetRefCount() const { return m_refCount; }

private:
    int32_t m_refCount = 0;
};
