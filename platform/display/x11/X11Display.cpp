/*
 * The X11 side of the display: Open connects to the server, interns the atoms it needs, looks for
 * a 32-bit visual and decides whether shared-memory images can be used, and the destructor tears
 * all of that down. Each framework window has a record in Impl::windows, keyed by its handle. Most
 * calls find that record, update its fields, send the matching properties or requests and then
 * flush. makeNative builds the native window from the record alone, so a window can be rebuilt
 * with all its state. present copies pixels to the window, and dispatchEvents drains the queue
 * into handleEvent after the input method has seen each event.
 */
#include "platform/display/x11/X11State.h"

#include "platform/TextCodec.h"
#include "platform/window/WindowSystem.h"

#include <X11/Xatom.h>
#include <X11/cursorfont.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <vector>

namespace Platform {

namespace {

// Requests on windows that went away in between (a window manager's frame, a window destroyed by
// its owner) fail harmlessly; Xlib's default handler would end the process.
int IgnoreErrors(::Display*, XErrorEvent*) {
    // Set once in Open for the whole connection, so every protocol error is dropped, not only
    // those on windows that have gone.
    return 0;
}

// The input method needs a locale whose characters it can hand over; the plain C locale has none.
void EnsureCharacterLocale() {
    // A null locale argument only asks for the current setting and changes nothing.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    // Only the C or POSIX default is replaced; a locale the program already chose is left alone.
    if (!current || std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0) {
        // First the environment's locale; if that fails (setlocale returns null and leaves the
        // locale as it was) or still comes out as C, C.UTF-8 is tried.
        if (!std::setlocale(LC_CTYPE, "") || std::strcmp(std::setlocale(LC_CTYPE, nullptr), "C") == 0)
            std::setlocale(LC_CTYPE, "C.UTF-8");
    }
    // Empty modifiers let the XMODIFIERS environment variable choose the input method; this has to
    // run before XOpenIM in Open.
    XSetLocaleModifiers("");
}

Atom Intern(::Display* display, const char* name) {
    // With only_if_exists False the server creates any atom it lacks, so a lookup never comes back
    // None.
    return XInternAtom(display, name, False);
}

// Decorations off: the windows draw their own frame and caption.
void RemoveDecorations(::Display* display, Window window, Atom motifHints) {
    // Format-32 property data is handed to Xlib as longs, so the five fields use long-sized types,
    // not 32-bit ones; the flags value marks only the decorations field as meaningful, and that
    // field is zero.
    struct {
        unsigned long flags, functions, decorations;
        long inputMode;
        unsigned long status;
    } hints{2, 0, 0, 0, 0};
    XChangeProperty(display, window, motifHints, motifHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&hints), 5);
}

} // namespace

// The pointer points into a std::map node, so it stays valid until destroyWindow erases that
// entry, even as other windows are added.
X11Window* X11Display::Impl::find(WindowHandle window) {
    auto found = windows.find(window);
    return found == windows.end() ? nullptr : &found->second;
}

// A linear scan; an xid that is not one of our windows (a shadow, the helper, a manager's frame)
// gives null.
X11Window* X11Display::Impl::findNative(Window xid) {
    for (auto& [handle, window] : windows)
        if (window.xid == xid)
            return &window;
    return nullptr;
}

