#pragma once

#include "platform/TextCodec.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <string>

// The sample setup package copied into a fresh directory under `name`, without execute permission,
// as a download leaves it.
class SamplePackage {
public:
    explicit SamplePackage(const std::string& name = "tovaclip-setup.exe") : m_Path(m_Dir.path() / name) {
        std::filesystem::copy_file(TestSupport::BinPath("tovaclip-sample-package"), m_Path);
        std::filesystem::permissions(m_Path, std::filesystem::perms(0644));
    }

    const std::filesystem::path& Path() const { return m_Path; }
    std::wstring WidePath() const;
    const std::filesystem::path& Dir() const { return m_Dir.path(); }

private:
    TestSupport::TempDir m_Dir;
    std::filesystem::path m_Path;
};

// The path as the installer takes it, whatever the test program's locale.
inline std::wstring Wide(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return Platform::FromUtf8(std::string(text.begin(), text.end()));
}

inline std::wstring SamplePackage::WidePath() const {
    return Wide(m_Path);
}
