#pragma once

// Inside the canvas: the cairo objects behind surfaces and canvases, shared by the drawing both
// systems have in common and by each system's text and picture files. Not for other callers.

#include "platform/Canvas.h"

#include <cairo.h>
#include <memory>

namespace Platform {

struct SurfaceRef {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfaceHandle = std::unique_ptr<cairo_surface_t, SurfaceRef>;

struct ContextRef {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using ContextHandle = std::unique_ptr<cairo_t, ContextRef>;

struct Surface::Impl {
    SurfaceHandle surface;
};

struct Canvas::Impl {
    ContextHandle context;
};

// The source colour: 0xAARRGGBB, its alpha used or ignored (opaque).
void SetSourceColour(cairo_t* cr, std::uint32_t argb, bool withAlpha);
void AddRect(cairo_t* cr, const Rect& rect);

} // namespace Platform
