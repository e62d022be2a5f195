/*
 * Draws with cairo. A Surface owns an ARGB32 image surface, and a Canvas owns a cairo context that
 * draws straight into one. drawImage wraps the caller's pixels in a temporary surface and paints
 * them as a nine-part grid through DrawPart. Corners keep their size, while edges and the middle
 * stretch or, for the middle only, tile. Colours are 0xAARRGGBB, and a zero alpha or an empty
 * rectangle draws nothing.
 */
#include "platform/CanvasCairo.h"

#include <algorithm>
#include <cstring>

namespace Platform {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Lets a PatternHandle give back its cairo pattern reference when it leaves scope.
struct PatternRef {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
using PatternHandle = std::unique_ptr<cairo_pattern_t, PatternRef>;

// The rounded rectangle of a window region: quarter ellipses of the given ellipse size at the corners.
void AddRoundedRect(cairo_t* cr, double x, double y, double width, double height, double ellipseWidth,
                    double ellipseHeight) {
    // Each radius is half the ellipse size, capped at half the rectangle. A 20x20 ellipse on a
    // 30-wide, 10-high rectangle gives rx 10 and ry 5.
    const double rx = std::min(ellipseWidth / 2, width / 2);
    const double ry = std::min(ellipseHeight / 2, height / 2);
    // A zero-sized rectangle or ellipse falls back to a plain rectangle.
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, x, y, width, height);
        return;
    }
    struct Corner {
        double cx, cy, from;
    };
    // Corner centres sit inset by the radii, taken clockwise from the top right. Each arc starts
    // at the angle where the one before ended, so cairo_arc's joining lines become the straight
    // edges.
    const Corner corners[] = {{x + width - rx, y + ry, -kPi / 2},
                              {x + width - rx, y + height - ry, 0},
                              {x + rx, y + height - ry, kPi / 2},
                              {x + rx, y + ry, kPi}};
    // A new sub-path keeps the first arc from being joined by a line to whatever path came before.
    cairo_new_sub_path(cr);
    for (const Corner& corner : corners) {
        // Scaling by rx and ry turns the unit circle into the corner's ellipse. Save and restore
        // keep that scale from reaching later path segments or the stroke width.
        cairo_save(cr);
        cairo_translate(cr, corner.cx, corner.cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, corner.from, corner.from + kPi / 2);
        cairo_restore(cr);
    }
    cairo_close_path(cr);
}

// Copies `source` of the image into `destination`, stretched by nearest pixel, or repeated at its own
// size along an axis that is tiled.
void DrawPart(cairo_t* cr, cairo_surface_t* image, const Rect& source, const Rect& destination, bool xTiled,
              bool yTiled, int fade) {
    // Besides skipping empty parts, this keeps a zero step from looping forever below.
    if (source.isEmpty() || destination.isEmpty())
        return;
    // An untiled axis takes one step as wide as the destination, so the part is one stretched
    // tile. A tiled axis steps by the source size: a 10-pixel source over 25 pixels gives tiles at
    // 0, 10 and 20, the last clipped to 5.
    const int stepX = xTiled ? source.width() : destination.width();
    const int stepY = yTiled ? source.height() : destination.height();
    PatternHandle pattern(cairo_pattern_create_for_surface(image));
    // Nearest sampling keeps stretched pixels sharp. PAD repeats edge pixels where a sample falls
    // outside the image, rather than reading transparency.
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    for (int top = destination.top; top < destination.bottom; top += stepY) {
        for (int left = destination.left; left < destination.right; left += stepX) {
            const Rect tile{left, top, left + stepX, top + stepY};
            const Rect visible = Intersect(tile, destination);
            // User space to image space: the tile maps onto the source part.
            const double scaleX = static_cast<double>(source.width()) / stepX;
            const double scaleY = static_cast<double>(source.height()) / stepY;
            cairo_matrix_t matrix;
            cairo_matrix_init(&matrix, scaleX, 0, 0, scaleY, source.left - tile.left * scaleX,
                              source.top - tile.top * scaleY);
            cairo_pattern_set_matrix(pattern.get(), &matrix);
            cairo_save(cr);
            // Clipping to the visible part trims the last tile where it would run past the
            // destination.
            AddRect(cr, visible);
            cairo_clip(cr);
            cairo_set_source(cr, pattern.get());
            // A fade of 255 paints opaque. Lower values scale alpha, so 128 paints at about half.
            if (fade >= 255)
                cairo_paint(cr);
            else
                cairo_paint_with_alpha(cr, fade / 255.0);
            cairo_restore(cr);
        }
    }
}

} // namespace

