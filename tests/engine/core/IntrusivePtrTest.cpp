/*
 * Tests IntrusivePtr over RefCountedObject, whose count lives inside the object. The count starts
 * at zero, each holding pointer adds one, and dropping the last holder deletes the object. Tracked
 * bumps an external counter in its destructor, so each test can check exactly when, and how often,
 * deletion happens. The cases cover copies, temporaries, self-assignment, the order of add and
 * release in assignment, raw-pointer and null assignment, static casts, moves, and manual
 * IncRef/DecRef.
 */
#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <gtest/gtest.h>

namespace {

// The int that m_deletions points to must outlive the object, since the destructor writes through
// it.
struct Tracked : RefCountedObject
{
    explicit Tracked(int* deletions) : m_deletions(deletions) {}
    ~Tracked() override { ++*m_deletions; }
    int* m_deletions;
};

// Adds a field so that the cast test can read through the derived pointer.
struct Derived : Tracked
{
    using Tracked::Tracked;
    int m_value = 7;
};

TEST(IntrusivePtr, NewObjectStartsAtZeroAndFirstHolderMakesOne)
{
    int deletions = 0;
    auto* raw = new Tracked(&deletions);
    // A bare new object holds no count until some IntrusivePtr takes it.
    EXPECT_EQ(raw->GetRefCount(), 0);
    {
        IntrusivePtr<Tracked> p(raw);
        EXPECT_EQ(raw->GetRefCount(), 1);
        IntrusivePtr<Tracked> copy = p;
        EXPECT_EQ(raw->GetRefCount(), 2);
    }
    EXPECT_EQ(deletions, 1);
}

TEST(IntrusivePtr, TemporaryIsDeletedExactlyOnce)
{
    int deletions = 0;
    // An unnamed temporary is destroyed at the end of the full expression, which releases and
    // deletes the object right there.
    IntrusivePtr<Tracked>(new Tracked(&deletions));
    EXPECT_EQ(deletions, 1);
}

TEST(IntrusivePtr, SelfAssignmentKeepsObjectAlive)
{
    int deletions = 0;
    IntrusivePtr<Tracked> p(new Tracked(&deletions));
    IntrusivePtr<Tracked>& alias = p;
    // Assigning from itself, and below from its own raw pointer, must not drop the count to zero
    // in between.
    p = alias;
    EXPECT_EQ(deletions, 0);
    ASSERT_FALSE(p.IsNull());
    EXPECT_EQ(p->GetRefCount(), 1);
    p = p.Get();
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(p->GetRefCount(), 1);
}

TEST(IntrusivePtr, AssignmentAddsBeforeReleasingOld)
{
    // The only holder of the new object is kept alive by the old one: releasing first would free it.
    struct Node : RefCountedObject
    {
        IntrusivePtr<Node> m_next;
    };
    IntrusivePtr<Node> head(new Node);
    head->m_next = new Node;
    // The new target's only holder is the old head's m_next. Adding to the new object before
    // releasing the old one keeps it alive while the old head is deleted.
    head = head->m_next;
    ASSERT_FALSE(head.IsNull());
    EXPECT_EQ(head->GetRefCount(), 1);
    EXPECT_TRUE(head->m_next.IsNull());
}

TEST(IntrusivePtr, RawAndByValueAssignmentReleaseOld)
{
    int deletions = 0;
    IntrusivePtr<Tracked> p(new Tracked(&deletions));
    p = new Tracked(&deletions);
    EXPECT_EQ(deletions, 1);
    auto byValue = [&](IntrusivePtr<Tracked> other) { p = other; };
    // Inside the call the by-value parameter and p both hold the object, giving a count of 2. When
    // the parameter is destroyed on return, the count falls back to 1.
    byValue(IntrusivePtr<Tracked>(new Tracked(&deletions)));
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(p->GetRefCount(), 1);
    p = nullptr;
    EXPECT_EQ(deletions, 3);
    EXPECT_TRUE(p.IsNull());
}

TEST(IntrusivePtr, StaticCastSharesTheObject)
{
    int deletions = 0;
    IntrusivePtr<Tracked> base(new Derived(&deletions));
    // The cast shares the same count, so both pointers together give 2. The object dies only when
    // the second one resets.
    IntrusivePtr<Derived> derived = StaticPointerCast<Derived>(base);
    EXPECT_EQ(derived.Get(), base.Get());
    EXPECT_EQ(base->GetRefCount(), 2);
    EXPECT_EQ(derived->m_value, 7);
    base.Reset();
    EXPECT_EQ(deletions, 0);
    derived.Reset();
    EXPECT_EQ(deletions, 1);
}

TEST(IntrusivePtr, DecRefReturnsCountWithoutDeleting)
{
    int deletions = 0;
    auto* raw = new Tracked(&deletions);
    raw->IncRef();
    raw->IncRef();
    // DecRef only reports the remaining count. At zero it leaves deletion to the caller, which is
    // why the test deletes the object by hand.
    EXPECT_EQ(raw->DecRef(), 1);
    EXPECT_EQ(raw->DecRef(), 0);
    EXPECT_EQ(deletions, 0);
    delete raw;
    EXPECT_EQ(deletions, 1);
}

TEST(IntrusivePtr, MoveTransfersWithoutCounting)
{
    int deletions = 0;
    IntrusivePtr<Tracked> a(new Tracked(&deletions));
    IntrusivePtr<Tracked> b = std::move(a);
    EXPECT_TRUE(a.IsNull());
    EXPECT_EQ(b->GetRefCount(), 1);
    IntrusivePtr<Tracked> c(new Tracked(&deletions));
    // Move assignment releases c's old object (one deletion) and takes b's without touching its
    // count, which stays 1.
    c = std::move(b);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(c->GetRefCount(), 1);
}

} // namespace
