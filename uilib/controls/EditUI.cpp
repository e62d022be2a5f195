/*
 * Implements a single-line text edit that the library draws itself. Taking the focus starts
 * editing: the caret goes to the end and a blink timer runs through the manager. Mouse and key
 * events then move the caret and the anchor, and the span between them is the selection. Every
 * text change from input goes through Replace, which moves the caret, restarts the blink, scrolls
 * and sends "textchanged". Caret positions map to pixels through a cached table of prefix widths
 * (CaretOffsets), which scrolling, hit testing and painting all use. Outside editing the text is
 * drawn like a label, or the tip value is drawn when the text is empty.
 */
#include "uilib/controls/EditUI.h"

#include "platform/window/WindowSystem.h"
#include "uilib/Colour.h"
#include "uilib/NumberList.h"
#include "uilib/WindowManagerUI.h"
#include "utils/Invariant.h"

#include <algorithm>
#include <optional>

namespace UiLib {

namespace TS = Platform::TextStyle;

namespace {

// The offset cache is reused only when all five font fields match.
bool SameFont(const Platform::Font& a, const Platform::Font& b) {
    return a.face == b.face && a.pixelSize == b.pixelSize && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline;
}

// Code points below 32, and 127; tab and line breaks count as control characters.
bool IsControlCharacter(wchar_t character) {
    return character < 32 || character == 127;
}

} // namespace

CEditUI::CEditUI() = default;

CControlUI* CEditUI::GetInterface(std::wstring_view name) {
    return name == L"Edit" ? this : CLabelUI::GetInterface(name);
}

void CEditUI::SetText(const std::wstring& text) {
    CLabelUI::SetText(text);
    // A shorter text would leave the caret or anchor past the end, and indexing into the offset
    // table relies on them never doing so.
    m_Caret = std::min(m_Caret, m_Text.size());
    m_Anchor = std::min(m_Anchor, m_Text.size());
    if (m_Editing)
        CaretChanged();
}

void CEditUI::SetEnabled(bool enabled) {
    CLabelUI::SetEnabled(enabled);
    // The focus stays where it is (taking it away would also pull the window to the front); the
    // editing follows the state.
    if (!enabled)
        EndEditing();
    else if (m_Focused)
        BeginEditing();
}

void CEditUI::SetReadOnly(bool readOnly) {
    m_ReadOnly = readOnly;
    Invalidate();
}

void CEditUI::SetPasswordMode(bool password) {
    m_Password = password;
    // Masking changes every character's width, so the scroll is recomputed.
    if (m_Editing)
        ScrollToCaret();
    Invalidate();
}

void CEditUI::SetMaxChar(int maxChar) {
    // A negative limit becomes 0, which InsertText treats as "no limit".
    m_MaxChar = std::max(maxChar, 0);
}

void CEditUI::SetNativeEditBkColor(std::uint32_t argb) {
    m_NativeBkColor = argb;
    Invalidate();
}

void CEditUI::SetNativeEditTextColor(std::uint32_t argb) {
    m_NativeTextColor = argb;
    Invalidate();
}

void CEditUI::SetTipValue(const std::wstring& tip) {
    m_TipValue = tip;
    Invalidate();
}

void CEditUI::SetTipValueColor(std::uint32_t argb) {
    m_TipValueColor = argb;
    Invalidate();
}

void CEditUI::SetSel(std::size_t anchor, std::size_t caret) {
    // Positions are clamped to the text length; the anchor may lie before or after the caret.
    m_Anchor = std::min(anchor, m_Text.size());
    m_Caret = std::min(caret, m_Text.size());
    // While editing, the blink restarts and the view scrolls to the caret; otherwise the control
    // only repaints.
    if (m_Editing)
        CaretChanged();
    else
        Invalidate();
}

void CEditUI::SetSelAll() {
    SetSel(0, m_Text.size());
}

void CEditUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    // Names not listed here fall through to StateImageLabel::SetAttribute.
    if (name == L"readonly")
        SetReadOnly(ParseBool(value));
    else if (name == L"password")
        SetPasswordMode(ParseBool(value));
    else if (name == L"numberonly")
        SetNumberOnly(ParseBool(value));
    else if (name == L"maxchar")
        SetMaxChar(ParseInt(value));
    else if (name == L"nativebkcolor")
        SetNativeEditBkColor(ParseColour(value));
    else if (name == L"nativetextcolor")
        SetNativeEditTextColor(ParseColour(value));
    else if (name == L"tipvalue")
        SetTipValue(value);
    else if (name == L"tipvaluecolor")
        SetTipValueColor(ParseColour(value));
    else
        StateImageLabel::SetAttribute(name, value);
}

