#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace testsupport {

/// Compares two long texts (a payload in hexadecimal, a file's content). On a difference the
/// failure says the two lengths and where they first differ, with a short stretch of each from a
/// little before that place, instead of printing both texts whole.
inline ::testing::AssertionResult SameLongText(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    constexpr size_t kBefore = 16;
    constexpr size_t kShown = 64;
    const auto mismatch = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    const size_t at = static_cast<size_t>(mismatch.first - actual.begin());
    const size_t from = at > kBefore ? at - kBefore : 0;
    const auto stretch = [from](const std::string& text) {
        const std::string part = from < text.size() ? text.substr(from, kShown) : std::string();
        return "\"" + part + "\"" + (from + kShown < text.size() ? "..." : "");
    };
    return ::testing::AssertionFailure() << "the texts differ at character " << at << " (lengths: actual "
                                         << actual.size() << ", expected " << expected.size() << ")\n"
                                         << "  actual   from " << from << ": " << stretch(actual) << "\n"
                                         << "  expected from " << from << ": " << stretch(expected);
}

} // namespace testsupport