// Each channel is divided into cairo's 0 to 1 range: 0x80FF0000 gives red 1 and alpha about 0.5.
void SetSourceColour(cairo_t* cr, std::uint32_t argb, bool withAlpha) {
    const double red = ((argb >> 16) & 0xFF) / 255.0;
    const double green = ((argb >> 8) & 0xFF) / 255.0;
    const double blue = (argb & 0xFF) / 255.0;
    if (withAlpha)
        cairo_set_source_rgba(cr, red, green, blue, (argb >> 24) / 255.0);
    else
        cairo_set_source_rgb(cr, red, green, blue);
}

void AddRect(cairo_t* cr, const Rect& rect) {
    cairo_rectangle(cr, rect.left, rect.top, rect.width(), rect.height());
}

// Negative sizes are clamped to 0.
Surface::Surface(int width, int height) : m_Impl(std::make_unique<Impl>()) {
    m_Impl->surface.reset(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 0), std::max(height, 0)));
}

Surface::~Surface() = default;

int Surface::width() const {
    return cairo_image_surface_get_width(m_Impl->surface.get());
}
int Surface::height() const {
    return cairo_image_surface_get_height(m_Impl->surface.get());
}
int Surface::stride() const {
    return cairo_image_surface_get_stride(m_Impl->surface.get());
}

// Flushing makes drawing cairo still holds reach the pixels before the caller reads them. After
// writing to them directly, markDirty must be called before cairo draws again.
std::uint8_t* Surface::data() {
    cairo_surface_flush(m_Impl->surface.get());
    return cairo_image_surface_get_data(m_Impl->surface.get());
}

const std::uint8_t* Surface::data() const {
    cairo_surface_flush(m_Impl->surface.get());
    return cairo_image_surface_get_data(m_Impl->surface.get());
}

void Surface::markDirty() {
    cairo_surface_mark_dirty(m_Impl->surface.get());
}

// Coordinates outside the surface read 0. The row offset uses stride, and memcpy reads the four
// bytes without reinterpreting the pointer.
std::uint32_t Surface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return 0;
    std::uint32_t value;
    std::memcpy(&value, data() + static_cast<std::size_t>(y) * stride() + x * 4, sizeof value);
    return value;
}

// drawImage reads such a view with rows of width * 4 bytes.
ImageView Surface::view() const {
    return {reinterpret_cast<const std::uint32_t*>(data()), width(), height()};
}

// Drawing on this context lands in the Surface's own pixels.
Canvas::Canvas(Surface& surface) : m_Impl(std::make_unique<Impl>()) {
    m_Impl->context.reset(cairo_create(surface.m_Impl->surface.get()));
}

Canvas::~Canvas() = default;

void Canvas::save() {
    cairo_save(m_Impl->context.get());
}
void Canvas::restore() {
    cairo_restore(m_Impl->context.get());
}

// Clips intersect with the current clip and can only be widened again by restore.
void Canvas::clipRect(const Rect& rect) {
    cairo_t* cr = m_Impl->context.get();
    AddRect(cr, rect);
    cairo_clip(cr);
}

void Canvas::clipRoundedRect(const Rect& rect, int ellipseWidth, int ellipseHeight) {
    cairo_t* cr = m_Impl->context.get();
    AddRoundedRect(cr, rect.left, rect.top, rect.width(), rect.height(), ellipseWidth, ellipseHeight);
    cairo_clip(cr);
}

