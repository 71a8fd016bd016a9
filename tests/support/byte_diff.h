#pragma once
#include <gtest/gtest.h>

#include <string_view>

namespace cdinsert::test {

// Whether two byte streams are equal; on a difference, says where it begins
// and shows both streams around it, with the bytes escaped.
testing::AssertionResult sameBytes(std::string_view expected, std::string_view actual);

}  // namespace cdinsert::test