// A manager counts as present only when the root's _NET_SUPPORTING_WM_CHECK holds one window id;
// with None as the feature, that answer alone is returned.
bool X11Display::Impl::wmSupports(Atom feature) const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window check = 0;
    if (XGetWindowProperty(display, root, atoms.netSupportingWmCheck, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data && count == 1)
        check = *reinterpret_cast<Window*>(data);
    if (data)
        XFree(data);
    // With no check window, every feature is reported unsupported.
    if (!check)
        return false;
    if (feature == None)
        return true;
    // The first buffer was freed above, so the pointer is reset before the second read.
    data = nullptr;
    bool supported = false;
    // At most 4096 atoms of _NET_SUPPORTED are read; a feature listed after them is reported
    // missing.
    if (XGetWindowProperty(display, root, atoms.netSupported, 0, 4096, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        const Atom* list = reinterpret_cast<Atom*>(data);
        supported = std::find(list, list + count, feature) != list + count;
    }
    if (data)
        XFree(data);
    return supported;
}

// A client message about `window`, sent to the root with both substructure masks so that the
// manager, which selects redirection on the root, receives it.
void X11Display::Impl::sendToRoot(Window window, Atom type, long a, long b, long c, long d, long e) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = a;
    event.xclient.data.l[1] = b;
    event.xclient.data.l[2] = c;
    event.xclient.data.l[3] = d;
    event.xclient.data.l[4] = e;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// Does nothing when no image exists; the server detaches first, then the local image and mapping
// go.
void X11Display::Impl::releaseShm(X11Window& window) {
    if (!window.shmImage)
        return;
    XShmDetach(display, &window.shmInfo);
    XDestroyImage(window.shmImage);
    shmdt(window.shmInfo.shmaddr);
    // Clearing the pointer makes the next present build a new image at the surface's current size.
    window.shmImage = nullptr;
}

std::unique_ptr<X11Display> X11Display::Open() {
    // Runs before the connection and the input method are opened, which both depend on the
    // character locale.
    EnsureCharacterLocale();
    ::Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    XSetErrorHandler(IgnoreErrors);
    auto impl = std::make_unique<Impl>();
    impl->display = display;
    // The screen, root, visual and depth found here serve every window that does not use the
    // 32-bit visual, and they decide the shared-memory check below.
    impl->screen = DefaultScreen(display);
    impl->root = RootWindow(display, impl->screen);
    impl->visual = DefaultVisual(display, impl->screen);
    impl->depth = DefaultDepth(display, impl->screen);
    Atoms& a = impl->atoms;
    a.wmProtocols = Intern(display, "WM_PROTOCOLS");
    a.wmDeleteWindow = Intern(display, "WM_DELETE_WINDOW");
    a.wmState = Intern(display, "WM_STATE");
    a.wmChangeState = Intern(display, "WM_CHANGE_STATE");
    a.wmTransientFor = Intern(display, "WM_TRANSIENT_FOR");
    a.netWmName = Intern(display, "_NET_WM_NAME");
    a.utf8String = Intern(display, "UTF8_STRING");
    a.netWmIcon = Intern(display, "_NET_WM_ICON");
    a.netWmPid = Intern(display, "_NET_WM_PID");
    a.netActiveWindow = Intern(display, "_NET_ACTIVE_WINDOW");
    a.netWorkArea = Intern(display, "_NET_WORKAREA");
    a.netWmMoveResize = Intern(display, "_NET_WM_MOVERESIZE");
    a.netSupported = Intern(display, "_NET_SUPPORTED");
    a.netSupportingWmCheck = Intern(display, "_NET_SUPPORTING_WM_CHECK");
    a.netWmWindowType = Intern(display, "_NET_WM_WINDOW_TYPE");
    a.netWmWindowTypeNormal = Intern(display, "_NET_WM_WINDOW_TYPE_NORMAL");
    a.netWmWindowTypeDialog = Intern(display, "_NET_WM_WINDOW_TYPE_DIALOG");
    a.motifWmHints = Intern(display, "_MOTIF_WM_HINTS");
    a.clipboard = Intern(display, "CLIPBOARD");
    a.targets = Intern(display, "TARGETS");
    a.clipboardProperty = Intern(display, "UILIB_CLIPBOARD");
    a.windowMessage = Intern(display, kWindowMessageAtom);
    // The compositing manager's selection is named per screen: screen 0 gives _NET_WM_CM_S0.
    a.compositingManager = Intern(display, ("_NET_WM_CM_S" + std::to_string(impl->screen)).c_str());
    a.netWmWindowOpacity = Intern(display, "_NET_WM_WINDOW_OPACITY");
    // The colormap made here is stored in every window's attributes, but only 32-bit windows pass
    // CWColormap, so only they use it.
    XVisualInfo argb{};
    if (XMatchVisualInfo(display, impl->screen, 32, TrueColor, &argb)) {
        impl->argbVisual = argb.visual;
        impl->argbColormap = XCreateColormap(display, impl->root, argb.visual, AllocNone);
    }

    // Shared memory only works when the server runs on this machine; the extension says so.
    int major = 0, minor = 0;
    Bool pixmaps = False;
    // present builds 24-bit ZPixmap images on the default visual, so shared memory is only turned
    // on for a 24-bit TrueColor default visual.
    impl->shm = XShmQueryVersion(display, &major, &minor, &pixmaps) && impl->depth == 24 &&
                impl->visual->c_class == TrueColor;
    // May be null; makeNative and the destructor check for it before use.
    impl->inputMethod = XOpenIM(display, nullptr, nullptr, nullptr);
    // makeNative and setCursor index this array by the numeric Cursor value, so its order has to
    // follow that enumeration.
    impl->cursors[0] = XCreateFontCursor(display, XC_left_ptr);
    impl->cursors[1] = XCreateFontCursor(display, XC_hand2);
    impl->cursors[2] = XCreateFontCursor(display, XC_xterm);
    // A 1×1 window placed off the visible screen and never mapped here; it lives until the
    // destructor.
    impl->helper = XCreateSimpleWindow(display, impl->root, -10, -10, 1, 1, 0, 0, 0);
    // Changes to root properties such as _NET_WORKAREA or the manager check then arrive as events.
    XSelectInput(display, impl->root, PropertyChangeMask);
    return std::unique_ptr<X11Display>(new X11Display(std::move(impl)));
}

X11Display::X11Display(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}

// Windows go first, with their input contexts freed before XCloseIM; the connection is closed last
// because every call before it uses it.
X11Display::~X11Display() {
    for (auto& [handle, window] : m_Impl->windows) {
        m_Impl->releaseShm(window);
        if (window.inputContext)
            XDestroyIC(window.inputContext);
        XDestroyWindow(m_Impl->display, window.xid);
    }
    if (m_Impl->inputMethod)
        XCloseIM(m_Impl->inputMethod);
    for (::Cursor cursor : m_Impl->cursors)
        XFreeCursor(m_Impl->display, cursor);
    for (auto& [owner, shadow] : m_Impl->shadows)
        if (shadow.xid)
            XDestroyWindow(m_Impl->display, shadow.xid);
    if (m_Impl->argbColormap)
        XFreeColormap(m_Impl->display, m_Impl->argbColormap);
    XDestroyWindow(m_Impl->display, m_Impl->helper);
    XCloseDisplay(m_Impl->display);
}

unsigned long X11Display::nativeWindow(WindowHandle window) const {
    const X11Window* found = m_Impl->find(window);
    return found ? found->xid : 0;
}

void X11Display::Impl::setPlacementHints(const X11Window& window) {
    // A window manager places a window it maps by these hints, not by where the window was moved
    // after its creation: they must always say where the window system has put it.
    XSizeHints* size = XAllocSizeHints();
    size->flags = USPosition | PPosition | USSize | PSize;
    size->x = window.rect.left;
    size->y = window.rect.top;
    // X rejects zero sizes, so an empty rectangle is given as 1 pixel wide or high.
    size->width = std::max(window.rect.width(), 1);
    size->height = std::max(window.rect.height(), 1);
    XSetWMNormalHints(display, window.xid, size);
    XFree(size);
}

// An xid of 0x3a00007, for example, gives "x11:3a00007"; an unknown window gives an empty string.
std::string X11Display::externalWindowId(WindowHandle window) const {
    const unsigned long xid = nativeWindow(window);
    if (xid == 0)
        return {};
    char id[32];
    std::snprintf(id, sizeof id, "x11:%lx", xid);
    return id;
}

bool X11Display::hasWindowManager() const {
    return m_Impl->wmSupports(None);
}

// Asks the server each time: unmapped, iconified and unknown windows all give false.
bool X11Display::isOnScreen(WindowHandle window) const {
    const X11Window* found = m_Impl->find(window);
    XWindowAttributes attributes{};
    return found && XGetWindowAttributes(m_Impl->display, found->xid, &attributes) &&
           attributes.map_state == IsViewable;
}

void X11Display::sync() {
    XSync(m_Impl->display, False);
}

Size X11Display::screenSize() const {
    return {DisplayWidth(m_Impl->display, m_Impl->screen), DisplayHeight(m_Impl->display, m_Impl->screen)};
}

// Falls back to the whole screen unless _NET_WORKAREA gives four values with positive width and
// height.
Rect X11Display::workArea() const {
    const Size screen = screenSize();
    Rect area{0, 0, screen.width, screen.height};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_Impl->display, m_Impl->root, m_Impl->atoms.netWorkArea, 0, 4, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        data && count == 4) {
        // The property holds x, y, width and height, which become edges: 0, 32, 1920, 1048 gives
        // {0, 32, 1920, 1080}.
        const long* values = reinterpret_cast<long*>(data);
        if (values[2] > 0 && values[3] > 0)
            area = {static_cast<int>(values[0]), static_cast<int>(values[1]),
                    static_cast<int>(values[0] + values[2]), static_cast<int>(values[1] + values[3])};
    }
    if (data)
        XFree(data);
    return area;
}

