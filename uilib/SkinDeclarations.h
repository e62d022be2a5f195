#pragma once

#include "platform/Canvas.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace UiLib {

// What a layout declares for the controls of its window: fonts by number, a default font, and
// attribute lists by control class. A window keeps its own in front of one set that every window
// shares (the declarations marked "shared").
class SkinDeclarations {
public:
    // The set every window shares, for the life of the process (the windows' thread only).
    static SkinDeclarations& Shared();

    // Replaces a font of the same number.
    void AddFont(int id, const Platform::Font& font);
    const Platform::Font* FindFont(int id) const;
    void SetDefaultFont(const Platform::Font& font) { m_DefaultFont = font; }
    // Null until a font was made the default.
    const Platform::Font* DefaultFont() const { return m_DefaultFont ? &*m_DefaultFont : nullptr; }

    // Class names are compared without regard to case, as the element names that make the controls
    // are. A later list for the same class replaces the earlier one.
    void AddDefaultAttributes(std::wstring_view controlClass, const std::wstring& list);
    const std::wstring* FindDefaultAttributes(std::wstring_view controlClass) const;

private:
    std::map<int, Platform::Font> m_Fonts;
    std::optional<Platform::Font> m_DefaultFont;
    std::map<std::wstring, std::wstring> m_DefaultAttributes; // by lower-case class name
};

} // namespace UiLib