void CEditUI::DoEvent(ControlEvent& event) {
    switch (event.type) {
    case EventType::SetFocus:
        // The base records the focus first. A disabled edit takes the focus without starting to
        // edit, and SetEnabled(true) starts editing later.
        CLabelUI::DoEvent(event);
        if (IsEnabled())
            BeginEditing();
        return;
    case EventType::KillFocus:
        // Editing ends, stopping the caret timer, before the base clears the focus flag.
        EndEditing();
        CLabelUI::DoEvent(event);
        return;
    case EventType::Timer:
        // The caret's ticks are the edit's own business, not the window's.
        if (event.wParam == kCaretTimerId) {
            if (m_Editing) {
                m_CaretShown = !m_CaretShown;
                Invalidate();
            }
            return;
        }
        // Other timers go to the base, which sends them on as "timer" notifications.
        break;
    case EventType::SetCursor:
        if (m_Manager)
            Platform::SetCursor(m_Manager->GetPaintWindow(), Platform::Cursor::Text);
        return;
    case EventType::MouseEnter:
    case EventType::MouseLeave:
        m_Hot = event.type == EventType::MouseEnter;
        Invalidate();
        return;
    case EventType::ButtonDown:
        // The manager gave the edit the focus just before, so an enabled edit is editing by now.
        if (m_Editing) {
            const std::size_t at = CaretPositionAt(event.point.x);
            // A Shift-click extends the selection from the existing anchor; a plain click
            // collapses it at the clicked position.
            SetSel((event.modifiers & Platform::MouseKey::kShift) ? m_Anchor : at, at);
            m_Dragging = true;
        }
        return;
    case EventType::DoubleClick:
        if (m_Editing) {
            m_Dragging = false;
            SetSelAll();
        }
        return;
    case EventType::MouseMove:
        // Dragging keeps the anchor from the press and moves only the caret.
        if (m_Dragging && m_Editing)
            SetSel(m_Anchor, CaretPositionAt(event.point.x));
        return;
    case EventType::ButtonUp:
        m_Dragging = false;
        return;
    case EventType::KeyDown:
        // Keys that OnKeyDown does not handle go to the base, and from there to the parent.
        if (m_Editing && IsKeyboardEnabled() && OnKeyDown(event.key))
            return;
        break;
    case EventType::Char:
        if (m_Editing && IsKeyboardEnabled()) {
            // Control characters are consumed without being inserted.
            if (!IsControlCharacter(event.key))
                InsertText(std::wstring(1, event.key));
            return;
        }
        break;
    default:
        break;
    }
    CLabelUI::DoEvent(event);
}

void CEditUI::BeginEditing() {
    if (m_Editing)
        return;
    m_Editing = true;
    m_Dragging = false;
    // Editing starts with the caret at the end, no selection, and the view scrolled to the start.
    m_Caret = m_Anchor = m_Text.size();
    m_ScrollX = 0;
    CaretChanged();
}

void CEditUI::EndEditing() {
    if (!m_Editing)
        return;
    m_Editing = false;
    m_Dragging = false;
    if (m_Manager)
        m_Manager->KillTimer(this, kCaretTimerId);
    // The selection collapses, and the scroll resets so the label-style drawing starts at the
    // beginning of the text.
    m_Anchor = m_Caret;
    m_ScrollX = 0;
    Invalidate();
}

