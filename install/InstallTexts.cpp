/*
 * Gives the low-disk-space message for its text number, and an empty text for any other.
 */
#include "install/InstallTexts.h"

std::wstring InstallerOwnText(int id) {
    if (id == kLowDiskSpaceTextId)
        return L"磁盘空间不足，安装至少需要1GB可用空间，请选择其他安装路径";
    return {};
}
