#include "platform/display/x11/X11State.h"

#include <X11/Xatom.h>

namespace Platform {

void X11Display::setActivatable(WindowHandle window, bool activatable) {
    X11Window* found = m_Impl->find(window);
    if (!found || found->activatable == activatable)
        return;
    found->activatable = activatable;
    m_Impl->applyInputHint(*found);
    XFlush(m_Impl->display);
}

// The compositing manager applies the window's opacity; without one the window stays opaque.
void X11Display::Impl::applyOpacity(const X11Window& window) {
    if (window.opacity == 255) {
        XDeleteProperty(display, window.xid, atoms.netWmWindowOpacity);
        return;
    }
    // 0xFFFFFFFF is fully opaque.
    const long opacity = static_cast<long>(window.opacity * 0x01010101UL);
    XChangeProperty(display, window.xid, atoms.netWmWindowOpacity, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&opacity), 1);
}

void X11Display::setBlend(WindowHandle window, const WindowBlend& blend) {
    X11Window* found = m_Impl->find(window);
    if (!found)
        return;
    found->opacity = blend.opacity;
    // Per-pixel alpha needs a window of the 32-bit visual, and shows only through a compositing
    // manager; without one the window keeps the screen's visual and shows its pixels opaque.
    const bool argb = blend.perPixelAlpha && supportsShadows();
    if (argb == found->argb) {
        m_Impl->applyOpacity(*found);
        XFlush(m_Impl->display);
        return;
    }
    // An X window keeps its visual for life: the window is made again with the other one (the
    // layouts that ask for it do so while their window is created, before it is ever shown).
    const bool mapped = found->mapped;
    m_Impl->releaseShm(*found);
    if (found->inputContext)
        XDestroyIC(found->inputContext);
    found->inputContext = nullptr;
    XDestroyWindow(m_Impl->display, found->xid);
    found->argb = argb;
    found->mapped = false;
    found->framed = false;
    found->wmState = 0;
    found->awaitedWmState = 0;
    found->askedPlaces.clear();
    m_Impl->makeNative(*found);
    if (mapped)
        showWindow(window, true);
}

} // namespace Platform
