#pragma once

#include "platform/Canvas.h"
#include "uilib/SkinDeclarations.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace UiLib {

// What a window's controls fall back on where their own attributes say nothing: fonts by number and
// the default font, attribute lists by control class (the window's own declarations, else those every
// window shares, else for fonts the system's), the window-wide colours, and the interface texts by
// number (the layout's and the language file's).
class SkinDefaults {
public:
    static constexpr std::uint32_t kDefaultDisabledColor = 0xFFA7A6AA;
    static constexpr std::uint32_t kDefaultFontColor = 0xFF000000;
    static constexpr std::uint32_t kDefaultLinkFontColor = 0xFF0000FF;
    static constexpr std::uint32_t kDefaultLinkHoverFontColor = 0xFFD3215F;
    static constexpr std::uint32_t kDefaultSelectedBkColor = 0xFFBAE4FF;

    void AddFont(int id, const Platform::Font& font, bool makeDefault, bool shared = false);
    // An unknown number gives the default font.
    const Platform::Font& GetFont(int id) const;
    const Platform::Font& GetDefaultFont() const;

    // Attribute lists applied to every control of a class before its own attributes; empty for a class
    // without one.
    void AddDefaultAttributeList(const std::wstring& controlClass, const std::wstring& list,
                                 bool shared = false);
    std::wstring GetDefaultAttributeList(const std::wstring& controlClass) const;

    // Takes a window attribute that names one of the colours ("disabledfontcolor", "defaultfontcolor",
    // "linkfontcolor", "linkhoverfontcolor", "selectedcolor"; `name` in lower case); false for any
    // other name.
    bool SetColourAttribute(std::wstring_view name, const std::wstring& value);
    std::uint32_t GetDefaultDisabledColor() const { return m_DisabledColor; }
    std::uint32_t GetDefaultFontColor() const { return m_FontColor; }
    std::uint32_t GetDefaultLinkFontColor() const { return m_LinkFontColor; }
    std::uint32_t GetDefaultLinkHoverFontColor() const { return m_LinkHoverFontColor; }
    std::uint32_t GetDefaultSelectedBkColor() const { return m_SelectedBkColor; }

    // A later text replaces the one of the same number; an unknown number gives an empty text.
    void AddMultiLanguageString(int id, const std::wstring& text);
    std::wstring GetMultiLanguageString(int id) const;

private:
    SkinDeclarations m_Own; // in front of SkinDeclarations::Shared()
    Platform::Font m_SystemFont;
    std::uint32_t m_DisabledColor = kDefaultDisabledColor;
    std::uint32_t m_FontColor = kDefaultFontColor;
    std::uint32_t m_LinkFontColor = kDefaultLinkFontColor;
    std::uint32_t m_LinkHoverFontColor = kDefaultLinkHoverFontColor;
    std::uint32_t m_SelectedBkColor = kDefaultSelectedBkColor;
    std::map<int, std::wstring> m_MultiLanguage;
};

} // namespace UiLib
