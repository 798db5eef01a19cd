/*
 * Checks that SmallObjectPool hands out aligned, non-overlapping memory for mixed sizes across
 * several blocks, reuses a freed slot only for a request of the same size class, and serves
 * PooledObject-derived classes created and deleted through their base. Each allocation is filled
 * with its own byte and recorded, so any later overwrite shows up as a wrong byte.
 */
#include "engine/core/SmallObjectPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Allocation
{
    unsigned char* memory;
    size_t size;
    unsigned char fill;
};

TEST(SmallObjectPoolTest, ObjectsOfMixedSizesNeverOverlapAcrossBlocks)
{
    SmallObjectPool pool;
    std::vector<Allocation> allocations;
    // Sizes at and around the class edges, the largest pooled size and beyond it; together far
    // more than one block holds.
    const size_t sizes[] = {1, 63, 64, 65, 176, 520, 1023, 1024, 1025, 4000};
    size_t total = 0;
    // Rounds repeat until more than three blocks' worth of bytes is allocated, forcing objects
    // into several blocks.
    for (int round = 0; total < 3 * SmallObjectPool::kBlockSize; ++round)
    {
        for (size_t size : sizes)
        {
            auto* memory = static_cast<unsigned char*>(pool.Allocate(size));
            ASSERT_NE(memory, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % alignof(std::max_align_t), 0u) << size;
            // Index x 37 + 1 wraps at 256; since 37 is odd, 256 consecutive allocations get
            // distinct bytes, so an overlap with a neighbour shows.
            const auto fill = static_cast<unsigned char>(allocations.size() * 37 + 1);
            std::memset(memory, fill, size);
            allocations.push_back({memory, size, fill});
            total += size;
        }
    }
    for (const Allocation& a : allocations)
    {
        for (size_t i = 0; i < a.size; ++i)
            ASSERT_EQ(a.memory[i], a.fill) << "an object of " << a.size << " bytes was overwritten";
    }
    for (const Allocation& a : allocations)
        pool.Free(a.memory, a.size);
}

TEST(SmallObjectPoolTest, FreedMemoryServesTheNextObjectOfItsClassOnly)
{
    SmallObjectPool pool;
    void* node = pool.Allocate(520);
    void* sprite = pool.Allocate(176);
    pool.Free(node, 520);
    // Another class does not take it; the same class (any size within it) does.
    void* small = pool.Allocate(100);
    EXPECT_NE(small, node);
    void* again = pool.Allocate(513);
    EXPECT_EQ(again, node);
    pool.Free(small, 100);
    pool.Free(again, 513);
    pool.Free(sprite, 176);
}

struct PooledBase : PooledObject
{
    // The virtual destructor makes deletion through unique_ptr<PooledBase> run PooledLarge's
    // destructor, so the derived object's size is the one released.
    virtual ~PooledBase() = default;
    int value = 7;
};

struct PooledLarge : PooledBase
{
    explicit PooledLarge(int v) { std::memset(bytes, v, sizeof bytes); }
    // 700 bytes make PooledLarge a different size from PooledBase, so both classes of the pool are
    // used.
    unsigned char bytes[700];
};

TEST(SmallObjectPoolTest, PooledClassesAreCreatedAndDeletedThroughTheirBase)
{
    std::vector<std::unique_ptr<PooledBase>> objects;
    for (int i = 0; i < 1000; ++i)
    {
        if (i % 2)
            objects.push_back(std::make_unique<PooledLarge>(i & 0xFF));
        else
            objects.push_back(std::make_unique<PooledBase>());
    }
    for (size_t i = 0; i < objects.size(); ++i)
    {
        EXPECT_EQ(objects[i]->value, 7);
        if (i % 2)
        {
            EXPECT_EQ(static_cast<PooledLarge&>(*objects[i]).bytes[699], static_cast<unsigned char>(i & 0xFF));
        }
    }
    // Deleting through the base hands each object's own size back.
    objects.clear();
    // After all objects are freed, a new PooledLarge still gets its base member initialised to 7.
    std::unique_ptr<PooledBase> reused = std::make_unique<PooledLarge>(1);
    EXPECT_EQ(reused->value, 7);
}

} // namespace
