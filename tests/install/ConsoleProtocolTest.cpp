/*
 * Tests the installer's and the uninstaller's console parsers and the line reader that feeds them.
 * Table tests give each text to a fresh console with a ReportRecorder and compare the reported
 * events, in order, and the result Parse returns (go on, succeeded or failed). Other tests check
 * the text length limit, the scanning of InstallVersion and Encode, and how the reader splits
 * reads into lines. The last test joins reader and parser, so the code page set by one line
 * decodes the lines that follow it.
 */
#include "install/ConsoleProtocol.h"
#include "install/ConsoleLineReader.h"
#include "install/InstallCodes.h"
#include "install/InstallerConsole.h"
#include "install/UnInstallerConsole.h"
#include "tests/support/ReportRecorder.h"

#include <gtest/gtest.h>

using ConsoleProtocol::kFailed;
using ConsoleProtocol::kGoOn;
using ConsoleProtocol::kSucceeded;

namespace {

// One input, possibly several lines, with every event its parse must report, in order, and the
// result Parse must return at the end.
struct ParseCase {
    const wchar_t* text;
    std::vector<Event> events;
    int result;
};

// Wide text printed with escapes, so a failing case shows its CR, tab and non-ASCII characters.
std::string describe(const wchar_t* text) {
    return testing::PrintToString(std::wstring(text));
}

// Exactly kMaxText characters: the longest text value still reported as it is.
const std::wstring kLongest(ConsoleProtocol::kMaxText, L'p');

} // namespace

