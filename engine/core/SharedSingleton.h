#pragma once

#include "engine/core/IntrusivePtr.h"

#include <cstdlib>

/// The lazy singleton whose global cell holds an IntrusivePtr instead of owning the object: callers
/// copy the pointer out of the cell for as long as they use the object, and the cell may be pointed
/// at another instance and back (the battle swaps the global log for its own). `Instance` creates
/// the cell with a default-constructed object on first use and registers `DestroyInstance` with the
/// exit-time list; `DestroyInstance` releases the cell's reference and frees the cell.
template <class T>
class SharedSingleton
{
public:
    /// The global cell, created (holding a new T) on first use.
    static IntrusivePtr<T>& Instance()
    {
        if (!s_cell)
        {
            s_cell = new IntrusivePtr<T>(MakeIntrusive<T>());
            std::atexit(&SharedSingleton::DestroyInstance);
        }
        return *s_cell;
    }

    /// Releases the cell's reference and frees the cell when there is one.
    static void DestroyInstance()
    {
        IntrusivePtr<T>* cell = s_cell;
        s_cell = nullptr;
        delete cell;
    }

    /// True while the cell exists (does not create it).
    [[nodiscard]] static bool HasInstance() { return s_cell != nullptr; }

protected:
    SharedSingleton() = default;
    ~SharedSingleton() = default;

private:
    static inline IntrusivePtr<T>* s_cell = nullptr;
};
