// A profile file that a crash, another program or a person may have cut or garbled: read as the
// installer reads its settings and an earlier installation's files, then one value written into it.
// A written value must read back as written, and a value of another section must not change.

#include "platform/ProfileFile.h"
#include "platform/TextCodec.h"
#include "tests/fuzz/FuzzInput.h"

#include <clocale>
#include <optional>

namespace {

// Values that the writer must quote or that another encoding would garble.
constexpr const wchar_t* kValues[] = {L"de-DE", L" spaced ", L"\"quoted\"", L"'", L"", L"安装 目录"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string native = FuzzInput::ScratchFolder() + "/set.ini";
    FuzzInput::WriteFile(native, FuzzInput::Bytes(data, size));
    const std::wstring path = Platform::FromNativeText(native);

    Platform::GetProfileString(L"Install", L"Language", L"en-US", path, 260);
    Platform::GetProfileInt(L"Install", L"DownloadType", 1, path);
    const std::optional<std::wstring> other = Platform::FindProfileString(L"Uninstall", L"Path", path);

    const std::wstring value = kValues[size % std::size(kValues)];
    if (!Platform::WriteProfileString(L"Install", L"Language", value, path))
        FuzzInput::Finding("a plain value could not be written");
    if (Platform::FindProfileString(L"install", L"LANGUAGE", path) != value)
        FuzzInput::Finding("the written value does not read back");
    if (Platform::FindProfileString(L"Uninstall", L"Path", path) != other)
        FuzzInput::Finding("writing one section changed another");
    return 0;
}