void X11Display::createWindow(WindowHandle window, const std::wstring& className, const Rect& rect,
                              WindowHandle owner, const std::wstring& title) {
    // operator[] creates the record; fields not set here (cursor, icon, argb, opacity, region)
    // keep their defaults, and makeNative applies them all.
    X11Window& record = m_Impl->windows[window];
    record.handle = window;
    record.rect = rect;
    record.className = className;
    record.owner = owner;
    record.title = title;
    m_Impl->makeNative(record);
}

// Everything comes from the record, so setBlend can destroy the xid and call this again, and the
// new window gets back its title, icon, cursor, shape and opacity.
void X11Display::Impl::makeNative(X11Window& record) {
    XSetWindowAttributes attributes{};
    // In a 32-bit window a background of 0 is a fully transparent pixel; other windows get black.
    attributes.background_pixel = record.argb ? 0 : BlackPixel(display, screen);
    attributes.border_pixel = 0;
    attributes.colormap = argbColormap;
    attributes.bit_gravity = NorthWestGravity;
    // One mask covers drawing, pointer, keyboard, focus, structure and property events;
    // handleEvent gets all of them.
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask |
                            StructureNotifyMask | FocusChangeMask | PropertyChangeMask;
    // A window of the 32-bit visual needs its own colormap and border.
    const unsigned long mask =
        CWBackPixel | CWBitGravity | CWEventMask | (record.argb ? CWBorderPixel | CWColormap : 0);
    const Rect& rect = record.rect;
    // The 32-bit visual needs depth 32 and its own visual; other windows copy the root's depth and
    // visual.
    const Window xid =
        XCreateWindow(display, root, rect.left, rect.top, std::max(rect.width(), 1),
                      std::max(rect.height(), 1), 0, record.argb ? 32 : CopyFromParent, InputOutput,
                      record.argb ? argbVisual : CopyFromParent, mask, &attributes);
    // The close button then sends WM_DELETE_WINDOW as a client message instead of cutting the
    // connection.
    XSetWMProtocols(display, xid, const_cast<Atom*>(&atoms.wmDeleteWindow), 1);
    RemoveDecorations(display, xid, atoms.motifWmHints);
    record.xid = xid;
    // The input hint has to be set before the first map, when the manager reads it.
    applyInputHint(record);
    XClassHint* classHint = XAllocClassHint();
    // The instance names the window as the framework's class does; the class names the program.
    std::string instance = ToUtf8(record.className.empty() ? L"Tovaclip" : record.className);
    std::string program = "Tovaclip";
    classHint->res_name = instance.data();
    classHint->res_class = program.data();
    XSetClassHint(display, xid, classHint);
    XFree(classHint);
    const long pid = getpid();
    XChangeProperty(display, xid, atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);

    // A missing owner, kNoWindow included, gives a normal window with no transient hint.
    X11Window* ownerWindow = find(record.owner);
    if (ownerWindow)
        XSetTransientForHint(display, xid, ownerWindow->xid);
    const Atom type = ownerWindow ? atoms.netWmWindowTypeDialog : atoms.netWmWindowTypeNormal;
    XChangeProperty(display, xid, atoms.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);

    setPlacementHints(record);
    // Preedit and status "nothing": composition happens in the input method's own window; the
    // context's focus is set later in focusNow.
    if (inputMethod)
        record.inputContext = XCreateIC(inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                                        XNClientWindow, xid, XNFocusWindow, xid, nullptr);
    const std::string title = ToUtf8(record.title);
    XChangeProperty(display, xid, atoms.netWmName, atoms.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    // The classic name too, in the encoding the text needs (not Latin-1 bytes that merely look alike).
    Xutf8SetWMProperties(display, xid, title.c_str(), title.c_str(), nullptr, 0, nullptr, nullptr, nullptr);
    // The stored icon data is set again here, so a rebuilt window keeps its icon.
    if (!record.icon.empty())
        XChangeProperty(display, xid, atoms.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(record.icon.data()),
                        static_cast<int>(record.icon.size()));
    XDefineCursor(display, xid, cursors[static_cast<int>(record.cursor)]);
    // A new xid has no shape or opacity, so both are applied again from the record.
    applyRegion(record);
    applyOpacity(record);
    XFlush(display);
}

// WM_HINTS is replaced as a whole each time, so the initial state is written again as NormalState
// with the input flag.
void X11Display::Impl::applyInputHint(const X11Window& window) {
    // A window that is never activated asks the window manager not to give it the keyboard.
    XWMHints* hints = XAllocWMHints();
    hints->flags = InputHint | StateHint;
    hints->input = window.activatable ? True : False;
    hints->initial_state = NormalState;
    XSetWMHints(display, window.xid, hints);
    XFree(hints);
}

// Shared memory and the input context are released before the window, and the map entry is erased
// last because `found` points into it.
void X11Display::destroyWindow(WindowHandle window) {
    X11Window* found = m_Impl->find(window);
    if (!found)
        return;
    m_Impl->releaseShm(*found);
    if (found->inputContext)
        XDestroyIC(found->inputContext);
    XDestroyWindow(m_Impl->display, found->xid);
    m_Impl->windows.erase(window);
    XFlush(m_Impl->display);
}

void X11Display::showWindow(WindowHandle window, bool visible) {
    X11Window* found = m_Impl->find(window);
    // The mapped flag blocks repeats: showing a shown window or hiding a hidden one sends nothing.
    if (!found || found->mapped == visible)
        return;
    found->mapped = visible;
    if (visible) {
        // The manager places a window it maps by its hints, so they are refreshed first.
        m_Impl->setPlacementHints(*found);
        XMapRaised(m_Impl->display, found->xid);
        // Without a window manager the position given at creation is the one kept; with one it
        // may have placed the window itself, so it is asked again.
        m_Impl->requestPlace(*found);
    } else {
        // An unmap plus a synthetic UnmapNotify to the root is how a client withdraws a window
        // under the ICCCM.
        XUnmapWindow(m_Impl->display, found->xid);
        // The window manager learns of the withdrawal through a synthetic unmap.
        XEvent event{};
        event.xunmap.type = UnmapNotify;
        event.xunmap.event = m_Impl->root;
        event.xunmap.window = found->xid;
        XSendEvent(m_Impl->display, m_Impl->root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
    }
    XFlush(m_Impl->display);
}

void X11Display::moveWindow(WindowHandle window, const Rect& rect) {
    X11Window* found = m_Impl->find(window);
    // An unchanged rectangle sends nothing.
    if (!found || found->rect == rect)
        return;
    const bool sized = found->rect.width() != rect.width() || found->rect.height() != rect.height();
    found->rect = rect;
    // The shared image must match the surface size, so only a change in size drops it; a pure move
    // keeps it.
    if (sized)
        m_Impl->releaseShm(*found);
    m_Impl->requestPlace(*found);
    XFlush(m_Impl->display);
}

// Each distinct top-left asked for is appended to askedPlaces, and a repeat of the last one is
// not: asking for (10, 10) twice adds one entry.
void X11Display::Impl::requestPlace(X11Window& window) {
    setPlacementHints(window);
    const Point place{window.rect.left, window.rect.top};
    if (window.askedPlaces.empty() || window.askedPlaces.back() != place)
        window.askedPlaces.push_back(place);
    XMoveResizeWindow(display, window.xid, window.rect.left, window.rect.top,
                      std::max(window.rect.width(), 1), std::max(window.rect.height(), 1));
}

void X11Display::setRegion(WindowHandle window, const std::optional<WindowRegion>& region) {
    X11Window* found = m_Impl->find(window);
    if (!found)
        return;
    found->region = region;
    m_Impl->applyRegion(*found);
    XFlush(m_Impl->display);
}

void X11Display::Impl::applyRegion(const X11Window& window) {
    // ShapeSet with no mask clears the shape, so the whole rectangle becomes the window again.
    if (!window.region) {
        XShapeCombineMask(display, window.xid, ShapeBounding, 0, 0, None, ShapeSet);
        return;
    }
    // One rectangle per run of inside pixels on each row, within the window.
    const WindowRegion& region = *window.region;
    // Pixels beyond either the region's size or the window's size are left outside.
    const int width = std::min(region.size.width, window.rect.width());
    const int height = std::min(region.size.height, window.rect.height());
    std::vector<XRectangle> rectangles;
    // On a row whose inside pixels are x = 2, 3, 4 and 9, this gives {2, y, 3, 1} and {9, y, 1,
    // 1}; a region with no inside pixels gives no rectangles, which leaves the window an empty
    // shape.
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < width) {
            while (x < width && !region.contains({x, y}))
                ++x;
            const int start = x;
            while (x < width && region.contains({x, y}))
                ++x;
            if (x > start)
                rectangles.push_back({static_cast<short>(start), static_cast<short>(y),
                                      static_cast<unsigned short>(x - start), 1});
        }
    }
    // The rectangles come out row by row; Unsorted makes no claim about their order.
    XShapeCombineRectangles(display, window.xid, ShapeBounding, 0, 0, rectangles.data(),
                            static_cast<int>(rectangles.size()), ShapeSet, Unsorted);
}

