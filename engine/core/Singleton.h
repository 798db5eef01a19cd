#pragma once

#include <cstdlib>

/// The lazy singleton shared by every global service. `Instance` creates the object with its default
/// constructor on first use and registers `DestroyInstance` with the exit-time list, so services are
/// destroyed in the reverse order of their creation. After destruction, `Instance` creates a fresh one.
///
/// Use: `class SoundManager : public Singleton<SoundManager> { friend Singleton<SoundManager>; ... };`
/// The instance is owned by the class's global pointer, not by reference counts.
template <class T>
class Singleton
{
public:
    /// The instance, created on first use.
    static T& Instance()
    {
        if (!s_instance)
        {
            s_instance = new T();
            std::atexit(&Singleton::DestroyInstance);
        }
        return *s_instance;
    }

    /// Destroys the instance when there is one; the pointer becomes null.
    static void DestroyInstance()
    {
        T* instance = s_instance;
        s_instance = nullptr;
        delete instance;
    }

    /// True while an instance exists (does not create one).
    [[nodiscard]] static bool HasInstance() { return s_instance != nullptr; }

protected:
    Singleton() = default;
    ~Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

private:
    static inline T* s_instance = nullptr;
};