// The table shows that a value that is not a number reports 0.0, that State values must match case
// exactly after spaces, tabs and CR are trimmed, that Error reports 1000.0 with its text, that
// StartupStyle maps NonStartup, AutoStartup and UserStartup to 0, 1 and 2 and anything else to 0,
// that TopShowDetention=-1 becomes 4294967295 (-1 as an unsigned 32-bit number), and that only the
// FinsihCloseDetention spelling reports.
TEST(InstallerConsole, KeysGiveTheirEventsAndResults) {
    const ParseCase cases[] = {
        {L"Progress=0.5", {{IST_CODE_PROGRESS, 0.5, L""}}, kGoOn},
        {L"Progress=abc", {{IST_CODE_PROGRESS, 0.0, L""}}, kGoOn},
        // A line cut after its key, as the reader used to see split lines.
        {L"Progress=", {{IST_CODE_PROGRESS, 0.0, L""}}, kGoOn},
        {L"InstPath=/opt/Tovaclip", {{IST_CODE_INSTPATH, 0.0, L"/opt/Tovaclip"}}, kGoOn},
        {L"InstPath=", {{IST_CODE_INSTPATH, 0.0, L""}}, kGoOn},
        // Paths from a package writing CRLF lines must name real files.
        {L"InstPath=/opt/Tovaclip\r\nExePath=/opt/Tovaclip/Tovaclip.exe\r\n",
         {{IST_CODE_INSTPATH, 0.0, L"/opt/Tovaclip"}, {IST_CODE_EXEPATH, 0.0, L"/opt/Tovaclip/Tovaclip.exe"}},
         kGoOn},
        {L"StartExe=/a/b", {{IST_CODE_EXEPATH, 0.0, L"/a/b"}}, kGoOn},
        {L"UninstExePath=/a/u", {{IST_CODE_UNINSTEXE, 0.0, L"/a/u"}}, kGoOn},
        {L"UninstExe=/a/u", {{IST_CODE_UNINSTEXE, 0.0, L"/a/u"}}, kGoOn},
        {L"UninstEp=/a/uninst.ep", {{IST_CODE_UNINSTEP, 0.0, L"/a/uninst.ep"}}, kGoOn},
        {L"StartUrl=https://tovaclip.example/",
         {{IST_CODE_STARTURL, 0.0, L"https://tovaclip.example/"}},
         kGoOn},
        {L"Message=你好 world", {{IST_CODE_MESSAGE, 0.0, L"你好 world"}}, kGoOn},
        {L"State=Success", {{IST_CODE_SUCCESS, 0.0, L""}}, kSucceeded},
        {L"State= \tSuccess \r", {{IST_CODE_SUCCESS, 0.0, L""}}, kSucceeded},
        {L"State=success", {}, kGoOn},
        {L"State=Fail", {{IST_CODE_FAIL, 0.0, L"安装包安装失败"}}, kFailed},
        {L"Error=disk full", {{IST_CODE_FAIL, 1000.0, L"disk full"}}, kFailed},
        // Lines after a final line are still handled; the last final line decides.
        {L"State=Success\nError=disk full",
         {{IST_CODE_SUCCESS, 0.0, L""}, {IST_CODE_FAIL, 1000.0, L"disk full"}},
         kFailed},
        {L"State=Fail\nProgress=1\nState=Success",
         {{IST_CODE_FAIL, 0.0, L"安装包安装失败"},
          {IST_CODE_PROGRESS, 1.0, L""},
          {IST_CODE_SUCCESS, 0.0, L""}},
         kSucceeded},
        // The key must stand at the start of the line, exactly as written.
        {L"xProgress=0.5\n Progress=0.5\nprogress=0.5\nProgress 0.5", {}, kGoOn},
        {L"StartupStyle=NonStartup", {{IST_CODE_STARTUPSTYLE, 0.0, L""}}, kGoOn},
        {L"StartupStyle=AutoStartup", {{IST_CODE_STARTUPSTYLE, 1.0, L""}}, kGoOn},
        {L"StartupStyle= UserStartup\r", {{IST_CODE_STARTUPSTYLE, 2.0, L""}}, kGoOn},
        {L"StartupStyle=Sometimes", {{IST_CODE_STARTUPSTYLE, 0.0, L""}}, kGoOn},
        {L"TopShowDetention=3000", {{IST_CODE_TOPSHOW, 3000.0, L""}}, kGoOn},
        {L"TopShowDetention=-1", {{IST_CODE_TOPSHOW, 4294967295.0, L""}}, kGoOn},
        {L"TopShowDetention=soon", {{IST_CODE_TOPSHOW, 0.0, L""}}, kGoOn},
        {L"FinsihCloseDetention=0", {{IST_CODE_FINISHCLOSE, 0.0, L""}}, kGoOn},
        {L"FinishCloseDetention=5", {}, kGoOn},
        {L"InstallVersion=1.7.9\nEncode=UTF8", {}, kGoOn},
    };
    // A fresh recorder and console for each case, so a code page or an earlier final line cannot
    // carry over into the next case.
    for (const ParseCase& c : cases) {
        ReportRecorder recorder;
        CInstallerConsole console(recorder.Callback());
        EXPECT_EQ(console.Parse(c.text), c.result) << describe(c.text);
        EXPECT_EQ(recorder.Events(), c.events) << describe(c.text);
    }
}

TEST(InstallerConsole, TextValuesLongerThanTheLimitAreEmpty) {
    ReportRecorder recorder;
    CInstallerConsole console(recorder.Callback());
    // A trailing CR is not counted against the limit, so both InstPath lines keep kLongest.
    console.Parse(L"InstPath=" + kLongest);
    console.Parse(L"InstPath=" + kLongest + L"\r");
    // One character over the limit: the fail event still comes, with 1000.0, but its text is
    // empty.
    console.Parse(L"Error=" + kLongest + L"p");
    // The value is over the limit before it is trimmed, so no success event is reported, and the
    // expected list ends with the Error line.
    console.Parse(L"State=Success" + std::wstring(ConsoleProtocol::kMaxText, L' '));
    std::vector<Event> expected{
        {IST_CODE_INSTPATH, 0.0, kLongest}, {IST_CODE_INSTPATH, 0.0, kLongest}, {IST_CODE_FAIL, 1000.0, L""}};
    EXPECT_EQ(recorder.Events(), expected);
}

