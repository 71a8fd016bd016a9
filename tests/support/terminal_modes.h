#pragma once
#include <gtest/gtest.h>
#include <termios.h>

namespace cdinsert::test {

// Whether two terminal settings agree in every flag word and control character.
testing::AssertionResult sameModes(const termios& expected, const termios& actual);

}  // namespace cdinsert::test
