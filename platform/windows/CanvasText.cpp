#include "platform/CanvasCairo.h"

#include "platform/TextCodec.h"

#include <windows.h>

#include <algorithm>
#include <cairo-win32.h>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

// Text through the system's fonts: cairo draws the glyphs the font mapper finds for the face, and
// lays the lines out itself, so that wrapping, the end ellipsis and alignment follow the same rules
// as on Linux.
namespace Platform {

namespace {

// Installed faces tried when the one asked for is missing, Chinese ones first, so that Chinese text
// finds glyphs whatever the layout names.
constexpr const wchar_t* kFallbackFaces[] = {L"微软雅黑", L"Microsoft YaHei",     L"SimHei",
                                             L"SimSun",   L"WenQuanYi Micro Hei", L"Noto Sans CJK SC",
                                             L"Tahoma"};
constexpr wchar_t kEllipsis[] = L"\u2026";

struct FontFaceRef {
    void operator()(cairo_font_face_t* face) const { cairo_font_face_destroy(face); }
};
using FontFaceHandle = std::unique_ptr<cairo_font_face_t, FontFaceRef>;

int CALLBACK NoteFaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool FaceInstalled(const std::wstring& face) {
    if (face.empty() || face.size() >= LF_FACESIZE)
        return false;
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    face.copy(query.lfFaceName, face.size());
    HDC screen = GetDC(nullptr);
    bool found = false;
    EnumFontFamiliesExW(screen, &query, NoteFaceFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

// The face to ask the font mapper for: the layout's own when installed, else the first fallback
// that is. Asked once per face.
std::wstring ResolvedFace(const std::wstring& face) {
    static std::mutex lock;
    static std::map<std::wstring, std::wstring> resolved;
    std::lock_guard guard(lock);
    auto [entry, added] = resolved.try_emplace(face);
    if (added) {
        entry->second = face;
        if (!FaceInstalled(face)) {
            for (const wchar_t* fallback : kFallbackFaces) {
                if (FaceInstalled(fallback)) {
                    entry->second = fallback;
                    break;
                }
            }
        }
    }
    return entry->second;
}

// A face as cairo draws it, with the line metrics of its horizontal header (per em), which the
// Linux text lays lines out by; GDI's own ascent and descent come from another table.
struct FaceEntry {
    FontFaceHandle face;
    double ascent = 0;
    double descent = 0;
};

LOGFONTW Description(const std::wstring& face, int height, const Font& font) {
    LOGFONTW description{};
    description.lfHeight = -height;
    description.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    description.lfItalic = font.italic ? TRUE : FALSE;
    description.lfCharSet = DEFAULT_CHARSET;
    description.lfQuality = ANTIALIASED_QUALITY;
    face.copy(description.lfFaceName, std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
    return description;
}

// The header's ascent and descent per em; zeros for a font without outlines.
void ReadLineMetrics(const std::wstring& face, const Font& font, FaceEntry& entry) {
    constexpr int kEm = 2048; // large enough that the metrics come unrounded
    const LOGFONTW description = Description(face, kEm, font);
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT handle = CreateFontIndirectW(&description);
    HGDIOBJ previous = SelectObject(dc, handle);
    if (const UINT size = GetOutlineTextMetricsW(dc, 0, nullptr)) {
        std::vector<unsigned char> buffer(size);
        auto* metrics = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data());
        if (GetOutlineTextMetricsW(dc, size, metrics)) {
            entry.ascent = static_cast<double>(metrics->otmMacAscent) / kEm;
            entry.descent = -static_cast<double>(metrics->otmMacDescent) / kEm;
        }
    }
    SelectObject(dc, previous);
    DeleteObject(handle);
    DeleteDC(dc);
}

// One entry per face name and style, kept for the program's life (the same few are asked for over
// and over).
const FaceEntry& FontFace(const Font& font) {
    static std::mutex lock;
    static std::map<std::tuple<std::wstring, bool, bool>, FaceEntry> faces;
    const std::wstring face = ResolvedFace(font.face);
    std::lock_guard guard(lock);
    FaceEntry& entry = faces[{face, font.bold, font.italic}];
    if (!entry.face) {
        LOGFONTW description = Description(face, std::max(font.pixelSize, 1), font);
        entry.face.reset(cairo_win32_font_face_create_for_logfontw(&description));
        ReadLineMetrics(face, font, entry);
    }
    return entry;
}

void SelectFont(cairo_t* cr, const Font& font) {
    cairo_set_font_face(cr, FontFace(font).face.get());
    cairo_set_font_size(cr, std::max(font.pixelSize, 1));
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // Advances of the font's design, not rounded to whole pixels per glyph: lines measure and wrap
    // as they do on Linux.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

double Advance(cairo_t* cr, std::wstring_view text) {
    if (text.empty())
        return 0;
    const std::string utf8 = ToUtf8(text);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, utf8.c_str(), &extents);
    return extents.x_advance;
}

bool IsHighSurrogate(wchar_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

// Characters between which a line may break although no space stands there: ideographs, kana,
// hangul, full-width forms and the punctuation of those scripts.
bool BreaksAnywhere(wchar_t c) {
    return c >= 0x2E80 && !(c >= 0xD800 && c <= 0xDFFF);
}

// Punctuation that never starts a line, and punctuation that never ends one, as Chinese text is set.
bool ClosesLine(wchar_t c) {
    return std::wstring_view(L",.!?;:)]}%\u3001\u3002\uFF0C\uFF0E\uFF01\uFF1F\uFF1B\uFF1A\uFF09\uFF3D\uFF5D"
                             L"\u300D\u300F\u3011\u3009\u300B\u3015\u201D\u2019\u2026\u30FC")
               .find(c) != std::wstring_view::npos;
}
bool OpensLine(wchar_t c) {
    return std::wstring_view(L"([{\uFF08\uFF3B\uFF5B\u300C\u300E\u3010\u3008\u300A\u3014\u201C\u2018")
               .find(c) != std::wstring_view::npos;
}

// Whether a line may break between `before` and `after`.
bool MayBreakBetween(wchar_t before, wchar_t after) {
    if (ClosesLine(after) || OpensLine(before))
        return false;
    return before == L' ' || after == L' ' || BreaksAnywhere(before) || BreaksAnywhere(after);
}

// Where the character starting at `at` ends (a surrogate pair is one character).
std::size_t NextCharacter(std::wstring_view text, std::size_t at) {
    return at + (IsHighSurrogate(text[at]) && at + 1 < text.size() ? 2 : 1);
}

// The longest start of `text` that fits `width` and ends where a line may break; a word longer than
// the line breaks between characters; at least one character is taken.
std::size_t FittingLength(cairo_t* cr, std::wstring_view text, double width) {
    std::size_t lastBreak = 0;
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = NextCharacter(text, end);
        if (Advance(cr, text.substr(0, next)) > width)
            break;
        end = next;
        if (end == text.size() || MayBreakBetween(text[end - 1], text[end]))
            lastBreak = end;
    }
    if (end == text.size())
        return end;
    if (lastBreak > 0)
        return lastBreak;
    return end > 0 ? end : NextCharacter(text, 0);
}

// `line` cut so that it and the ellipsis fit `width`.
std::wstring WithEllipsis(cairo_t* cr, std::wstring_view line, double width) {
    std::size_t keep = 0;
    while (keep < line.size()) {
        const std::size_t next = NextCharacter(line, keep);
        if (Advance(cr, line.substr(0, next)) + Advance(cr, kEllipsis) > width)
            break;
        keep = next;
    }
    while (keep > 0 && line[keep - 1] == L' ')
        --keep;
    return std::wstring(line.substr(0, keep)) + kEllipsis;
}

struct TextBlock {
    std::vector<std::wstring> lines;
    double lineHeight = 0;
    double ascent = 0;
    double width = 0; // of the widest line
};

// Lays `text` out as drawText places it: `boxWidth` above 0 limits wrapping and the ellipsis,
// `boxHeight` above 0 the number of wrapped lines before the ellipsis.
TextBlock LayOut(cairo_t* cr, const std::wstring& text, const Font& font, unsigned style, int boxWidth,
                 int boxHeight) {
    SelectFont(cr, font);
    cairo_font_extents_t extents;
    cairo_font_extents(cr, &extents);
    const FaceEntry& face = FontFace(font);
    const int size = std::max(font.pixelSize, 1);
    TextBlock block;
    // Lines on whole pixels: ascent and descent each rounded up, as the Linux text lays them.
    block.ascent = std::ceil(face.ascent > 0 ? face.ascent * size : extents.ascent);
    block.lineHeight = block.ascent + std::ceil(face.descent > 0 ? face.descent * size : extents.descent);

    const bool singleLine = (style & TextStyle::kSingleLine) != 0;
    const bool wrap = !singleLine && (style & TextStyle::kWordBreak) != 0 && boxWidth > 0;
    const bool ellipsis = (style & TextStyle::kEndEllipsis) != 0 && boxWidth > 0;

    // first pass: the paragraphs (a single line keeps its breaks as spaces) cut into lines
    std::vector<std::wstring> paragraphs;
    if (singleLine) {
        std::wstring joined = text;
        std::replace(joined.begin(), joined.end(), L'\n', L' ');
        joined.erase(std::remove(joined.begin(), joined.end(), L'\r'), joined.end());
        paragraphs.push_back(joined);
    } else {
        std::size_t start = 0;
        while (true) {
            const std::size_t end = text.find(L'\n', start);
            std::wstring paragraph =
                text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
            if (!paragraph.empty() && paragraph.back() == L'\r')
                paragraph.pop_back();
            paragraphs.push_back(paragraph);
            if (end == std::wstring::npos)
                break;
            start = end + 1;
        }
    }
    bool cut = false; // text was left out below the box
    for (const std::wstring& paragraph : paragraphs) {
        std::wstring_view rest = paragraph;
        do {
            std::size_t length = rest.size();
            if (wrap)
                length = FittingLength(cr, rest, boxWidth);
            std::wstring_view line = rest.substr(0, length);
            while (!line.empty() && line.back() == L' ' && wrap)
                line.remove_suffix(1);
            block.lines.emplace_back(line);
            rest.remove_prefix(length);
            while (wrap && !rest.empty() && rest.front() == L' ')
                rest.remove_prefix(1);
        } while (!rest.empty());
    }

    // second pass: the lines the box can hold, the last one that had to be cut ending in the ellipsis
    if (ellipsis && wrap && boxHeight > 0) {
        const std::size_t fitting =
            std::max<std::size_t>(1, static_cast<std::size_t>(boxHeight / std::max(block.lineHeight, 1.0)));
        if (block.lines.size() > fitting) {
            block.lines.resize(fitting);
            cut = true;
        }
    }
    for (std::size_t i = 0; i < block.lines.size(); ++i) {
        std::wstring& line = block.lines[i];
        const bool last = i + 1 == block.lines.size();
        if (ellipsis && ((last && cut) || Advance(cr, line) > boxWidth))
            line = WithEllipsis(cr, line, boxWidth);
        block.width = std::max(block.width, Advance(cr, line));
    }
    return block;
}

// Measuring needs no surface of the caller's; this one has the same font options as every image
// surface, so measured and drawn text agree.
cairo_t* MeasuringContext() {
    struct Scratch {
        SurfaceHandle surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)};
        ContextHandle context{cairo_create(surface.get())};
    };
    thread_local Scratch scratch;
    return scratch.context.get();
}

int Pixels(double length) {
    return static_cast<int>(length + 0.999);
}

} // namespace

void Canvas::drawText(const std::wstring& text, const Rect& rect, const Font& font, std::uint32_t argb,
                      unsigned style) {
    if (text.empty() || rect.isEmpty())
        return;
    cairo_t* cr = m_Impl->context.get();
    cairo_save(cr);
    const TextBlock block = LayOut(cr, text, font, style, rect.width(), rect.height());
    const double height = block.lineHeight * block.lines.size();
    double top = rect.top;
    if (style & TextStyle::kBottom)
        top += rect.height() - Pixels(height);
    else if (style & TextStyle::kVCenter)
        top += (rect.height() - Pixels(height)) / 2;

    AddRect(cr, rect);
    cairo_clip(cr);
    SetSourceColour(cr, argb, false);
    for (std::size_t i = 0; i < block.lines.size(); ++i) {
        const std::wstring& line = block.lines[i];
        const double width = Advance(cr, line);
        double left = rect.left;
        if (style & TextStyle::kCenter)
            left += static_cast<int>((rect.width() - Pixels(width)) / 2);
        else if (style & TextStyle::kRight)
            left += rect.width() - Pixels(width);
        const double baseline = static_cast<int>(top + block.lineHeight * i + block.ascent + 0.5);
        const std::string utf8 = ToUtf8(line);
        cairo_move_to(cr, left, baseline);
        cairo_show_text(cr, utf8.c_str());
        if (font.underline) {
            const double thickness = std::max(1.0, font.pixelSize / 14.0);
            cairo_rectangle(cr, left, baseline + thickness, width, thickness);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

// The system's fonts need nothing set up ahead.
void PrepareText() {}

Size MeasureText(const std::wstring& text, const Font& font, unsigned style, int maxWidth) {
    if (text.empty())
        return {};
    cairo_t* cr = MeasuringContext();
    const TextBlock block = LayOut(cr, text, font, style, maxWidth, 0);
    return {Pixels(block.width), Pixels(block.lineHeight * block.lines.size())};
}

} // namespace Platform
