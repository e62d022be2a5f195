/*
 * Walks one file in a temporary directory through every FileOpening mode: Read on a missing path
 * reports Missing, CreateNew makes the file and refuses a taken name, Append writes after the
 * existing bytes, and ReadRest returns the whole content.
 */
#include "platform/RegularFile.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace Platform;

TEST(RegularFile, OpensRegularFilesInEveryWay) {
    TestSupport::TempDir dir;
    const std::wstring path = (dir.path() / "data").wstring();
    EXPECT_EQ(RegularFile(path, FileOpening::Read).Problem(), FileProblem::Missing);
    {
        RegularFile created(path, FileOpening::CreateNew);
        ASSERT_TRUE(created.IsOpen());
        EXPECT_TRUE(created.WriteAll("one", 3));
    }
    EXPECT_EQ(RegularFile(path, FileOpening::CreateNew).Problem(), FileProblem::Failed)
        << "the name is taken";
    EXPECT_TRUE(RegularFile(path, FileOpening::Append).WriteAll("two", 3));
    RegularFile read(path, FileOpening::Read);
    std::string bytes;
    ASSERT_TRUE(read.ReadRest(bytes));
    EXPECT_EQ(bytes, "onetwo");
}
