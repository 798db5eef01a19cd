/*
 * Serves sizes up to kLargestPooled from per-class free lists backed by a bump allocator. Allocate
 * rounds a size up to its 64-byte class and reuses the head of that class's list; otherwise it
 * carves bytes from the current block and starts a new block when too little is left. Free pushes
 * memory onto the list of the class its size maps to. One mutex guards the lists and the bump
 * pointers.
 */
#include "engine/core/SmallObjectPool.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define TARVIK_POOL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVIK_POOL_SANITIZED 1
#endif
#endif

#if defined(TARVIK_POOL_SANITIZED)
#include <sanitizer/asan_interface.h>
#define TARVIK_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define TARVIK_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define TARVIK_POISON(address, size) ((void)(address), (void)(size))
#define TARVIK_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace {

size_t ClassOf(size_t size)
{
    // Example: sizes 1 to 64 give class 0, 65 to 128 give class 1 and 1024 gives class 15; size 0
    // shares class 0.
    return size == 0 ? 0 : (size - 1) / SmallObjectPool::kClassSize;
}

} // namespace

SmallObjectPool::~SmallObjectPool()
{
    for (void* block : m_blocks)
        std::free(block);
}

SmallObjectPool& SmallObjectPool::Shared()
{
    // Never destroyed: a static object's destructor may still free a node after this one's ran.
    static SmallObjectPool* pool = new SmallObjectPool;
    return *pool;
}

void* SmallObjectPool::Allocate(size_t size)
{
    if (size > kLargestPooled)
        return ::operator new(size);
    const size_t index = ClassOf(size);
    const size_t bytes = (index + 1) * kClassSize;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (FreeLink* link = m_free[index])
    {
        // Freed memory is poisoned in sanitized builds, so it is unpoisoned before its link is
        // read.
        TARVIK_UNPOISON(link, bytes);
        m_free[index] = link->next;
        return link;
    }
    // Blocks are aligned to their own size and every class is a multiple of 64, so each carved
    // object starts on a 64-byte boundary.
    if (static_cast<size_t>(m_end - m_next) < bytes)
    {
        // The rest of the old block stays unused: at most one object's worth.
        void* block = std::aligned_alloc(kBlockSize, kBlockSize);
        if (!block)
            throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        // A hint: without huge pages the pool still works, with ordinary ones.
        (void)madvise(block, kBlockSize, MADV_HUGEPAGE);
#endif
        m_blocks.push_back(block);
        m_next = static_cast<char*>(block);
        m_end = m_next + kBlockSize;
    }
    void* memory = m_next;
    m_next += bytes;
    return memory;
}

void SmallObjectPool::Free(void* memory, size_t size)
{
    if (!memory)
        return;
    if (size > kLargestPooled)
    {
        ::operator delete(memory, size);
        return;
    }
    const size_t index = ClassOf(size);
    std::lock_guard<std::mutex> lock(m_mutex);
    auto* link = static_cast<FreeLink*>(memory);
    link->next = m_free[index];
    m_free[index] = link;
    // Poisoning comes last because the link just written lies inside the poisoned bytes.
    TARVIK_POISON(memory, (index + 1) * kClassSize);
}

void* PooledObject::operator new(size_t size)
{
#if defined(TARVIK_POOL_SANITIZED)
    return ::operator new(size);
#else
    return SmallObjectPool::Shared().Allocate(size);
#endif
}

void PooledObject::operator delete(void* memory, size_t size)
{
#if defined(TARVIK_POOL_SANITIZED)
    ::operator delete(memory, size);
#else
    SmallObjectPool::Shared().Free(memory, size);
#endif
}
