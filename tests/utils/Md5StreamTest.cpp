/*
 * Checks the incremental digest against the standard reference texts and its Restart. Then checks
 * the streaming digest, fed in pieces of random sizes or partly from a file, against a one-piece
 * digest of the same bytes from digestOf. Hex finishes the stream's digest, so a test restarts the
 * stream before feeding it again. A failed AddFilePrefix leaves Hex empty until the next Restart.
 */
#include "utils/Md5Stream.h"
#include "utils/Md5Digest.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <random>

using TestSupport::TempDir;

namespace {

std::string RandomBytes(size_t size) {
    // A fixed seed gives the same bytes on every run, so a failing piece size can be reproduced.
    std::mt19937 generator(7);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

// Lower-case hex, high half of each byte first: a byte 0xA7 gives "a7", since 0xA7 >> 4 is 10 and
// 0xA7 & 15 is 7.
std::string hex(const uint8_t (&digest)[Utils::Md5Digest::kSize]) {
    std::string text;
    for (uint8_t byte : digest) {
        text += "0123456789abcdef"[byte >> 4];
        text += "0123456789abcdef"[byte & 15];
    }
    return text;
}

// The system's digest of the bytes in one piece: the reference for the stream's pieces.
std::string digestOf(std::string_view bytes) {
    Utils::Md5Digest digest;
    uint8_t result[Utils::Md5Digest::kSize];
    // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
    // returning void, and this one returns the text.
    EXPECT_TRUE(digest.Restart());
    EXPECT_TRUE(digest.Add(bytes.data(), bytes.size()));
    EXPECT_TRUE(digest.Finish(result));
    return hex(result);
}

} // namespace

// The reference values of the digest's definition, and one across many blocks; each system has its
// own implementation underneath.
TEST(Md5Digest, DigestsOfTheReferenceTexts) {
    struct Case {
        std::string text, md5;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    };
    // The failure message shows at most 80 characters, so the million-byte case does not flood the
    // log.
    for (const auto& c : cases)
        EXPECT_EQ(digestOf(c.text), c.md5) << c.text.substr(0, 80);
}

TEST(Md5Digest, RestartBeginsAFreshDigest) {
    Utils::Md5Digest digest;
    uint8_t result[Utils::Md5Digest::kSize];
    ASSERT_TRUE(digest.Restart());
    ASSERT_TRUE(digest.Add("discarded", 9));
    ASSERT_TRUE(digest.Restart());
    ASSERT_TRUE(digest.Add("ab", 2));
    ASSERT_TRUE(digest.Add("c", 1));
    ASSERT_TRUE(digest.Finish(result));
    EXPECT_EQ(hex(result), "900150983cd24fb0d6963f7d28e17f72");
    ASSERT_TRUE(digest.Restart()); // after a finished digest too
    ASSERT_TRUE(digest.Finish(result));
    EXPECT_EQ(hex(result), "d41d8cd98f00b204e9800998ecf8427e");
}

// Pieces from one byte to several MiB cross both the gathering of small pieces and the queue's limit.
TEST(Md5Stream, PiecesOfEverySizeGiveTheDigestOfTheWhole) {
    // 17 bytes beyond 24 MiB, so the last piece is cut short to what remains.
    const std::string bytes = RandomBytes(24 * 1024 * 1024 + 17);
    Utils::Md5Stream digest;
    std::mt19937 generator(11);
    for (size_t at = 0; at < bytes.size();) {
        // Each piece is a power of two from 1 byte to 8 MiB, with exponent generator() % 24 in
        // 0..23, trimmed to what is left; exponent 5 gives a 32-byte piece.
        const size_t piece = std::min<size_t>(bytes.size() - at, size_t{1} << (generator() % 24));
        digest.Add(bytes.data() + at, piece);
        at += piece;
    }
    EXPECT_EQ(digest.Hex(), digestOf(bytes));
    EXPECT_EQ(digest.Hex(), "") << "a finished stream has no second digest";
}

TEST(Md5Stream, RestartForgetsWhatWasAddedAndAFilePrefixContinues) {
    TempDir dir;
    const std::string bytes = RandomBytes(3 * 1024 * 1024);
    Utils::Md5Stream digest;
    digest.Add("discarded", 9);
    // Restart must forget "discarded", or the result would not match digestOf(bytes).
    digest.Restart();
    TestSupport::WriteFile(dir.path() / "part", bytes.substr(0, 1000000));
    // The first million bytes are read from the file and the rest added from memory; together they
    // must digest as one stream.
    ASSERT_TRUE(digest.AddFilePrefix((dir.path() / "part").string(), 1000000));
    digest.Add(bytes.data() + 1000000, bytes.size() - 1000000);
    EXPECT_EQ(digest.Hex(), digestOf(bytes));

    digest.Restart();
    EXPECT_FALSE(digest.AddFilePrefix((dir.path() / "part").string(), 1000001)) << "the file is shorter";
    EXPECT_EQ(digest.Hex(), "");
    digest.Restart();
    EXPECT_FALSE(digest.AddFilePrefix((dir.path() / "missing").string(), 1));
    digest.Restart();
    // With nothing added after Restart, the digest is that of empty input.
    EXPECT_EQ(digest.Hex(), "d41d8cd98f00b204e9800998ecf8427e");
}