bool CEditUI::OnKeyDown(unsigned key) {
    namespace Key = Platform::Key;
    // Shift is read from the live keyboard state, not from the event's modifiers.
    const bool shift = Platform::IsKeyDown(Key::kShift);
    // With Shift the anchor stays put and the selection grows; without it the anchor and caret
    // move together.
    auto moveTo = [&](std::size_t caret) { SetSel(shift ? m_Anchor : caret, caret); };
    switch (key) {
    // Example: text "abcd" with anchor 1 and caret 3. Left without Shift puts both at 1, Right
    // puts both at 3, and Shift+Left gives anchor 1 and caret 2.
    case Key::kLeft:
        // Without Shift an arrow first collapses a selection to its edge on that side.
        moveTo(!shift && m_Caret != m_Anchor ? GetSelStart() : (m_Caret > 0 ? m_Caret - 1 : 0));
        return true;
    case Key::kRight:
        moveTo(!shift && m_Caret != m_Anchor ? GetSelEnd() : std::min(m_Caret + 1, m_Text.size()));
        return true;
    case Key::kHome:
        moveTo(0);
        return true;
    case Key::kEnd:
        moveTo(m_Text.size());
        return true;
    case Key::kBack:
        DeleteAtCaret(true);
        return true;
    case Key::kDelete:
        DeleteAtCaret(false);
        return true;
    case Key::kReturn:
        // Return is never inserted into the text; it is reported as a notification.
        Notify(L"return");
        return true;
    default:
        break;
    }
    // Only Ctrl shortcuts remain; any other key returns false and bubbles up.
    if (!Platform::IsKeyDown(Key::kControl))
        return false;
    switch (key) {
    case 'A':
        SetSelAll();
        return true;
    case 'C':
        CopySelection();
        return true;
    case 'X':
        // Cut does nothing in read-only or password mode, or without a selection, yet the key
        // still counts as handled.
        if (!m_ReadOnly && !m_Password && m_Caret != m_Anchor) {
            CopySelection();
            Replace(GetSelStart(), GetSelEnd(), {});
        }
        return true;
    case 'V':
        // Pasted text goes through InsertText, which filters it and applies the length limit.
        if (!m_ReadOnly)
            if (std::optional<std::wstring> pasted = Platform::GetClipboardText())
                InsertText(*pasted);
        return true;
    default:
        return false;
    }
}

std::wstring CEditUI::Acceptable(const std::wstring& text) const {
    std::wstring accepted;
    for (wchar_t character : text) {
        // A single line: a pasted text ends at its first line break.
        if (character == L'\r' || character == L'\n')
            break;
        // Example: "12\r\n34" gives "12"; in number-only mode "a-1b2" gives "12", because only
        // ASCII digits pass (no sign, no decimal point).
        if (IsControlCharacter(character) || (m_NumberOnly && (character < L'0' || character > L'9')))
            continue;
        accepted.push_back(character);
    }
    return accepted;
}

void CEditUI::InsertText(const std::wstring& text) {
    if (m_ReadOnly)
        return;
    std::wstring accepted = Acceptable(text);
    const std::size_t start = GetSelStart();
    const std::size_t end = GetSelEnd();
    if (m_MaxChar > 0) {
        // A text set from code may already be longer than the limit: then nothing more goes in.
        const std::size_t kept = m_Text.size() - (end - start);
        // Example: a limit of 5 and text "abcd" with "bc" selected leave kept = 2, so pasting
        // "xyz12" inserts "xyz". A 7-character text with no selection has kept = 7, which is above
        // the limit, so nothing is inserted.
        const std::size_t limit = static_cast<std::size_t>(m_MaxChar);
        accepted.resize(std::min(accepted.size(), kept < limit ? limit - kept : 0));
    }
    // A result filtered down to nothing changes nothing and sends no notification.
    if (!accepted.empty())
        Replace(start, end, accepted);
}

void CEditUI::DeleteAtCaret(bool backwards) {
    if (m_ReadOnly)
        return;
    std::size_t start = GetSelStart();
    std::size_t end = GetSelEnd();
    // Without a selection, Backspace removes the character before the caret and Delete the one
    // after it; nothing happens at the start or the end respectively.
    if (start == end) {
        if (backwards ? start == 0 : end >= m_Text.size())
            return;
        backwards ? --start : ++end;
    }
    Replace(start, end, {});
}