// Scanning stops at the first field that is not a number, and the fields from there on keep their
// earlier values. "2.x.5" replaces only the first, giving {2, 7, 9}. Leading whitespace and a
// minus sign are accepted, and no line of this key reports an event.
TEST(InstallerConsole, InstallVersionKeepsTheNumbersThatDoNotScan) {
    ReportRecorder recorder;
    CInstallerConsole console(recorder.Callback());
    console.Parse(L"InstallVersion=1.7.9");
    EXPECT_EQ(console.InstalledVersion(), (std::array<int32_t, 3>{1, 7, 9}));
    console.Parse(L"InstallVersion=2.x.5");
    EXPECT_EQ(console.InstalledVersion(), (std::array<int32_t, 3>{2, 7, 9}));
    console.Parse(L"InstallVersion= 3. 4.-5\r");
    EXPECT_EQ(console.InstalledVersion(), (std::array<int32_t, 3>{3, 4, -5}));
    EXPECT_TRUE(recorder.Events().empty());
}

// The installer takes "UTF8" as 65001 and otherwise a leading decimal number, so "936 (GBK)" gives
// 936 and "+1252" gives 1252. An overflowing number, a name or an empty value gives 0. The
// uninstaller knows only "UTF8" and sets 0 for everything else.
TEST(ConsoleEncode, InstallerTakesNumbersUninstallerOnlyUtf8) {
    struct Case {
        const wchar_t* value;
        int32_t installer;
        int32_t uninstaller;
    } cases[] = {
        {L"UTF8", 65001, 65001}, {L" UTF8\r", 65001, 65001},
        {L"utf8", 0, 0},         {L"ACP", 0, 0},
        {L"936", 936, 0},        {L"936 (GBK)", 936, 0},
        {L"+1252", 1252, 0},     {L"GBK", 0, 0},
        {L"99999999999", 0, 0},  {L"", 0, 0},
    };
    // One recorder serves every case, since no Encode line reports an event. The check after the
    // loop confirms this.
    ReportRecorder recorder;
    for (const Case& c : cases) {
        // Start from another code page, so that "sets 0" shows.
        CInstallerConsole installer(recorder.Callback());
        installer.Parse(L"Encode=1252");
        installer.Parse(std::wstring(L"Encode=") + c.value);
        EXPECT_EQ(installer.CodePage(), c.installer) << describe(c.value);

        CUnInstallerConsole uninstaller(recorder.Callback());
        // The uninstaller starts at UTF8, its only nonzero page, so a case that resets it to 0
        // shows.
        uninstaller.Parse(L"Encode=UTF8");
        uninstaller.Parse(std::wstring(L"Encode=") + c.value);
        EXPECT_EQ(uninstaller.CodePage(), c.uninstaller) << describe(c.value);
    }
    EXPECT_TRUE(recorder.Events().empty());
}

// Unlike the installer, both failures report UNIST_CODE_ERROR with 0.0. State=Fail gives a fixed
// text and Error gives its own text, with the CR trimmed.
TEST(UnInstallerConsole, KeysGiveTheirEventsAndResults) {
    const ParseCase cases[] = {
        {L"Progress=0.5", {{UNIST_CODE_PROGRESS, 0.5, L""}}, kGoOn},
        {L"Progress=", {{UNIST_CODE_PROGRESS, 0.0, L""}}, kGoOn},
        {L"State=Success\r", {{UNIST_CODE_SUCCESS, 0.0, L""}}, kSucceeded},
        {L"State=Fail", {{UNIST_CODE_ERROR, 0.0, L"安装包卸载失败"}}, kFailed},
        {L"State=Done", {}, kGoOn},
        {L"Error=file in use\r", {{UNIST_CODE_ERROR, 0.0, L"file in use"}}, kFailed},
        {L"State=Fail\nState=Success",
         {{UNIST_CODE_ERROR, 0.0, L"安装包卸载失败"}, {UNIST_CODE_SUCCESS, 0.0, L""}},
         kSucceeded},
        // Keys of the installer's table mean nothing here.
        {L"InstPath=/opt\nMessage=hi\n Progress=1", {}, kGoOn},
    };
    for (const ParseCase& c : cases) {
        ReportRecorder recorder;
        CUnInstallerConsole console(recorder.Callback());
        EXPECT_EQ(console.Parse(c.text), c.result) << describe(c.text);
        EXPECT_EQ(recorder.Events(), c.events) << describe(c.text);
    }
}

