#pragma once

#include "analytics/tracker/InstallerReports.h"
#include "analytics/tracker/TrackerConfig.h"
#include "config/Reporting.h"
#include "platform/KnownFolders.h"
#include "platform/ProfileFile.h"
#include "platform/TextCodec.h"
#include "tests/analytics/AnalyticsTestSupport.h"
#include "tests/analytics/CollectorProcess.h"
#include "tests/analytics/SystemExpectations.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

// A tracker's world of its own: a fresh data folder, a fixed locale, the installer's start values.
// (On Windows the data folder is the user's own, which no two of these tests use at once: the locale
// is the one the test runner gave the program at its start.)
class TrackerTest : public testing::Test {
protected:
    TrackerTest() { std::filesystem::remove_all(dataFolder()); }
    ~TrackerTest() override { std::filesystem::remove_all(dataFolder()); }

    static constexpr const char* kAppName = "Tovaclip.downloader";

    quxin::tracking::TrackerConfig config(const std::string& url) const {
        quxin::tracking::TrackerConfig config;
        config.appName = kAppName;
        config.appVersion = "1.7.9";
        config.appStore = "TovaclipSetup";
        config.dlAppId = "Tovaclip";
        config.serverUrl = url;
        config.settingsFolder = m_Dir.wide();
        return config;
    }

    // An address of a collector that refuses every connection.
    std::string refusingUrl(const std::string& path = "/") const { return m_Refusing.url(path); }
    std::filesystem::path dataFolder() const {
        return std::filesystem::path(Platform::LocalAppDataDir()) / "QXLocal" / kAppName;
    }
    std::filesystem::path identityFile() const {
        return dataFolder() / (std::string(kAppName) + "_QXSConfigure.ini");
    }
    std::filesystem::path stagingFile() const {
        return dataFolder() / (std::string(kAppName) + "_QXSStaging.txt");
    }

    std::string identity(const char* section, const char* key) const {
        return Platform::ToUtf8(Platform::GetProfileString(Platform::FromUtf8(section),
                                                           Platform::FromUtf8(key), L"<absent>",
                                                           identityFile().wstring(), 128));
    }

    // The records waiting in the staging file, one per line.
    std::vector<std::string> stagedRecords() const {
        std::vector<std::string> lines;
        std::string text = TestSupport::ReadFile(stagingFile());
        size_t start = 0;
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

    TestSupport::TempDir m_Dir;
    TestSupport::RefusingPort m_Refusing;
    ScopedEnvironment m_Data{"XDG_DATA_HOME", (m_Dir.path() / "data").string()};
    ScopedEnvironment m_LcAll{"LC_ALL", std::nullopt};
    ScopedEnvironment m_LcMessages{"LC_MESSAGES", std::nullopt};
    ScopedEnvironment m_Lang{"LANG", "de_DE.UTF-8"};
};

// The properties of a record received by the collector.
inline const Json::Value& PropertiesOf(const Json::Value& record) {
    return record["properties"];
}

// Installs a tracker as the installer does, for the life of this object.
class InstalledTracker {
public:
    explicit InstalledTracker(const quxin::tracking::TrackerConfig& config,
                              const std::wstring& abGroup = L"IN") {
        SetReportSink(std::make_shared<quxin::tracking::InstallerReports>(config.createTracker(), abGroup));
    }
    ~InstalledTracker() { SetReportSink(nullptr); }
};