void CEditUI::Replace(std::size_t start, std::size_t end, const std::wstring& inserted) {
    m_Text.replace(start, end - start, inserted);
    // The caret lands after the inserted text with the selection collapsed.
    m_Caret = m_Anchor = start + inserted.size();
    CaretChanged();
    Notify(L"textchanged");
}

void CEditUI::CopySelection() {
    // A password never leaves the edit.
    if (m_Password || m_Caret == m_Anchor)
        return;
    Platform::SetClipboardText(m_Text.substr(GetSelStart(), GetSelEnd() - GetSelStart()));
}

void CEditUI::CaretChanged() {
    // The caret is shown at once, so it never disappears mid-blink right after a move.
    m_CaretShown = true;
    if (m_Manager) {
        // Restarting the blink keeps the caret visible while the user types or moves it.
        m_Manager->KillTimer(this, kCaretTimerId);
        m_Manager->SetTimer(this, kCaretTimerId, kCaretBlinkMilliseconds);
    }
    ScrollToCaret();
    Invalidate();
}

void CEditUI::ScrollToCaret() {
    const std::vector<int>& offsets = CaretOffsets();
    // The caret takes one pixel column of its own, so the last one of the rectangle is kept for it.
    const int room = std::max(TextRect().width() - 1, 0);
    const int caretX = offsets[std::min(m_Caret, offsets.size() - 1)];
    // Example: room 99, text width 300, caret offset 250 and scroll 0. Since 250 - 0 > 99, scroll
    // becomes 151, and the clamp to 300 - 99 = 201 keeps it. If deleting then shrinks the text to
    // 120 wide, the scroll becomes min(151, 21) = 21.
    if (caretX < m_ScrollX)
        m_ScrollX = caretX;
    else if (caretX - m_ScrollX > room)
        m_ScrollX = caretX - room;
    // No empty space on the right while text is hidden on the left (after deleting at the end).
    m_ScrollX = std::max(0, std::min(m_ScrollX, offsets.back() - room));
}

std::wstring CEditUI::DisplayText() const {
    // One mask character for each character, so the measured widths follow the mask and never the
    // hidden text.
    return m_Password ? std::wstring(m_Text.size(), kPasswordChar) : m_Text;
}

const Platform::Font& CEditUI::TextFont() const {
    // An unbound edit measures with a default-constructed font.
    static const Platform::Font unbound;
    return m_Manager ? m_Manager->Defaults().GetFont(m_Font) : unbound;
}

const std::vector<int>& CEditUI::CaretOffsets() {
    // The displayed text is measured, so in password mode the offsets are mask widths.
    const std::wstring text = DisplayText();
    const Platform::Font& font = TextFont();
    // Offsets up to the first changed character stay valid: typing measures only what follows.
    std::size_t kept = 0;
    // Example: the cache holds "hello" and the text is now "help". The first mismatch is at index
    // 3, so offsets 1 to 3 are kept and only offset 4 is measured again.
    if (SameFont(font, m_MeasuredFont))
        kept = static_cast<std::size_t>(
            std::mismatch(text.begin(), text.end(), m_MeasuredText.begin(), m_MeasuredText.end()).first -
            text.begin());
    // Identical text and font return the cache untouched.
    if (kept == text.size() && kept == m_MeasuredText.size())
        return m_Offsets;
    m_Offsets.resize(text.size() + 1);
    m_Offsets[0] = 0;
    // Each offset is the width of the whole prefix, measured in one call rather than summed
    // character by character, so spacing between characters is counted.
    for (std::size_t i = kept + 1; i <= text.size(); ++i)
        m_Offsets[i] = Platform::MeasureText(text.substr(0, i), font).width;
    m_MeasuredText = text;
    m_MeasuredFont = font;
    return m_Offsets;
}