void X11Display::setTitle(WindowHandle window, const std::wstring& title) {
    X11Window* found = m_Impl->find(window);
    if (!found)
        return;
    // The title is stored so that makeNative can set it again on a rebuilt window.
    found->title = title;
    const std::string utf8 = ToUtf8(title);
    XChangeProperty(m_Impl->display, found->xid, m_Impl->atoms.netWmName, m_Impl->atoms.utf8String, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.data()),
                    static_cast<int>(utf8.size()));
    // The classic name too, in the encoding the text needs (not Latin-1 bytes that merely look alike).
    Xutf8SetWMProperties(m_Impl->display, found->xid, utf8.c_str(), utf8.c_str(), nullptr, 0, nullptr,
                         nullptr, nullptr);
}

void X11Display::setIcon(WindowHandle window, const ImageView& icon) {
    X11Window* found = m_Impl->find(window);
    // An icon with no pixels or no area is ignored, and the previous one stays.
    if (!found || !icon.pixels || icon.width <= 0 || icon.height <= 0)
        return;
    // Width, height, then non-premultiplied ARGB, one pixel to a long.
    std::vector<long> data{icon.width, icon.height};
    for (int i = 0; i < icon.width * icon.height; ++i)
        data.push_back(static_cast<long>(StraightAlpha(icon.pixels[i])));
    XChangeProperty(m_Impl->display, found->xid, m_Impl->atoms.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    found->icon = std::move(data);
    XFlush(m_Impl->display);
}

void X11Display::setCursor(WindowHandle window, Cursor cursor) {
    X11Window* found = m_Impl->find(window);
    if (!found)
        return;
    found->cursor = cursor;
    // Indexes the cursor array by the enumeration value, as makeNative does.
    XDefineCursor(m_Impl->display, found->xid, m_Impl->cursors[static_cast<int>(cursor)]);
    XFlush(m_Impl->display);
}

// The window system keeps input from a disabled window; nothing to tell the server.
void X11Display::setEnabled(WindowHandle, bool) {}

void X11Display::minimise(WindowHandle window) {
    X11Window* found = m_Impl->find(window);
    if (!found || found->minimised)
        return;
    // The flag is set first, so a second call does nothing until restore clears it.
    found->minimised = true;
    if (hasWindowManager()) {
        // awaitedWmState records the WM_STATE expected back before the manager is asked to
        // iconify.
        found->awaitedWmState = IconicState;
        XIconifyWindow(m_Impl->display, found->xid, m_Impl->screen);
    } else {
        XUnmapWindow(m_Impl->display, found->xid); // nobody to keep an icon: the window just goes
    }
    XFlush(m_Impl->display);
}

// Mapping again covers both cases: without a manager the window was unmapped; with one, mapping
// asks it to leave the iconic state, and _NET_ACTIVE_WINDOW asks for activation.
void X11Display::restore(WindowHandle window) {
    X11Window* found = m_Impl->find(window);
    if (!found || !found->minimised)
        return;
    found->minimised = false;
    if (hasWindowManager())
        found->awaitedWmState = NormalState;
    XMapRaised(m_Impl->display, found->xid);
    if (hasWindowManager())
        m_Impl->sendToRoot(found->xid, m_Impl->atoms.netActiveWindow, 2, CurrentTime, 0, 0, 0);
    XFlush(m_Impl->display);
}

void X11Display::bringToFront(WindowHandle window) {
    X11Window* found = m_Impl->find(window);
    // Hidden windows are not raised.
    if (!found || !found->mapped)
        return;
    // The window is raised directly, and when a manager is running it is also asked to activate
    // the window.
    XRaiseWindow(m_Impl->display, found->xid);
    if (hasWindowManager())
        m_Impl->sendToRoot(found->xid, m_Impl->atoms.netActiveWindow, 2, CurrentTime, 0, 0, 0);
    XFlush(m_Impl->display);
}

// While a button is held the server sends the pointer's events to the window it went down in;
// that is all the capture the framework asks for.
void X11Display::setCapture(WindowHandle, bool) {}

void X11Display::setFocus(WindowHandle window) {
    // The wanted focus is kept even when the window is missing or not yet shown; focusNow returns
    // early in those cases.
    m_Impl->focus = window;
    if (X11Window* found = m_Impl->find(window))
        m_Impl->focusNow(*found);
}

void X11Display::Impl::focusNow(X11Window& window) {
    if (!window.mapped || window.minimised)
        return;
    XWindowAttributes attributes{};
    // XSetInputFocus on a window that is not viewable is an error, so the server's map state is
    // checked first.
    if (XGetWindowAttributes(display, window.xid, &attributes) && attributes.map_state == IsViewable)
        XSetInputFocus(display, window.xid, RevertToParent, CurrentTime);
    if (window.inputContext)
        XSetICFocus(window.inputContext);
    XFlush(display);
}

void X11Display::present(WindowHandle window, const Surface& pixels, const Rect& dirty) {
    if (X11Window* found = m_Impl->find(window))
        m_Impl->present(*found, pixels, dirty);
}

// Hidden windows are skipped, and the dirty rectangle is clipped to the surface: {-5, 0, 20, 10}
// on a 100×50 surface becomes {0, 0, 20, 10}.
void X11Display::Impl::present(X11Window& window, const Surface& pixels, const Rect& dirty) {
    X11Window* found = &window;
    if (!found->mapped)
        return;
    const Rect area = Intersect(dirty, {0, 0, pixels.width(), pixels.height()});
    if (area.isEmpty())
        return;
    // A window of the 32-bit visual takes 32-bit pictures through a GC of its own depth.
    GC gc = found->argb ? XCreateGC(display, found->xid, 0, nullptr) : DefaultGC(display, screen);
    // The shared image is made lazily at the surface's size, and again after releaseShm has
    // dropped it.
    if (shm && !found->argb && !found->shmImage) {
        XImage* image =
            XShmCreateImage(display, visual, 24, ZPixmap, nullptr, &found->shmInfo,
                            static_cast<unsigned>(pixels.width()), static_cast<unsigned>(pixels.height()));
        if (image) {
            // The segment holds bytes_per_line × height bytes, the image's full size.
            found->shmInfo.shmid = shmget(
                IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
            found->shmInfo.shmaddr = image->data = static_cast<char*>(
                found->shmInfo.shmid >= 0 ? shmat(found->shmInfo.shmid, nullptr, 0) : nullptr);
            found->shmInfo.readOnly = False;
            // shmat reports failure as (void*)-1, not null, so both are checked before attaching.
            const bool attached = found->shmInfo.shmid >= 0 && image->data != reinterpret_cast<char*>(-1) &&
                                  XShmAttach(display, &found->shmInfo);
            // The sync lets the server handle the attach before the segment is marked for removal
            // below.
            XSync(display, False);
            if (found->shmInfo.shmid >= 0)
                shmctl(found->shmInfo.shmid, IPC_RMID, nullptr); // goes when both sides detach
            if (attached) {
                found->shmImage = image;
            } else {
                if (image->data && image->data != reinterpret_cast<char*>(-1))
                    shmdt(image->data);
                image->data = nullptr;
                XDestroyImage(image);
                // shm is shared by the display, so every window falls back to plain requests after
                // one failure.
                shm = false; // a remote server: plain requests from now on
            }
        }
    }
    // A surface whose size no longer matches the shared image takes the plain path.
    if (found->shmImage && found->shmImage->width == pixels.width() &&
        found->shmImage->height == pixels.height()) {
        XImage* image = found->shmImage;
        // Only the dirty rows and columns are copied, at four bytes per pixel, into the shared
        // image.
        for (int y = area.top; y < area.bottom; ++y)
            std::memcpy(image->data + static_cast<size_t>(y) * image->bytes_per_line + area.left * 4,
                        pixels.data() + static_cast<size_t>(y) * pixels.stride() + area.left * 4,
                        static_cast<size_t>(area.width()) * 4);
        XShmPutImage(display, found->xid, gc, image, area.left, area.top, area.left, area.top,
                     static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()), False);
    } else {
        // The XImage wraps the surface's own memory without copying; these masks with LSBFirst
        // give blue, green, red, alpha in byte order.
        XImage image{};
        image.width = pixels.width();
        image.height = pixels.height();
        image.format = ZPixmap;
        image.data = const_cast<char*>(reinterpret_cast<const char*>(pixels.data()));
        image.byte_order = LSBFirst;
        image.bitmap_unit = 32;
        image.bitmap_bit_order = LSBFirst;
        image.bitmap_pad = 32;
        image.depth = found->argb ? 32 : 24;
        image.bytes_per_line = pixels.stride();
        image.bits_per_pixel = 32;
        image.red_mask = 0xFF0000;
        image.green_mask = 0x00FF00;
        image.blue_mask = 0x0000FF;
        XInitImage(&image);
        XPutImage(display, found->xid, gc, &image, area.left, area.top, area.left, area.top,
                  static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()));
    }
    if (found->argb)
        XFreeGC(display, gc);
    XFlush(display);
}

