/*
 * Checks the skin archive reader against an archive that the skin-pack tool builds from the
 * fixture skin folder during each test's setup. SetUp packs the folder into a temporary directory,
 * opens the resulting bytes with OpenMemory, and each test then queries that one archive through
 * entries, FindEntry and ExtractEntry. Round-trip checks compare entry contents with the files on
 * disk; the other tests cover lookup rules, buffer sizes, refused input and damage inside the
 * compressed data. RawNames reads the same bytes with libarchive directly, so that what the reader
 * drops can be compared with what the packer wrote.
 */
#include "uilib/SkinArchive.h"

#include "tests/uilib/SkinFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <string>

using namespace UiLib;
using TestSupport::TempDir;

namespace {

// Every header of a 7z archive, directories included, sorted.
std::vector<std::string> RawNames(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> names;
    // Only the 7z format is enabled, so bytes in any other format fail to open and give an empty
    // list.
    archive* reader = archive_read_new();
    archive_read_support_format_7zip(reader);
    archive_entry* header = nullptr;
    // When opening fails no header is read, and the empty list still goes through the free and the
    // sort below.
    if (archive_read_open_memory(reader, bytes.data(), bytes.size()) == ARCHIVE_OK)
        while (archive_read_next_header(reader, &header) == ARCHIVE_OK)
            names.push_back(archive_entry_pathname(header));
    archive_read_free(reader);
    // Sorting makes the comparison independent of the order in which the packer wrote its headers.
    std::sort(names.begin(), names.end());
    return names;
}

// Each test gets a fresh temporary directory, packed archive and reader. m_Dir is declared first,
// so it is constructed before SetUp uses its path.
class SkinArchiveTest : public testing::Test {
protected:
    void SetUp() override {
        m_Packed = SkinFixture::Pack(SkinFixture::Folder(), m_Dir.path() / "skin.7z");
        m_Archive = SkinArchive::OpenMemory(m_Packed);
        // A fatal failure in SetUp keeps gtest from running the test body, so no test dereferences
        // a null m_Archive.
        ASSERT_TRUE(m_Archive);
    }

    // Indexes entries() with the index FindEntry returns and yields that entry's stored path, or
    // the "<not found>" marker, so hits and misses compare as plain strings in one table.
    std::wstring FoundPath(const std::wstring& name) const {
        auto found = m_Archive->FindEntry(name);
        return found ? m_Archive->entries()[found->index].path : L"<not found>";
    }

    TempDir m_Dir;
    std::vector<uint8_t> m_Packed;
    std::unique_ptr<SkinArchive> m_Archive;
};

TEST_F(SkinArchiveTest, PackedFolderReadsBackFileByFileWithoutDirectories) {
    std::vector<std::wstring> paths;
    for (const auto& entry : m_Archive->entries()) {
        paths.push_back(entry.path);
        // pathLength counts one more than the characters; for example, "dot.xml" has 7 characters,
        // so 8 is expected.
        EXPECT_EQ(entry.pathLength, entry.path.size() + 1);
        EXPECT_EQ(entry.size, entry.bytes.size());
        // Entry paths are relative and use forward slashes, so joining them to the fixture folder
        // finds each source file.
        std::filesystem::path onDisk = SkinFixture::Folder() / std::filesystem::path(entry.path);
        EXPECT_EQ(entry.bytes, SkinFixture::FileBytes(onDisk)) << onDisk;
    }
    // The reader's order is not part of what is checked, so both lists are sorted.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::wstring>{L"dot.xml", L"mainWnd.xml", L"res/common/opaque.png",
                                                L"res/mainWnd/bg1.png", L"titleBar.xml"}));
    // The packer stores the directories too, so the reader really had some to skip.
    EXPECT_EQ(RawNames(m_Packed), (std::vector<std::string>{"dot.xml", "mainWnd.xml", "res/", "res/common/",
                                                            "res/common/opaque.png", "res/mainWnd/",
                                                            "res/mainWnd/bg1.png", "titleBar.xml"}));

    // Packing is reproducible: the same folder gives the same bytes.
    EXPECT_EQ(SkinFixture::Pack(SkinFixture::Folder(), m_Dir.path() / "again.7z"), m_Packed);
}