std::size_t CEditUI::CaretPositionAt(int windowX) {
    const std::vector<int>& offsets = CaretOffsets();
    // The window x becomes an x within the text by adding back the scroll.
    const int x = windowX - TextRect().left + m_ScrollX;
    const auto after = std::lower_bound(offsets.begin(), offsets.end(), x);
    if (after == offsets.begin())
        return 0;
    if (after == offsets.end())
        return offsets.size() - 1;
    const auto index = static_cast<std::size_t>(after - offsets.begin());
    // Snaps to the nearest boundary, with ties going left. Example: offsets 0,8,16 and x = 11.
    // lower_bound finds index 2, and 11 - 8 = 3 <= 16 - 11 = 5, so the caret goes to 1.
    return x - offsets[index - 1] <= offsets[index] - x ? index - 1 : index;
}

int CEditUI::LineHeight() const {
    const std::wstring text = DisplayText();
    // An empty text measures a space, so the caret and selection still have a height.
    return Platform::MeasureText(text.empty() ? L" " : text, TextFont()).height;
}

void CEditUI::PaintStatusImage(Platform::Canvas& canvas, const Rect& paint) {
    // Priority: disabled, then focused, then hot, then normal.
    DrawStateImage(canvas, paint,
                   !IsEnabled()  ? m_DisabledImage
                   : IsFocused() ? m_FocusedImage
                   : m_Hot       ? m_HotImage
                                 : m_NormalImage);
}

void CEditUI::PaintText(Platform::Canvas& canvas) {
    if (!m_Manager)
        return;
    const Rect rect = TextRect();
    if (!m_Editing) {
        // NoPrefix makes '&' print literally. A tip colour of 0 falls back to the defaults'
        // disabled colour.
        if (!m_Text.empty())
            canvas.drawText(DisplayText(), rect, TextFont(), PlainTextColor(), m_TextStyle | TS::kNoPrefix);
        else if (!m_TipValue.empty())
            canvas.drawText(m_TipValue, rect, TextFont(),
                            m_TipValueColor != 0 ? m_TipValueColor
                                                 : m_Manager->Defaults().GetDefaultDisabledColor(),
                            m_TextStyle | TS::kNoPrefix);
        return;
    }

    // While editing, the text rectangle is filled with the native background colour.
    DrawColor(canvas, rect, m_NativeBkColor);
    if (rect.isEmpty())
        return;
    // The rectangle may have changed since the caret last moved.
    ScrollToCaret();
    const std::vector<int>& offsets = CaretOffsets();
    // One offset per character and one past the last; the caret and the anchor never leave the text.
    UTILS_INVARIANT(GetSelEnd() < offsets.size());
    const int origin = rect.left - m_ScrollX;
    const int height = LineHeight();
    // The line is centred vertically; for example a 30-pixel rectangle and a 16-pixel line start 7
    // pixels down.
    const int top = rect.top + (rect.height() - height) / 2;
    const std::uint32_t colour = m_NativeTextColor != 0 ? m_NativeTextColor : PlainTextColor();

    canvas.save();
    canvas.clipRect(rect);
    // The selection highlight spans the offsets of its two ends.
    if (m_Caret != m_Anchor)
        canvas.fillRect({origin + offsets[GetSelStart()], top, origin + offsets[GetSelEnd()], top + height},
                        m_Manager->Defaults().GetDefaultSelectedBkColor());
    const std::wstring text = DisplayText();
    // The drawing rectangle is widened to the full text width from the scrolled origin, so the
    // shifted line is neither cut short nor wrapped; the clip then limits what shows.
    if (!text.empty())
        canvas.drawText(text,
                        {origin, rect.top, std::max(rect.right, origin + offsets.back() + 1), rect.bottom},
                        TextFont(), colour, TS::kLeft | TS::kVCenter | TS::kSingleLine | TS::kNoPrefix);
    // Like a native caret, it shows only while the window has the keyboard.
    if (m_CaretShown && Platform::GetFocus() == m_Manager->GetPaintWindow()) {
        const int x = origin + offsets[m_Caret];
        // The alpha is forced opaque, so a colour given without alpha still gives a visible caret.
        canvas.fillRect({x, top, x + 1, top + height}, colour | 0xFF000000);
    }
    canvas.restore();
}

} // namespace UiLib
