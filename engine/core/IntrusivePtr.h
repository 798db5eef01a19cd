#pragma once

#include <cstddef>
#include <functional>
#include <utility>

/// Holds one reference to a RefCountedObject-derived object (or null). Copying adds a reference;
/// destruction and reassignment release it. Assignment takes the new reference before releasing the
/// old one, so self-assignment and assigning an object that only the old value kept alive are safe.
template <class T>
class IntrusivePtr
{
public:
    IntrusivePtr() = default;
    IntrusivePtr(std::nullptr_t) {}
    IntrusivePtr(T* object) : m_object(object) { AddRef(); }
    IntrusivePtr(const IntrusivePtr& other) : m_object(other.m_object) { AddRef(); }
    IntrusivePtr(IntrusivePtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}

    /// Conversion from a pointer to a derived class.
    template <class U>
    IntrusivePtr(const IntrusivePtr<U>& other) : m_object(other.Get()) { AddRef(); }

    ~IntrusivePtr() { ReleaseRef(m_object); }

    IntrusivePtr& operator=(const IntrusivePtr& other) { return Assign(other.m_object); }
    IntrusivePtr& operator=(T* object) { return Assign(object); }
    IntrusivePtr& operator=(IntrusivePtr&& other) noexcept
    {
        T* old = std::exchange(m_object, std::exchange(other.m_object, nullptr));
        ReleaseRef(old);
        return *this;
    }
    template <class U>
    IntrusivePtr& operator=(const IntrusivePtr<U>& other) { return Assign(other.Get()); }

    /// The raw pointer; it does not own the object.
    [[nodiscard]] T* Get() const { return m_object; }
    [[nodiscard]] bool IsNull() const { return m_object == nullptr; }
    explicit operator bool() const { return m_object != nullptr; }

    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }

    /// Lets go of the object (the pointer becomes null).
    void Reset() { Assign(nullptr); }

    friend bool operator==(const IntrusivePtr& a, const IntrusivePtr& b) { return a.m_object == b.m_object; }
    friend bool operator==(const IntrusivePtr& a, std::nullptr_t) { return a.m_object == nullptr; }
    friend bool operator==(const IntrusivePtr& a, const T* b) { return a.m_object == b; }

private:
    void AddRef()
    {
        if (m_object)
            m_object->IncRef();
    }

    static void ReleaseRef(T* object)
    {
        if (object)
            object->Release();
    }

    IntrusivePtr& Assign(T* object)
    {
        if (object)
            object->IncRef();
        T* old = std::exchange(m_object, object);
        ReleaseRef(old);
        return *this;
    }

    T* m_object = nullptr;
};

/// A new pointer of a derived class to the same object (count + 1), without a run-time check: for
/// base pointers known to hold the derived object.
template <class To, class From>
[[nodiscard]] IntrusivePtr<To> StaticPointerCast(const IntrusivePtr<From>& from)
{
    return IntrusivePtr<To>(static_cast<To*>(from.Get()));
}

/// A new pointer of a derived class, or null when the object is not of that class.
template <class To, class From>
[[nodiscard]] IntrusivePtr<To> DynamicPointerCast(const IntrusivePtr<From>& from)
{
    return IntrusivePtr<To>(dynamic_cast<To*>(from.Get()));
}

/// Creates a shared object and hands it to an IntrusivePtr at once.
template <class T, class... Args>
[[nodiscard]] IntrusivePtr<T> MakeIntrusive(Args&&... args)
{
    return IntrusivePtr<T>(new T(std::forward<Args>(args)...));
}

template <class T>
struct std::hash<IntrusivePtr<T>>
{
    size_t operator()(const IntrusivePtr<T>& p) const noexcept { return std::hash<T*>()(p.Get()); }
};