// Returns false when the window is unknown or no manager supports _NET_WM_MOVERESIZE.
bool X11Display::beginSystemMove(WindowHandle window, Point screenPoint) {
    X11Window* found = m_Impl->find(window);
    if (!found || !m_Impl->wmSupports(m_Impl->atoms.netWmMoveResize))
        return false;
    constexpr long kMove = 8;
    // The window manager takes the pointer over: the press's implicit grab must go first.
    XUngrabPointer(m_Impl->display, CurrentTime);
    m_Impl->sendToRoot(found->xid, m_Impl->atoms.netWmMoveResize, screenPoint.x, screenPoint.y, kMove,
                       Button1, 1);
    XFlush(m_Impl->display);
    return true;
}

int X11Display::eventDescriptor() const {
    // The connection's file descriptor, for waiting on input outside Xlib.
    return ConnectionNumber(m_Impl->display);
}

void X11Display::dispatchEvents() {
    ::Display* display = m_Impl->display;
    // Handles only what can be read now without blocking; XPending flushes and reads what the
    // server has sent.
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        // The input method may take an event (a key used in composing, for example), and that
        // event then goes no further.
        if (XFilterEvent(&event, None))
            continue;
        m_Impl->handleEvent(event);
    }
    XFlush(display);
}

} // namespace Platform
