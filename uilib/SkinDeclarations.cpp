/*
 * Stores fonts by number and attribute lists by lower-cased class name in ordered maps; Shared
 * holds one function-local instance, made on the first call.
 */
#include "uilib/SkinDeclarations.h"

#include "uilib/TextCase.h"

namespace UiLib {

SkinDeclarations& SkinDeclarations::Shared() {
    static SkinDeclarations shared;
    return shared;
}

void SkinDeclarations::AddFont(int id, const Platform::Font& font) {
    m_Fonts[id] = font;
}

const Platform::Font* SkinDeclarations::FindFont(int id) const {
    auto found = m_Fonts.find(id);
    return found == m_Fonts.end() ? nullptr : &found->second;
}

void SkinDeclarations::AddDefaultAttributes(std::wstring_view controlClass, const std::wstring& list) {
    // Lower-casing on both store and lookup makes "Button" and "BUTTON" one entry.
    m_DefaultAttributes[ToLower(controlClass)] = list;
}

const std::wstring* SkinDeclarations::FindDefaultAttributes(std::wstring_view controlClass) const {
    auto found = m_DefaultAttributes.find(ToLower(controlClass));
    return found == m_DefaultAttributes.end() ? nullptr : &found->second;
}

} // namespace UiLib
