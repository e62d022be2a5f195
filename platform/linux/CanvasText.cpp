#include "platform/CanvasCairo.h"

#include "platform/TextCodec.h"

#include <algorithm>
#include <pango/pangocairo.h>

// fontconfig keeps its configuration and font lists until the process ends; under LeakSanitizer that
// cache would fail every program that draws text. Without the sanitizer nothing calls this.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace Platform {

namespace {

// Faces tried after the requested one, so that Chinese text finds glyphs whatever the layout names.
constexpr const char* kFallbackFaces = "WenQuanYi Micro Hei,Noto Sans CJK SC,sans-serif";

struct ObjectRef {
    void operator()(void* object) const { g_object_unref(object); }
};
using LayoutHandle = std::unique_ptr<PangoLayout, ObjectRef>;

std::string FamilyList(const std::wstring& face) {
    if (face.empty())
        return kFallbackFaces;
    return ToUtf8(face) + "," + kFallbackFaces;
}

// Lays out `text` the way drawText places it; a box width above 0 limits wrapping and the ellipsis, a
// box height above 0 the number of wrapped lines before the ellipsis.
void SetUpLayout(PangoLayout* layout, const std::wstring& text, const Font& font, unsigned style,
                 int boxWidth, int boxHeight) {
    const std::string utf8 = ToUtf8(text);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));

    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, FamilyList(font.face).c_str());
    pango_font_description_set_absolute_size(description, std::max(font.pixelSize, 1) * PANGO_SCALE);
    pango_font_description_set_weight(description, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);

    PangoAttrList* attributes = pango_attr_list_new();
    if (font.underline)
        pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);

    const bool singleLine = (style & TextStyle::kSingleLine) != 0;
    const bool wrap = !singleLine && (style & TextStyle::kWordBreak) != 0;
    const bool ellipsis = (style & TextStyle::kEndEllipsis) != 0;
    pango_layout_set_single_paragraph_mode(layout, singleLine);
    if (boxWidth > 0 && (wrap || ellipsis)) {
        pango_layout_set_width(layout, boxWidth * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        if (ellipsis && !wrap) {
            pango_layout_set_height(layout, -1); // each line ellipsized on its own
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        } else if (ellipsis && boxHeight > 0) {
            pango_layout_set_height(layout, boxHeight * PANGO_SCALE); // the last line that fits ends in "..."
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        }
    }
    if (style & TextStyle::kCenter)
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    else if (style & TextStyle::kRight)
        pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
    else
        pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
}

// Measuring needs no surface of the caller's; this one has the same font options as every image surface,
// so measured and drawn text agree.
cairo_t* MeasuringContext() {
    struct Scratch {
        SurfaceHandle surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)};
        ContextHandle context{cairo_create(surface.get())};
    };
    thread_local Scratch scratch;
    return scratch.context.get();
}

} // namespace

void Canvas::drawText(const std::wstring& text, const Rect& rect, const Font& font, std::uint32_t argb,
                      unsigned style) {
    if (text.empty() || rect.isEmpty())
        return;
    cairo_t* cr = m_Impl->context.get();
    LayoutHandle layout(pango_cairo_create_layout(cr));
    SetUpLayout(layout.get(), text, font, style, rect.width(), rect.height());
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);

    // With a layout width pango aligns each line itself; otherwise the block is placed here.
    int x = rect.left;
    if (pango_layout_get_width(layout.get()) < 0) {
        x -= logical.x;
        if (style & TextStyle::kCenter)
            x += (rect.width() - logical.width) / 2;
        else if (style & TextStyle::kRight)
            x += rect.width() - logical.width;
    }
    int y = rect.top - logical.y;
    if (style & TextStyle::kBottom)
        y += rect.height() - logical.height;
    else if (style & TextStyle::kVCenter)
        y += (rect.height() - logical.height) / 2;

    cairo_save(cr);
    AddRect(cr, rect);
    cairo_clip(cr);
    SetSourceColour(cr, argb, false);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
}

void PrepareText() {
    // Making the thread's font map starts loading the font configuration on a thread of its own.
    pango_cairo_font_map_get_default();
}

Size MeasureText(const std::wstring& text, const Font& font, unsigned style, int maxWidth) {
    if (text.empty())
        return {};
    LayoutHandle layout(pango_cairo_create_layout(MeasuringContext()));
    SetUpLayout(layout.get(), text, font, style, maxWidth, 0);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
    return {logical.width, logical.height};
}

} // namespace Platform
