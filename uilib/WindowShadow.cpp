/*
 * Draws a drop shadow in a separate surface behind an owner window, either computed from size,
 * sharpness, darkness, offset and colour or drawn from a nine-part image. Create binds the owner
 * and the surface and sets the status bits from the owner's state. OnOwnerMessage must then be fed
 * the owner's messages so the surface follows moves, resizes, shows and hides. Each setter checks
 * its range, stores the value and redraws only while the shadow is visible. Update rebuilds the
 * surface's place and pixels from the owner's current rectangle and region. ApplyLayoutAttributes
 * reads the manager's custom attributes, so the layout's root attributes must be set before it
 * runs.
 */
#include "uilib/WindowShadow.h"

#include "uilib/ImageCache.h"
#include "uilib/ImageDescription.h"
#include "uilib/NumberList.h"
#include "uilib/TextCase.h"
#include "uilib/WindowManagerUI.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace UiLib {

namespace {

// Limits used by the setters: size and both offsets lie in -20..20, sharpness in 0..20 and
// darkness in 0..255. A value outside its range makes the setter return false and keeps the old
// value.
constexpr int kMaxReach = 20;
constexpr int kMaxSharpness = 20;
constexpr int kMaxDarkness = 255;

// Inclusive at both ends.
bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

// The colour as written in hexadecimal, so its low byte is red (not the layouts' usual 0xAARRGGBB).
// A value too large for 32 bits becomes 0xFFFFFFFF, as the standard conversion gives it there.
std::uint32_t ParseShadowColour(const std::wstring& text) {
    // A leading '#' is skipped, and wcstoull in base 16 stops at the first character that is not a
    // hex digit. Text with no digits gives 0. For example "#0000FF" gives 0x0000FF, whose low byte
    // 0xFF is red under this reading.
    const wchar_t* digits = text.c_str();
    if (*digits == L'#')
        ++digits;
    const unsigned long long value = std::wcstoull(digits, nullptr, 16);
    return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
}

} // namespace

// After kDestroy the surface has already been destroyed and reset, so it is not destroyed a second
// time here.
CWindowShadow::~CWindowShadow() {
    if (m_Surface)
        m_Surface->destroy();
}

// Nothing is touched and false is returned unless "showshadow" equals "true", ignoring case. Each
// other attribute is applied only when it is non-empty. The setters' results are not checked, so
// an out-of-range value is dropped without notice. "shadowcorner" and "shadowholeoffset" are read
// only together with "shadowimage".
bool CWindowShadow::ApplyLayoutAttributes(CWindowManagerUI& manager) {
    auto attribute = [&](const wchar_t* name) { return manager.GetWindowCustomAttribute(name); };
    if (!EqualsIgnoringCase(attribute(L"showshadow"), L"true"))
        return false;

    if (const std::wstring image = attribute(L"shadowimage"); !image.empty())
        SetImage(manager.Images(), image, ParseRect(attribute(L"shadowcorner")),
                 ParseRect(attribute(L"shadowholeoffset")));
    if (const std::wstring size = attribute(L"shadowsize"); !size.empty())
        SetSize(ParseLength(size));
    if (const std::wstring sharpness = attribute(L"shadowsharpness"); !sharpness.empty())
        SetSharpness(ParseInt(sharpness));
    if (const std::wstring darkness = attribute(L"shadowdarkness"); !darkness.empty())
        SetDarkness(ParseInt(darkness));
    // The parsed width becomes the x offset and the height the y offset. Both must be in range, or
    // neither is stored.
    if (const std::wstring position = attribute(L"shadowposition"); !position.empty()) {
        const Platform::Size offset = ParseSize(position);
        SetPosition(offset.width, offset.height);
    }
    if (const std::wstring colour = attribute(L"shadowcolor"); !colour.empty())
        SetColor(ParseShadowColour(colour));
    return true;
}

