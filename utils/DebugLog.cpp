/*
 * DebugLog formats a printf-style wide message and writes it to debug output, using a growing heap
 * buffer when the stack buffer is too small. QualifiedFunctionName cuts a function signature text
 * down to its qualified name.
 */
#include "utils/DebugLog.h"

#include "utils/DebugOutput.h"

#include <cstdarg>
#include <cwchar>
#include <memory>

namespace Utils {
namespace {

// Both sizes count wchar_t elements; the upper bound is 1048576.
constexpr size_t kInlineLength = 512;
constexpr size_t kMaxLength = 1 << 20;

// Index of the bracket that opens the group closed at `close`, scanning backwards.
size_t openingOf(std::string_view text, size_t close, char open, char shut) {
    int depth = 0;
    for (size_t i = close + 1; i-- > 0;) {
        if (text[i] == shut)
            ++depth;
        else if (text[i] == open && --depth == 0)
            return i;
    }
    return std::string_view::npos;
}

size_t closingOf(std::string_view text, size_t open, char opening, char shut) {
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == opening)
            ++depth;
        else if (text[i] == shut && --depth == 0)
            return i;
    }
    return std::string_view::npos;
}

} // namespace

void DebugLog(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    wchar_t inlineBuffer[kInlineLength];
    std::unique_ptr<wchar_t[]> heapBuffer;
    wchar_t* buffer = inlineBuffer;
    size_t capacity = kInlineLength;
    int length;
    while (true) {
        va_list attempt;
        va_copy(attempt, args);
        length = vswprintf(buffer, capacity, format, attempt);
        va_end(attempt);
        // A buffer too small gives -1 from some C libraries and the whole text's length from
        // others (the latter with only part of the text written).
        if ((length >= 0 && static_cast<size_t>(length) < capacity) || capacity >= kMaxLength)
            break;
        // Capacity runs 512, 2048, 8192 … 524288, 2097152. The attempt made after passing
        // kMaxLength is the last one.
        capacity *= 4;
        heapBuffer.reset(new (std::nothrow) wchar_t[capacity + 2]);
        if (!heapBuffer) {
            length = -1;
            break;
        }
        buffer = heapBuffer.get();
    }
    va_end(args);
    // A message that still does not fit, fails to format, or could not get memory is dropped.
    if (length < 0 || static_cast<size_t>(length) >= capacity)
        return;
    WriteDebugText(std::wstring_view(buffer, static_cast<size_t>(length)));
}

std::string QualifiedFunctionName(std::string_view text) {
    if (size_t with = text.find(" [with "); with != std::string_view::npos)
        text = text.substr(0, with);
    // A text ending in '>' is taken as a lambda. Its parameter list is kept, and "::operator ()"
    // is appended at the end.
    bool lambda = !text.empty() && text.back() == '>';
    if (!lambda) {
        // The last ')' and its matching '(' remove the parameter list: "void A::f(int) const"
        // becomes "void A::f".
        size_t close = text.rfind(')');
        size_t open = close == std::string_view::npos ? close : openingOf(text, close, '(', ')');
        if (open != std::string_view::npos)
            text = text.substr(0, open);
    }
    // The return type ends at the last blank outside brackets.
    int depth = 0;
    size_t nameStart = 0;
    // Blanks inside brackets are skipped: in "std::map<int, int> A::g" the name starts after "> ".
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '<' || c == '(')
            ++depth;
        else if (c == '>' || c == ')')
            --depth;
        else if (c == ' ' && depth == 0)
            nameStart = i + 1;
    }
    text = text.substr(nameStart);
    // Function-local scopes ("Start()::<lambda(int)>") keep their names without the parameter lists.
    std::string name;
    int angles = 0;
    // "A::Start()::<lambda(int)>" becomes "A::Start::<lambda(int)>"; the '(' inside the angle
    // brackets is kept.
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        angles += c == '<' ? 1 : c == '>' ? -1 : 0;
        if (c == '(' && angles == 0) {
            size_t close = closingOf(text, i, '(', ')');
            if (close != std::string_view::npos && text.substr(close + 1, 2) == "::") {
                i = close;
                continue;
            }
        }
        name += c;
    }
    if (lambda)
        name += "::operator ()";
    return name;
}

} // namespace Utils
