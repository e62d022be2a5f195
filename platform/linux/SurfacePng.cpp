/*
 * Writes the surface's Cairo image to a PNG file; true only on success.
 */
#include "platform/CanvasCairo.h"

namespace Platform {

bool Surface::writePng(const std::string& path) const {
    return cairo_surface_write_to_png(m_Impl->surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace Platform