// A null surface returns false and keeps the current state. A surface that is already held is
// destroyed before it is replaced.
bool CWindowShadow::Create(ShadowOwner& owner, std::unique_ptr<ShadowSurface> surface) {
    if (!surface)
        return false;
    if (m_Surface)
        m_Surface->destroy();
    m_Owner = &owner;
    m_Surface = std::move(surface);
    // kEnabled is always set. kOwnerVisible is set unless the owner is hidden. kShadowVisible is
    // set only for a normally shown owner, and only then is the surface shown and drawn at once.
    switch (owner.state()) {
    case ShadowOwner::State::Hidden:
        m_Status = kEnabled;
        break;
    case ShadowOwner::State::MinimisedOrMaximised:
        m_Status = kEnabled | kOwnerVisible;
        break;
    case ShadowOwner::State::Shown:
        m_Status = kEnabled | kShadowVisible | kOwnerVisible;
        m_Surface->show();
        Update();
        break;
    }
    return true;
}

// Example: a size of 5 around a 100x80 owner gives a 110x90 surface that starts 5 px up and left
// of the owner. A negative size shrinks the surface instead.
bool CWindowShadow::SetSize(int size) {
    if (!InRange(size, -kMaxReach, kMaxReach))
        return false;
    m_Params.size = size;
    UpdateIfVisible();
    return true;
}

bool CWindowShadow::SetSharpness(int sharpness) {
    if (!InRange(sharpness, 0, kMaxSharpness))
        return false;
    m_Params.sharpness = sharpness;
    UpdateIfVisible();
    return true;
}

bool CWindowShadow::SetDarkness(int darkness) {
    if (!InRange(darkness, 0, kMaxDarkness))
        return false;
    m_Params.darkness = darkness;
    UpdateIfVisible();
    return true;
}

bool CWindowShadow::SetPosition(int x, int y) {
    if (!InRange(x, -kMaxReach, kMaxReach) || !InRange(y, -kMaxReach, kMaxReach))
        return false;
    m_Params.xOffset = x;
    m_Params.yOffset = y;
    UpdateIfVisible();
    return true;
}

// Every 32-bit value is accepted, so this never fails.
bool CWindowShadow::SetColor(std::uint32_t colour) {
    m_Params.colour = colour;
    UpdateIfVisible();
    return true;
}

// The image is looked up by the description's name, resource type, mask and hsl. When the cache
// has no entry, false is returned and the previous image, corner and hole offset stay. Once set,
// the image takes precedence over the computed parameters in Geometry and Pixels.
bool CWindowShadow::SetImage(ImageCache& images, const std::wstring& image, const Platform::Rect& corner,
                             const Platform::Rect& holeOffset) {
    const ImageDescription description = ParseImageDescription(image);
    const ImageEntry* entry =
        images.GetImage(description.name, description.resourceType, description.mask, description.hsl);
    if (!entry)
        return false;
    m_Image = *entry;
    m_Corner = corner;
    m_HoleOffset = holeOffset;
    UpdateIfVisible();
    return true;
}

