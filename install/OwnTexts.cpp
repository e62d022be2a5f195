#include "install/OwnTexts.h"

namespace {

constexpr int kLowDiskSpaceText = 104;

} // namespace

std::wstring InstallerOwnText(int id) {
    if (id == kLowDiskSpaceText)
        return L"磁盘空间不足，安装至少需要1GB可用空间，请选择其他安装路径";
    return {};
}
