/*
 * Drives one SkipFailingSteps object through successes, a toolkit error, a foreign exception and
 * clear(), where each check relies on the state left by the steps before it.
 */
#include "platform/toolkit/error.h"

#include <gtest/gtest.h>

TEST(SkipFailingSteps, RecordsTheLastFailureAndGoesOn)
{
    tk::SkipFailingSteps steps;
    int ran = 0;
    EXPECT_TRUE(steps.run([&] { ++ran; }));
    EXPECT_FALSE(steps.run([] { throw tk::Error(tk::ErrPropertyMissing, "no such property"); }));
    EXPECT_EQ(steps.lastError(), tk::ErrPropertyMissing);
    EXPECT_TRUE(steps.run([&] { ++ran; }));
    EXPECT_EQ(steps.lastError(), tk::ErrPropertyMissing) << "a later success keeps the last error";
    EXPECT_FALSE(steps.run([] { throw std::runtime_error("other"); }));
    // An exception of another type is also swallowed, and recorded as ErrInvalidCall.
    EXPECT_EQ(steps.lastError(), tk::ErrInvalidCall);
    steps.clear();
    EXPECT_EQ(steps.lastError(), 0);
    EXPECT_EQ(ran, 2);
}
