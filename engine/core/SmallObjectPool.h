#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

/// Memory for the many small objects a scene walks every frame (its nodes and their sprites).
///
/// Objects are kept in size classes of 64 bytes, carved from 2 MB blocks that the system is asked
/// to back with huge pages: a frame touches thousands of objects, and with ordinary pages the
/// address translations miss as often as the data does. Freed memory is kept for the next object
/// of its class and is not given back while the program runs. Objects above 1 KB come from the
/// ordinary heap.
class SmallObjectPool
{
public:
    static constexpr size_t kClassSize = 64;
    static constexpr size_t kLargestPooled = 1024;
    static constexpr size_t kBlockSize = 2 * 1024 * 1024;

    SmallObjectPool() = default;
    ~SmallObjectPool();
    SmallObjectPool(const SmallObjectPool&) = delete;
    SmallObjectPool& operator=(const SmallObjectPool&) = delete;

    /// The pool the scene's objects share. It lives until the program ends: objects may be freed
    /// by other static objects' destructors.
    [[nodiscard]] static SmallObjectPool& Shared();

    /// Memory for `size` bytes, aligned for any ordinary type. Throws std::bad_alloc when the
    /// system has none left.
    [[nodiscard]] void* Allocate(size_t size);
    /// Gives back memory from Allocate with the same `size`.
    void Free(void* memory, size_t size);

private:
    struct FreeLink
    {
        FreeLink* next;
    };
    static constexpr size_t kClasses = kLargestPooled / kClassSize;

    std::mutex m_mutex;
    FreeLink* m_free[kClasses] = {};
    char* m_next = nullptr;
    char* m_end = nullptr;
    std::vector<void*> m_blocks;
};

/// Base for classes whose objects come from the shared pool. The sanitizer builds keep the
/// ordinary heap, so that leaks and uses after free of these objects stay visible there.
class PooledObject
{
public:
    static void* operator new(size_t size);
    static void operator delete(void* memory, size_t size);
};