// After kNcDestroy clears m_Owner, every later message is ignored.
void CWindowShadow::OnOwnerMessage(unsigned message, Platform::WParam wParam, Platform::LParam lParam) {
    if (!m_Owner)
        return;
    switch (message) {
    // The reset makes the destructor skip the surface and makes Update return early.
    case Platform::Msg::kDestroy:
        if (m_Surface) {
            m_Surface->destroy();
            m_Surface.reset();
        }
        break;
    case Platform::Msg::kMove:
        // A plain move keeps the pixels: only the window follows.
        if ((m_Status & kShadowVisible) && m_Surface) {
            const Platform::Rect place = Geometry(m_Owner->windowRect());
            m_Surface->move({place.left, place.top});
        }
        break;
    case Platform::Msg::kSize: {
        if (!(m_Status & kEnabled))
            break;
        // The low word is the width and the high word the height. For example, lParam 0x00500064
        // gives a width of 100 and a height of 80.
        const int width = static_cast<int>(lParam & 0xFFFF);
        const int height = static_cast<int>((lParam >> 16) & 0xFFFF);
        // kOwnerVisible stays set here, so a later size message that restores the window shows the
        // shadow again.
        if (wParam == Platform::SizeKind::kMinimized || wParam == Platform::SizeKind::kMaximized) {
            HideSurface();
            m_Status &= ~kShadowVisible;
        } else if (m_Status & kOwnerVisible) {
            // Growing: the owner has not painted its new part yet, so the shadow waits for the paint
            // rather than showing around an unfinished window. Shrinking shows at once.
            if (width <= m_LastOwnerSize.width && height <= m_LastOwnerSize.height)
                Update();
            else
                m_UpdatePending = true;
            if (!(m_Status & kShadowVisible)) {
                ShowSurface();
                m_Status |= kShadowVisible;
            }
        }
        // The size is recorded on minimise and maximise too, so the next restore is compared
        // against it.
        m_LastOwnerSize = {width, height};
        break;
    }
    // The redraw postponed by a growing resize or by a show happens here, at the owner's next
    // paint.
    case Platform::Msg::kPaint:
        if (m_UpdatePending) {
            Update();
            m_UpdatePending = false;
        }
        break;
    // These redraw a visible shadow from the owner's current rectangle and region.
    case Platform::Msg::kActivate:
    case kExitSizeMoveMessage:
        UpdateIfVisible();
        break;
    case Platform::Msg::kShowWindow:
        if (!(m_Status & kEnabled))
            break;
        // wParam 0 hides the window. Both visibility bits are cleared, so the next show takes the
        // other branch. A show while kOwnerVisible is already set does nothing.
        if (wParam == 0) {
            HideSurface();
            m_Status &= ~(kShadowVisible | kOwnerVisible);
        } else if (!(m_Status & kOwnerVisible)) {
            m_UpdatePending = true;
            ShowSurface();
            m_Status |= kShadowVisible | kOwnerVisible;
        }
        break;
    case Platform::Msg::kNcDestroy:
        m_Owner = nullptr;
        break;
    default:
        break;
    }
}

// Does nothing without a surface or an owner. The surface's place and its bitmap both come from
// the same owner rectangle.
void CWindowShadow::Update() {
    if (!m_Surface || !m_Owner)
        return;
    const Platform::Rect ownerRect = m_Owner->windowRect();
    m_Surface->update(Geometry(ownerRect),
                      Pixels(m_Owner->region(), {ownerRect.width(), ownerRect.height()}));
}

// Example: an owner at (100,100)-(300,250) with size 4 and offset (2,3) gives left 98, top 99,
// width 208 and height 158. With an image, the corner margins replace the size and the offsets are
// ignored.
Platform::Rect CWindowShadow::Geometry(const Platform::Rect& ownerRect) const {
    int left = ownerRect.left + m_Params.xOffset - m_Params.size;
    int top = ownerRect.top + m_Params.yOffset - m_Params.size;
    int width = ownerRect.width() + 2 * m_Params.size;
    int height = ownerRect.height() + 2 * m_Params.size;
    if (m_Image) {
        left = ownerRect.left - m_Corner.left;
        top = ownerRect.top - m_Corner.top;
        width = ownerRect.width() + m_Corner.left + m_Corner.right;
        height = ownerRect.height() + m_Corner.top + m_Corner.bottom;
    }
    // A negative size can leave nothing: size -20 around a 30-wide owner gives a width of -10, and
    // the result is then an empty rectangle at (left, top).
    if (width <= 0 || height <= 0)
        return {left, top, left, top};
    return {left, top, left + width, top + height};
}

// The image path stretches the image around the owner's size using the corner and hole offset, and
// ignores the region. The computed path uses the region, which may be absent, together with the
// parameters.
ShadowBitmap CWindowShadow::Pixels(const std::optional<Platform::WindowRegion>& ownerRegion,
                                   Platform::Size ownerSize) const {
    if (m_Image)
        return DrawShadowImage({m_Image->pixels.data(), m_Image->width, m_Image->height}, ownerSize, m_Corner,
                               m_HoleOffset);
    return ComputeShadow(ownerRegion, ownerSize, m_Params);
}

void CWindowShadow::ShowSurface() {
    if (m_Surface)
        m_Surface->show();
}

void CWindowShadow::HideSurface() {
    if (m_Surface)
        m_Surface->hide();
}

// Changes made while the shadow is hidden are only stored; the next Update after a show uses them.
void CWindowShadow::UpdateIfVisible() {
    if (m_Status & kShadowVisible)
        Update();
}

} // namespace UiLib
