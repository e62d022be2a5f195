#include "utils/TextConversion.h"

#include <gtest/gtest.h>

TEST(TextConversion, TheSystemCodePageIsUtf8Here) {
    // The locale's codeset (and the plain C locale is read as UTF-8).
    EXPECT_EQ(Utils::ToNarrow(L"/tmp/安装", 0), "/tmp/\xE5\xAE\x89\xE8\xA3\x85");
}
