/*
 * Maps language indices to locale names and to Windows language identifiers, and loads a
 * language's texts from the skin's language.json into a window manager's numbered-text table.
 * ApplyLanguage reads and parses the file, resolves the index with ResolveIndex, and adds one text
 * for each element that carries an integer "id", taken from the member named by the locale name.
 * ApplyLanguageFromInstall feeds it the Language key from an earlier installation's config.ini.
 * DetectLanguageIndex and InterfaceText serve callers that need a starting index or a text by
 * number.
 */
#include "ui/Language.h"

#include "install/InstallTexts.h"
#include "platform/ProfileFile.h"
#include "platform/TextCodec.h"
#include "platform/UserLocale.h"
#include "uilib/SkinResources.h"
#include "uilib/WindowManagerUI.h"
#include "uilib/controls/ControlUI.h"

#include <json/json.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

namespace UiLib {

namespace {

// The position in this table is the language index: index 5 is "de-DE", and LocaleNameOf and
// ResolveIndex both read it.
constexpr const wchar_t* kLocaleNames[kLanguageCount] = {
    L"en-US", L"zh-CN", L"zh-TW", L"id-ID", L"tr-TR", L"de-DE", L"fr-FR",
    L"es-ES", L"pt-PT", L"ja-JP", L"ko-KR", L"pl-PL", L"nl-NL", L"it-IT",
};

// Languages the installer has texts for, by Windows language identifier.
struct IdentifierIndex {
    int identifier;
    int index;
};
// Several identifiers may share one index (index 7 has many); DetectLanguageIndex takes the first
// entry whose identifier matches.
constexpr IdentifierIndex kIdentifierIndexes[] = {
    {1033, 0},  {1028, 2},  {1057, 3},  {1055, 4},  {1031, 5},  {1036, 6},  {1034, 7},
    {2058, 7},  {3082, 7},  {4106, 7},  {5130, 7},  {6154, 7},  {7178, 7},  {8202, 7},
    {9226, 7},  {10250, 7}, {11274, 7}, {12298, 7}, {13322, 7}, {14346, 7}, {15370, 7},
    {16394, 7}, {17418, 7}, {18442, 7}, {19466, 7}, {20490, 7}, {1046, 8},  {1041, 9},
    {1042, 10}, {1045, 11}, {1043, 12}, {2067, 12}, {1040, 13},
};

// A matching locale name wins; a name that matches none keeps the index as it is.
int ResolveIndex(int index, const std::wstring& localeName) {
    // An empty name clamps the index: ResolveIndex(20, L"") gives 0 and ResolveIndex(3, L"") gives
    // 3. A non-empty name returns the index unchecked when it matches nothing, and ResolveIndex(3,
    // L"fr-FR") gives 6.
    if (localeName.empty())
        return index >= 0 && index < kLanguageCount ? index : 0;
    for (int i = 0; i < kLanguageCount; ++i) {
        if (localeName == kLocaleNames[i])
            return i;
    }
    return index;
}

bool ParseJson(const std::vector<uint8_t>& bytes, Json::Value& root) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const char* begin = reinterpret_cast<const char*>(bytes.data());
    std::string errors;
    try {
        // A syntax error returns false; the error text is collected but not used.
        return reader->parse(begin, begin + bytes.size(), &root, &errors);
    } catch (const std::exception&) {
        return false; // nesting deeper than the reader allows
    }
}

} // namespace

std::wstring InterfaceText(int id, const CWindowManagerUI* table) {
    if (table) {
        // Only non-empty text in the table wins; an empty entry falls through to the installer's
        // own text.
        std::wstring text = table->Defaults().GetMultiLanguageString(id);
        if (!text.empty())
            return text;
    }
    return InstallerOwnText(id);
}

std::wstring LocaleNameOf(int index) {
    return index >= 0 && index < kLanguageCount ? kLocaleNames[index] : std::wstring();
}

int DetectLanguageIndex() {
    // A linear scan of kIdentifierIndexes; for example, identifier 2058 gives index 7, which
    // LocaleNameOf turns into "es-ES".
    const int identifier = Platform::UserInterfaceLanguage();
    for (const IdentifierIndex& entry : kIdentifierIndexes) {
        if (entry.identifier == identifier)
            return entry.index;
    }
    return 0;
}

int ApplyLanguage(CWindowManagerUI& manager, int index, const std::wstring& localeName) {
    const SkinResources::FileRead file = SkinResources::Process().ReadFile(L"language.json");
    // Returns before the index is resolved, so both arguments are ignored in this case.
    if (!file.ok() || file.bytes.empty())
        return 0;
    const int resolved = ResolveIndex(index, localeName);

    Json::Value root;
    // Iterating a JSON object visits its values, so the elements may sit in an array or under any
    // keys of an object.
    if (!ParseJson(file.bytes, root) || !(root.isArray() || root.isObject()))
        return resolved;
    // The member looked up in each element is the locale name, such as "de-DE" for index 5.
    const std::string member = Platform::ToUtf8(LocaleNameOf(resolved));
    for (const Json::Value& element : root) {
        // Texts are stored by number, so an element without a usable number has nowhere to go.
        if (!element.isObject() || !element["id"].isInt())
            continue;
        // An element without that member, or with a non-string value, stores an empty text under
        // its id.
        const Json::Value& text = element[member];
        manager.Defaults().AddMultiLanguageString(
            element["id"].asInt(), text.isString() ? Platform::FromUtf8(text.asString()) : std::wstring());
    }
    return resolved;
}

int ApplyLanguageFromInstall(CWindowManagerUI& manager, const std::wstring& directory) {
    std::wstring path = directory;
    // Adds '/' unless the directory already ends with it; an empty directory leaves the relative
    // name "config.ini".
    if (!path.empty() && path.back() != L'/')
        path += L'/';
    path += L"config.ini";

    std::error_code error;
    std::wstring localeName;
    // The error_code form treats a failed check as no file, which leaves the name empty so
    // ResolveIndex returns the 0 passed below; a file without the key gives "en-US", which is also
    // 0.
    if (std::filesystem::exists(Platform::NativeText(path), error))
        localeName = Platform::GetProfileString(L"Install", L"Language", L"en-US", path, 260);
    const int index = ApplyLanguage(manager, 0, localeName);
    // Marks the root so the new texts get laid out again.
    if (CControlUI* root = manager.GetRoot())
        root->NeedUpdate();
    return index;
}

} // namespace UiLib
