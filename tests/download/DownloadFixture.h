#pragma once

#include "download/Downloader.h"
#include "tests/support/DownloadServer.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/TestSupport.h"
#include "utils/Md5Stream.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

constexpr size_t kMiB = 1048576;
constexpr int kTypes[] = {1, 2, 3};

// One downloader of a type, restarted from inside DL_CODE_RETRY as the orchestrator does.
struct TypedRun {
    ReportRecorder recorder;
    std::unique_ptr<CDownloader> downloader;

    TypedRun(int type, const std::wstring& url, const std::wstring& target) {
        downloader = CreateDownloader(DownloadTypeOf(type), recorder.Callback(), url, target);
        recorder.RestartOnRetry(downloader.get());
        downloader->Start();
    }
};

// A list of report codes, as ReportRecorder::Codes gives them.
inline std::vector<int32_t> Codes(std::initializer_list<int32_t> list) {
    return list;
}

inline int CountLines(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<int>(
        std::ranges::count_if(lines, [&](const std::string& line) { return line.starts_with(prefix); }));
}

// Requests of one method ("GET", "HEAD") the server has seen.
inline int CountRequests(TestSupport::DownloadServer& server, const std::string& method) {
    return CountLines(server.log(), method + " ");
}

// A served folder with one package of a chosen size, a download server on it, and a target folder.
class DownloadFixture {
public:
    explicit DownloadFixture(size_t packageSize, const std::string& name = "pkg.bin") : m_Name(name) {
        std::mt19937 random(static_cast<unsigned>(packageSize));
        m_Bytes.resize(packageSize);
        for (char& byte : m_Bytes)
            byte = static_cast<char>(random());
        TestSupport::WriteFile(m_Served.path() / name, m_Bytes);
        m_Server = std::make_unique<TestSupport::DownloadServer>(m_Served.path());
        Utils::Md5Stream digest;
        digest.Add(m_Bytes.data(), m_Bytes.size());
        m_Md5 = digest.Hex();
    }

    TestSupport::DownloadServer& server() { return *m_Server; }
    const std::string& bytes() const { return m_Bytes; }
    const std::string& md5() const { return m_Md5; }
    const std::string& name() const { return m_Name; }

    // Paths on the server: the package in its digest folder, or with another folder name.
    std::string digestPath() const { return "/" + m_Md5 + "/" + m_Name; }
    std::string folderPath(const std::string& folder) const { return "/" + folder + "/" + m_Name; }
    std::wstring url(const std::string& path) { return std::filesystem::path(m_Server->url(path)).wstring(); }

    std::filesystem::path target() const { return m_Target.path() / "package.exe"; }
    std::wstring targetWide() const { return target().wstring(); }
    std::string targetBytes() const { return TestSupport::ReadFile(target()); }

private:
    std::string m_Name;
    std::string m_Bytes;
    std::string m_Md5;
    TestSupport::TempDir m_Served;
    TestSupport::TempDir m_Target;
    std::unique_ptr<TestSupport::DownloadServer> m_Server;
};
