/*
 * Checks that SharedSingleton keeps its instance in an IntrusivePtr cell: Instance creates one on
 * demand, DestroyInstance drops only the cell's reference, and assigning to Instance() replaces
 * the held object. g_destroyed counts Service destructions, showing when the last reference really
 * goes.
 */
#include "engine/core/SharedSingleton.h"

#include "engine/core/RefCountedObject.h"

#include <gtest/gtest.h>

namespace {

int g_destroyed = 0;

class Service : public RefCountedObject, public SharedSingleton<Service>
{
public:
    ~Service() override { ++g_destroyed; }
    int m_value = 0;
};

} // namespace

TEST(SharedSingletonTest, CellReleasesItsReferenceAndIsCreatedAfresh)
{
    g_destroyed = 0;
    EXPECT_FALSE(Service::HasInstance());
    IntrusivePtr<Service> first = Service::Instance();
    first->m_value = 7;
    // Two references: the cell's and first's.
    EXPECT_EQ(first->GetRefCount(), 2);

    // A holder's copy outlives the cell.
    Service::DestroyInstance();
    EXPECT_FALSE(Service::HasInstance());
    EXPECT_EQ(g_destroyed, 0);
    EXPECT_EQ(first->GetRefCount(), 1);

    IntrusivePtr<Service> second = Service::Instance();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->m_value, 0);
    first.Reset();
    EXPECT_EQ(g_destroyed, 1);

    // The cell may point elsewhere and back.
    IntrusivePtr<Service> replacement = MakeIntrusive<Service>();
    // Instance() returns the cell itself, so assigning to it swaps the held object.
    Service::Instance() = replacement;
    EXPECT_EQ(Service::Instance(), replacement);
    Service::Instance() = second;
    EXPECT_EQ(replacement->GetRefCount(), 1);
    second.Reset();
    Service::DestroyInstance();
    // Counts first and second; replacement is still held by its local pointer.
    EXPECT_EQ(g_destroyed, 2);
}