TEST_F(SkinArchiveTest, LookupIgnoresCaseAndTakesBackslashesAsSlashes) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"mainWnd.xml", L"mainWnd.xml"},
        {L"MainWnd.xml", L"mainWnd.xml"},
        {L"MAINWND.XML", L"mainWnd.xml"},
        {L"res\\mainWnd\\bg1.png", L"res/mainWnd/bg1.png"},
        {L"RES\\MAINWND/BG1.PNG", L"res/mainWnd/bg1.png"},
        {L"res", L"<not found>"}, // directories are not entries
        {L"res/mainWnd", L"<not found>"},
        {L"res/mainWnd/", L"<not found>"},
        {L"mainWnd.xm", L"<not found>"},
        {L"mainWnd.xml ", L"<not found>"},
        {L"/mainWnd.xml", L"<not found>"},
        {L"", L"<not found>"},
    };
    // The name is narrowed character by character only for the failure message; every name in the
    // table is ASCII.
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(FoundPath(name), expected)
            << "looking up \"" << std::string(name.begin(), name.end()) << '"';
}

TEST_F(SkinArchiveTest, ExtractCopiesIntoABufferOfTheEntrySize) {
    auto found = m_Archive->FindEntry(L"mainWnd.xml");
    ASSERT_TRUE(found);
    // The buffer is exactly the entry's size, which the next check shows is the smallest size
    // ExtractEntry accepts.
    std::vector<uint8_t> buffer(size_t(found->size));
    ASSERT_TRUE(m_Archive->ExtractEntry(found->index, buffer));
    EXPECT_EQ(buffer, SkinFixture::FileBytes(SkinFixture::Folder() / "mainWnd.xml"));

    // A buffer one byte short is refused rather than partly filled.
    std::vector<uint8_t> tooSmall(buffer.size() - 1);
    EXPECT_FALSE(m_Archive->ExtractEntry(found->index, tooSmall));
    // An index equal to entries().size() is one past the last entry.
    EXPECT_FALSE(m_Archive->ExtractEntry(m_Archive->entries().size(), buffer));
}

TEST_F(SkinArchiveTest, UnreadableBytesGiveNoArchive) {
    // Keeps only the first half of the archive's bytes.
    std::vector<uint8_t> truncated(m_Packed.begin(), m_Packed.begin() + long(m_Packed.size() / 2));
    std::vector<uint8_t> badSignature = m_Packed;
    // Inverting every bit of the first byte breaks the signature while leaving the rest of the
    // archive intact.
    badSignature[0] ^= 0xFF;
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"empty", {}},
        {"not an archive", SkinFixture::Bytes("PK\3\4 this is not a 7z archive")},
        {"truncated", truncated},
        {"signature", badSignature},
    };
    for (const auto& [what, bytes] : cases)
        EXPECT_FALSE(SkinArchive::OpenMemory(bytes)) << what;
    // A path that does not exist gives no archive, just as unreadable bytes do.
    EXPECT_FALSE(SkinArchive::OpenFile(m_Dir.path() / "missing.7z"));
}

TEST_F(SkinArchiveTest, DamagedDataEndsTheEntriesAtTheFirstFileThatFailsToDecompress) {
    // The packed data starts after the 32-byte signature header; the whole folder is one solid
    // stream, so damage there loses its first file already, and with it every later one.
    std::vector<uint8_t> damaged = m_Packed;
    // Flipping bits 16 bytes into the packed data leaves the headers readable, so OpenMemory still
    // returns an archive, but the entry list ends before its first file.
    damaged[32 + 16] ^= 0x55;
    auto archive = SkinArchive::OpenMemory(damaged);
    ASSERT_TRUE(archive);
    EXPECT_TRUE(archive->entries().empty());
    EXPECT_FALSE(archive->FindEntry(L"mainWnd.xml"));
}

} // namespace
