/*
 * Sends each declaration either to the window's own SkinDeclarations or to the process-wide shared
 * set. Lookups are answered from the own set first, then from the shared one, then from a
 * fallback.
 */
#include "uilib/SkinDefaults.h"

#include "uilib/Colour.h"

namespace UiLib {

// makeDefault sets the default of the same set the font went to, so a window's own default still
// wins over a shared one declared later.
void SkinDefaults::AddFont(int id, const Platform::Font& font, bool makeDefault, bool shared) {
    SkinDeclarations& table = shared ? SkinDeclarations::Shared() : m_Own;
    table.AddFont(id, font);
    if (makeDefault)
        table.SetDefaultFont(font);
}

// An unknown id falls through to GetDefaultFont: the own default, then the shared default, then
// m_SystemFont.
const Platform::Font& SkinDefaults::GetFont(int id) const {
    if (const Platform::Font* font = m_Own.FindFont(id))
        return *font;
    if (const Platform::Font* font = SkinDeclarations::Shared().FindFont(id))
        return *font;
    return GetDefaultFont();
}

const Platform::Font& SkinDefaults::GetDefaultFont() const {
    if (const Platform::Font* font = m_Own.DefaultFont())
        return *font;
    if (const Platform::Font* font = SkinDeclarations::Shared().DefaultFont())
        return *font;
    return m_SystemFont;
}

void SkinDefaults::AddDefaultAttributeList(const std::wstring& controlClass, const std::wstring& list,
                                           bool shared) {
    (shared ? SkinDeclarations::Shared() : m_Own).AddDefaultAttributes(controlClass, list);
}

// Empty when neither set has a list for the class.
std::wstring SkinDefaults::GetDefaultAttributeList(const std::wstring& controlClass) const {
    if (const std::wstring* list = m_Own.FindDefaultAttributes(controlClass))
        return *list;
    if (const std::wstring* list = SkinDeclarations::Shared().FindDefaultAttributes(controlClass))
        return *list;
    return {};
}

// Names match exactly and with case, so the caller passes them lower-cased; for any other name no
// colour changes.
bool SkinDefaults::SetColourAttribute(std::wstring_view name, const std::wstring& value) {
    std::uint32_t* colour = name == L"disabledfontcolor"    ? &m_DisabledColor
                            : name == L"defaultfontcolor"   ? &m_FontColor
                            : name == L"linkfontcolor"      ? &m_LinkFontColor
                            : name == L"linkhoverfontcolor" ? &m_LinkHoverFontColor
                            : name == L"selectedcolor"      ? &m_SelectedBkColor
                                                            : nullptr;
    if (!colour)
        return false;
    *colour = ParseColour(value);
    return true;
}

void SkinDefaults::AddMultiLanguageString(int id, const std::wstring& text) {
    m_MultiLanguage[id] = text;
}

// Returns a copy, which is empty for an unknown number.
std::wstring SkinDefaults::GetMultiLanguageString(int id) const {
    auto found = m_MultiLanguage.find(id);
    return found == m_MultiLanguage.end() ? std::wstring() : found->second;
}

} // namespace UiLib