// Lines end at LF only, so a CR stays in its line and an empty line is still a line. A tail
// without LF waits for TakeRest, and an empty read changes nothing. A NUL byte drops the rest of
// its line up to the next LF, even across reads: "a\0b" then "c\nd\n" gives "a" and "d".
TEST(ConsoleLineReader, HandsOverOnlyWholeLinesWhateverTheReadsCut) {
    using namespace std::string_literals; // reads that hold NUL bytes
    struct Case {
        std::vector<std::string> reads;
        std::vector<std::string> lines;
        std::string rest;
    } cases[] = {
        {{"Progress=0.", "5\nInstPath=/opt/", "Tova", "clip\n"},
         {"Progress=0.5", "InstPath=/opt/Tovaclip"},
         ""},
        // A UTF-8 character cut by a read.
        {{"InstPath=/opt/\xE5\xAE", "\x89\xE8\xA3\x85\n"}, {"InstPath=/opt/\xE5\xAE\x89\xE8\xA3\x85"}, ""},
        {{"a\r\n\nb\n"}, {"a\r", "", "b"}, ""},
        {{"Progress=1\nState=Succ", "ess"}, {"Progress=1"}, "State=Success"},
        {{"\n", "", "x"}, {""}, "x"},
        // A NUL byte ends the text of its line only; the line after it is whole.
        {{"Progress=0.5\0junk\nState=Success\n"s}, {"Progress=0.5", "State=Success"}, ""},
        {{"a\0b"s, "c\nd\n"}, {"a", "d"}, ""},
        {{"\0x\nrest\0"s}, {""}, "rest"},
    };
    for (const Case& c : cases) {
        ConsoleLineReader reader;
        std::vector<std::string> lines;
        std::string line;
        for (const std::string& read : c.reads) {
            reader.Append(read);
            while (reader.NextLine(line))
                lines.push_back(line);
        }
        EXPECT_EQ(lines, c.lines);
        std::string rest;
        // TakeRest reports true only when an unfinished line is left over, and the last case above
        // ends in LF.
        EXPECT_EQ(reader.TakeRest(rest), !c.rest.empty());
        EXPECT_EQ(rest, c.rest);
        EXPECT_FALSE(reader.TakeRest(rest)) << "the rest is handed over once";
    }
}

TEST(ConsoleLineReader, CutsALineThatNeverEnds) {
    ConsoleLineReader reader;
    std::string piece(1000, 'x');
    // Pieces of 1000 bytes are appended until at least twice kMaxLine bytes arrive with no LF.
    for (size_t written = 0; written < 2 * ConsoleLineReader::kMaxLine; written += piece.size())
        reader.Append(piece);
    reader.Append("\nnext\n");
    std::string line;
    ASSERT_TRUE(reader.NextLine(line));
    EXPECT_EQ(line.size(), ConsoleLineReader::kMaxLine);
    // The bytes past the bound are dropped up to the LF, so they never come out as a line of their
    // own.
    ASSERT_TRUE(reader.NextLine(line));
    EXPECT_EQ(line, "next");
}

TEST(InstallerConsole, EncodeChangesTheDecodingOfTheLinesAfterIt) {
    ReportRecorder recorder;
    CInstallerConsole console(recorder.Callback());
    ConsoleLineReader reader;
    // One read holds the switch and a line in code page 936 ("安装" is B0 B2 D7 B0): the switch
    // applies from the next line on, not from the next read.
    reader.Append(
        "InstPath=/a\nEncode=936\nInstPath=/opt/\xB0\xB2\xD7\xB0\nEncode=UTF8\nMessage=\xE5\xAE\x89\xE8");
    // The last character of the message, E8 A3 85 in UTF-8, is split across two reads. The reader
    // joins the halves before the line is decoded.
    reader.Append("\xA3\x85\n");
    std::string line;
    while (reader.NextLine(line))
        console.ParseLine(line);
    std::vector<Event> expected{{IST_CODE_INSTPATH, 0.0, L"/a"},
                                {IST_CODE_INSTPATH, 0.0, L"/opt/安装"},
                                {IST_CODE_MESSAGE, 0.0, L"安装"}};
    EXPECT_EQ(recorder.Events(), expected);
}