void Canvas::fillRect(const Rect& rect, std::uint32_t argb) {
    if ((argb >> 24) == 0 || rect.isEmpty())
        return;
    cairo_t* cr = m_Impl->context.get();
    SetSourceColour(cr, argb, true);
    AddRect(cr, rect);
    cairo_fill(cr);
}

// The CLEAR operator makes the pixels fully transparent whatever the source. Restoring afterwards
// keeps that operator from reaching later drawing.
void Canvas::clearRect(const Rect& rect) {
    if (rect.isEmpty())
        return;
    cairo_t* cr = m_Impl->context.get();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    AddRect(cr, rect);
    cairo_fill(cr);
    cairo_restore(cr);
}

void Canvas::drawImage(const ImageView& image, const Rect& destination, const ImagePlacement& placement) {
    if (!image.pixels || image.width <= 0 || image.height <= 0 || destination.isEmpty() ||
        placement.fade <= 0)
        return;
    Rect source = placement.source;
    // An all-zero source means the whole image. Any source is then cut to the image, so
    // {-5,0,20,20} on a 16x16 image becomes {0,0,16,16}.
    if (source == Rect{})
        source = {0, 0, image.width, image.height};
    source = Intersect(source, {0, 0, image.width, image.height});
    if (source.isEmpty())
        return;

    // The pixels are only read: cairo takes a non-const pointer for surfaces it may also draw on.
    SurfaceHandle wrapped(cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels)), CAIRO_FORMAT_ARGB32,
        image.width, image.height, image.width * 4));
    if (cairo_surface_status(wrapped.get()) != CAIRO_STATUS_SUCCESS)
        return;

    // corners holds an inset per side, not a rectangle. Insets of 4 on a 16-wide source give
    // columns 0, 4, 12 and 16, and the same insets in the destination, so corners keep their size.
    const Rect& c = placement.corners;
    const int sourceX[] = {source.left, source.left + c.left, source.right - c.right, source.right};
    const int sourceY[] = {source.top, source.top + c.top, source.bottom - c.bottom, source.bottom};
    const int destX[] = {destination.left, destination.left + c.left, destination.right - c.right,
                         destination.right};
    const int destY[] = {destination.top, destination.top + c.top, destination.bottom - c.bottom,
                         destination.bottom};
    cairo_t* cr = m_Impl->context.get();
    // Edge parts always stretch. Only the middle may tile or be left out as a hole, and fade is
    // capped at 255.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const bool middle = row == 1 && column == 1;
            if (middle && placement.hole)
                continue;
            DrawPart(cr, wrapped.get(),
                     {sourceX[column], sourceY[row], sourceX[column + 1], sourceY[row + 1]},
                     {destX[column], destY[row], destX[column + 1], destY[row + 1]},
                     middle && placement.xTiled, middle && placement.yTiled, std::min(placement.fade, 255));
        }
    }
}

void Canvas::drawBorder(const Rect& rect, int width, std::uint32_t argb, int ellipseWidth,
                        int ellipseHeight) {
    if (width <= 0 || (argb >> 24) == 0 || rect.isEmpty())
        return;
    cairo_t* cr = m_Impl->context.get();
    cairo_save(cr);
    SetSourceColour(cr, argb, true);
    if (ellipseWidth > 0 && ellipseHeight > 0) {
        // The pen runs along the middle of the frame, so the outer edge stays on `rect`.
        const double half = width / 2.0;
        AddRoundedRect(cr, rect.left + half, rect.top + half, rect.width() - width, rect.height() - width,
                       std::max(ellipseWidth - width, 0), std::max(ellipseHeight - width, 0));
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    } else {
        // Even-odd filling of the outer and inset rectangles paints only the band between them,
        // width pixels thick.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        AddRect(cr, rect);
        AddRect(cr, {rect.left + width, rect.top + width, rect.right - width, rect.bottom - width});
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

} // namespace Platform
