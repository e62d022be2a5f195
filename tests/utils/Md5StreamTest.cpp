#include "utils/Md5Stream.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <random>

using TestSupport::TempDir;

namespace {

std::string RandomBytes(size_t size) {
    std::mt19937 generator(7);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

std::string Md5sumOf(const TempDir& dir, const std::string& bytes) {
    TestSupport::WriteFile(dir.path() / "reference", bytes);
    std::string digest =
        TestSupport::RunCommand("md5sum '" + (dir.path() / "reference").string() + "' | cut -c1-32").output;
    digest.pop_back();
    return digest;
}

} // namespace

// Pieces from one byte to several MiB cross both the gathering of small pieces and the queue's limit.
TEST(Md5Stream, PiecesOfEverySizeGiveTheDigestOfTheWhole) {
    TempDir dir;
    const std::string bytes = RandomBytes(24 * 1024 * 1024 + 17);
    Utils::Md5Stream digest;
    std::mt19937 generator(11);
    for (size_t at = 0; at < bytes.size();) {
        const size_t piece = std::min<size_t>(bytes.size() - at, size_t{1} << (generator() % 24));
        digest.Add(bytes.data() + at, piece);
        at += piece;
    }
    EXPECT_EQ(digest.Hex(), Md5sumOf(dir, bytes));
    EXPECT_EQ(digest.Hex(), "") << "a finished stream has no second digest";
}

TEST(Md5Stream, RestartForgetsWhatWasAddedAndAFilePrefixContinues) {
    TempDir dir;
    const std::string bytes = RandomBytes(3 * 1024 * 1024);
    Utils::Md5Stream digest;
    digest.Add("discarded", 9);
    digest.Restart();
    TestSupport::WriteFile(dir.path() / "part", bytes.substr(0, 1000000));
    ASSERT_TRUE(digest.AddFilePrefix((dir.path() / "part").string(), 1000000));
    digest.Add(bytes.data() + 1000000, bytes.size() - 1000000);
    EXPECT_EQ(digest.Hex(), Md5sumOf(dir, bytes));

    digest.Restart();
    EXPECT_FALSE(digest.AddFilePrefix((dir.path() / "part").string(), 1000001)) << "the file is shorter";
    EXPECT_EQ(digest.Hex(), "");
    digest.Restart();
    EXPECT_FALSE(digest.AddFilePrefix((dir.path() / "missing").string(), 1));
    digest.Restart();
    EXPECT_EQ(digest.Hex(), "d41d8cd98f00b204e9800998ecf8427e");
}
