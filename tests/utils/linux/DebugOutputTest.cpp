/*
 * Checks that wide debug text reaches standard error unchanged as UTF-8, line ending included.
 */
#include "utils/DebugOutput.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST(DebugOutput, TextGoesToStandardErrorInUtf8) {
    EXPECT_EQ(TestSupport::CaptureStandardError([] { Utils::WriteDebugText(L"安装 \U0001F600\r\n"); }),
              "安装 \U0001F600\r\n");
}
