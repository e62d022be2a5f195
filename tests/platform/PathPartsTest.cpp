/*
 * Checks DirectoryOf and FileNameOf against every case in this system's kPathPartsCases table,
 * naming the path on each failure.
 */
#include "platform/KnownFolders.h"

#include "tests/platform/PathParts.h"

#include <gtest/gtest.h>

TEST(PathParts, DirectoryAndNameSplitAtTheLastSeparator) {
    for (const PathPartsCase& c : kPathPartsCases) {
        EXPECT_EQ(Platform::DirectoryOf(c.path), c.directory) << c.path;
        EXPECT_EQ(Platform::FileNameOf(c.path), c.name) << c.path;
    }
}
