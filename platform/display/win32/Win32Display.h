#pragma once

#include "platform/window/DisplayBackend.h"

#include <memory>
#include <string>

// The system's window, as <windows.h> declares it (STRICT handles), without bringing in its macros.
struct HWND__;

// The display on Windows: every window system window is a popup system window without a frame,
// painted from the window's pixels, clipped to its region and fed with the system's input, which
// arrives as this thread's system messages. Other programs find a window by its class name and send
// it messages at or above WM_USER.
namespace Platform {

class Win32Display final : public DisplayBackend {
public:
    static std::unique_ptr<Win32Display> Open();
    ~Win32Display() override;

    Size screenSize() const override;
    Rect workArea() const override;
    void createWindow(WindowHandle window, const std::wstring& className, const Rect& rect,
                      WindowHandle owner, const std::wstring& title) override;
    void destroyWindow(WindowHandle window) override;
    void showWindow(WindowHandle window, bool visible) override;
    void moveWindow(WindowHandle window, const Rect& rect) override;
    void setRegion(WindowHandle window, const std::optional<WindowRegion>& region) override;
    void setTitle(WindowHandle window, const std::wstring& title) override;
    void setIcon(WindowHandle window, const ImageView& icon) override;
    void setCursor(WindowHandle window, Cursor cursor) override;
    void setEnabled(WindowHandle window, bool enabled) override;
    void setActivatable(WindowHandle window, bool activatable) override;
    void setBlend(WindowHandle window, const WindowBlend& blend) override;
    void minimise(WindowHandle window) override;
    void restore(WindowHandle window) override;
    void bringToFront(WindowHandle window) override;
    void setCapture(WindowHandle window, bool captured) override;
    void setFocus(WindowHandle window) override;
    void present(WindowHandle window, const Surface& pixels, const Rect& dirty) override;
    // The window system follows the pointer itself: the system's own move loop would hold this thread
    // (its timers, posted work and the shadow) until the button is released.
    bool beginSystemMove(WindowHandle, Point) override { return false; }
    void setClipboardText(const std::wstring& text) override;
    std::optional<std::wstring> clipboardText() override;
    bool supportsShadows() const override { return true; }
    void setShadow(WindowHandle owner, const Rect& rect, const ImageView& pixels) override;
    void moveShadow(WindowHandle owner, Point topLeft) override;
    void showShadow(WindowHandle owner, bool visible) override;
    void removeShadow(WindowHandle owner) override;
    // "0x" and the window's handle in hexadecimal digits.
    std::string externalWindowId(WindowHandle window) const override;
    void dispatchEvents() override;

    // The system window showing `window` (null when none): for tests and tools that look at it as
    // other programs do.
    HWND__* nativeWindow(WindowHandle window) const;
    // The system window showing the window's shadow (null when it has none).
    HWND__* shadowWindow(WindowHandle owner) const;

    struct Impl;

private:
    explicit Win32Display(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_Impl;
};

} // namespace Platform
