/*
 * Checks that Singleton<T> creates its instance on first Instance call, tolerates a repeated
 * DestroyInstance, hands out a fresh default object after destruction, and destroys instances at
 * process exit in reverse order of creation. Constructors and destructors are private and
 * reachable through the befriended base; g_events records each creation and destruction, and the
 * destructors also write to stderr so the exit test can match their order.
 */
#include "engine/core/Singleton.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_events;

class First : public Singleton<First>
{
    friend Singleton<First>;
    First() { g_events.push_back("create First"); }
    ~First()
    {
        g_events.push_back("destroy First");
        fprintf(stderr, "[destroy First]");
    }

public:
    int m_value = 0;
};

class Second : public Singleton<Second>
{
    friend Singleton<Second>;
    Second() { g_events.push_back("create Second"); }
    ~Second()
    {
        g_events.push_back("destroy Second");
        fprintf(stderr, "[destroy Second]");
    }
};

TEST(Singleton, CreatedOnFirstUseOnly)
{
    // Cleared because earlier use in the program may already have logged events.
    g_events.clear();
    EXPECT_FALSE(First::HasInstance());
    First& a = First::Instance();
    First& b = First::Instance();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(g_events, std::vector<std::string>{"create First"});
    First::DestroyInstance();
    EXPECT_FALSE(First::HasInstance());
}

TEST(Singleton, AccessAfterDestructionGivesFreshDefaultInstance)
{
    First::Instance().m_value = 42;
    First::DestroyInstance();
    First::DestroyInstance(); // a second destroy is harmless
    EXPECT_EQ(First::Instance().m_value, 0);
    First::DestroyInstance();
}

TEST(Singleton, ExitListDestroysInReverseOrderOfCreation)
{
    // A child process exits for real, so the exit-time list does the destroying.
    EXPECT_EXIT(
        {
            Second::Instance();
            First::Instance();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "\\[destroy First\\]\\[destroy Second\\]");
}

} // namespace
