#pragma once

#include <string>

// What the installer tells the user, and the names of its reports, in one place.

// Message captions and texts.
inline constexpr wchar_t kCaptionTip[] = L"温馨提示";
inline constexpr wchar_t kCaptionMessage[] = L"消息";
inline constexpr wchar_t kTextProductRunning[] = L"安装程序检测到Tovaclip\r\n正在运行，请退出程序后再安装";
inline constexpr wchar_t kTextInvalidPath[] = L"无效路径";
inline constexpr wchar_t kTextBadNetwork[] = L"当前网络环境较差，请在网络通畅时进行安装";
inline constexpr wchar_t kTextInstallFailed[] = L"安装失败";
// Followed by the file or registry key that could not be written after the package installed.
inline constexpr wchar_t kTextCannotRecord[] = L"安装失败：无法写入 ";
inline constexpr wchar_t kTextProxyRefusedMessage[] = L"代理服务器拒绝了连接，请检查代理设置";
inline constexpr wchar_t kTextProxyUnreachableMessage[] = L"无法连接到代理服务器，请检查代理设置";
inline constexpr wchar_t kTextPathBlockedMessage[] = L"安装包的保存位置被同名文件夹占用，请删除后重试";
inline constexpr wchar_t kTextBadAddressMessage[] = L"下载地址无效，请检查下载地址设置";
inline constexpr wchar_t kTextRedirectRefusedMessage[] =
    L"下载地址跳转过多或跳转到不安全的地址，请检查下载地址设置";
// The package is saved in the installer's private temporary folder, not in the installation directory.
inline constexpr wchar_t kTextFolderDeniedMessage[] =
    L"无法在临时文件夹中保存安装包，请检查临时文件夹的权限后重试";
// The text of the window shown after a failed download ("NetworkTipWnd.xml"), for views without it.
inline constexpr wchar_t kTextDownloadFailed[] = L"当前网络环境较差，请在网络通畅时进行重试";

// The failure texts of the package and uninstaller runs (a crash's text goes on with its cause and
// a closing parenthesis).
inline constexpr wchar_t kTextPackageFailed[] = L"安装包安装失败";
inline constexpr wchar_t kTextUninstallFailed[] = L"安装包卸载失败";
inline constexpr wchar_t kTextUninstallerMissing[] = L"可执行卸载文件不存在";
inline constexpr wchar_t kTextUninstallerUntrusted[] = L"旧版本的卸载程序可被其他用户修改，为安全起见未运行";
inline constexpr wchar_t kTextPackageCrashed[] = L"安装包异常退出（";
inline constexpr wchar_t kTextUninstallerCrashed[] = L"卸载程序异常退出（";

// The progress text's own formats, for a skin that gives none.
inline constexpr wchar_t kTextProgressPatient[] = L"正在安装中:%d%%，请耐心等待...";
inline constexpr wchar_t kTextProgress[] = L"正在安装中:%d%%，请稍候...";
inline constexpr wchar_t kTextProgressReset[] = L"正在安装中:0%，请稍候...";

// Click reports.
inline constexpr wchar_t kClickInstallDefault[] = L"立即安装";
inline constexpr wchar_t kClickCustomPage[] = L"自定义安装";
inline constexpr wchar_t kClickInstallCustom[] = L"自定义安装_立即安装";
inline constexpr wchar_t kClickOpenProduct[] = L"立即体验";

// Task reports.
inline constexpr wchar_t kTaskDownloaderStarted[] = L"下载器启动";
inline constexpr wchar_t kTaskDownloadStarted[] = L"开始下载大包";
inline constexpr wchar_t kTaskDownloadFinished[] = L"大包下载完毕";
inline constexpr wchar_t kTaskDownloadFailure[] = L"下载失败原因";
inline constexpr wchar_t kTaskInstallSucceeded[] = L"安装成功";
inline constexpr wchar_t kTaskInstallFailure[] = L"安装失败原因";
inline constexpr wchar_t kTaskHttpUnavailable[] = L"libcurl初始化失败";

// The interface-text number of the low-disk-space message.
inline constexpr int kLowDiskSpaceTextId = 104;

// The installer's own texts for the interface-text numbers it shows in messages, for when no
// language file gives one (the shipped skin has none, and the silent mode loads none): without them
// the user would be refused without a reason. Empty for any other number.
std::wstring InstallerOwnText(int id);
