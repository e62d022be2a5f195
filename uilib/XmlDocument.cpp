/*
 * Parses the markup of layout files. Bytes are first decoded to wide text: UTF-8 with an optional
 * BOM, UTF-16 with a required BOM, or the system code page. The text is then parsed into flat
 * arrays of elements and attributes whose names and values are spans into the document's own text.
 * Entity references are decoded in place, which shortens the spans. CXmlNode pairs the document
 * with an element index and walks it through parent, first-child and next-sibling indexes. On
 * failure the document is cleared and keeps only an error message and a snippet of where parsing
 * stopped. Views stay valid only until the next load or clear.
 */
#include "uilib/XmlDocument.h"

#include "platform/TextCodec.h"
#include "platform/WideCharacters.h"

#include <algorithm>

namespace UiLib {

namespace {

// Every code unit up to the space, control characters included, counts as whitespace.
bool isWhitespace(wchar_t c) {
    return static_cast<std::uint32_t>(c) <= 32;
}

// Only ASCII letters, digits, underscore and colon are allowed, so a hyphen or dot ends a name:
// "my-name" reads as "my".
bool isNameChar(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_' ||
           c == L':';
}

struct EntityReference {
    std::wstring_view text; // after the ampersand
    wchar_t character;
};
// Only these five named references are decoded. Numeric references such as "&#65;" stay as
// written.
constexpr EntityReference kEntities[] = {
    {L"amp;", L'&'}, {L"lt;", L'<'}, {L"gt;", L'>'}, {L"quot;", L'"'}, {L"apos;", L'\''},
};

// Example: the little-endian bytes 3D D8 00 DE give 0xD83D and 0xDE00, which combine to 0x1F600. A
// lone surrogate becomes U+FFFD, and an odd trailing byte is dropped.
std::wstring decodeUtf16(const std::uint8_t* bytes, size_t size, bool bigEndian) {
    std::wstring text;
    text.reserve(size / 2);
    auto unit = [&](size_t i) -> std::uint32_t {
        return bigEndian ? (bytes[i] << 8 | bytes[i + 1]) : (bytes[i] | bytes[i + 1] << 8);
    };
    for (size_t i = 0; i + 1 < size; i += 2) {
        std::uint32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < size) {
            std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                Platform::AppendCharacter(text, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        text.push_back(c >= 0xD800 && c <= 0xDFFF ? L'\xFFFD' : static_cast<wchar_t>(c));
    }
    return text;
}

} // namespace

// ---- CXmlNode

std::wstring_view CXmlNode::name() const {
    return isValid() ? m_Document->text(m_Document->m_Elements[m_Element].name) : std::wstring_view();
}

std::wstring_view CXmlNode::value() const {
    return isValid() ? m_Document->text(m_Document->m_Elements[m_Element].data) : std::wstring_view();
}

bool CXmlNode::hasValue() const {
    // True for every element written with an opening and a closing tag, even when its text is
    // empty. Self-closing elements have no data.
    return isValid() && m_Document->m_Elements[m_Element].hasData;
}

CXmlNode CXmlNode::parent() const {
    if (!isValid() || m_Document->m_Elements[m_Element].parent == CXmlDocument::kNone)
        return {};
    return CXmlNode(m_Document, m_Document->m_Elements[m_Element].parent);
}

CXmlNode CXmlNode::firstChild() const {
    if (!isValid() || m_Document->m_Elements[m_Element].firstChild == CXmlDocument::kNone)
        return {};
    return CXmlNode(m_Document, m_Document->m_Elements[m_Element].firstChild);
}

CXmlNode CXmlNode::child(std::wstring_view name) const {
    for (CXmlNode node = firstChild(); node; node = node.nextSibling())
        if (node.name() == name)
            return node;
    return {};
}

CXmlNode CXmlNode::nextSibling() const {
    if (!isValid() || m_Document->m_Elements[m_Element].nextSibling == CXmlDocument::kNone)
        return {};
    return CXmlNode(m_Document, m_Document->m_Elements[m_Element].nextSibling);
}

// Attributes beyond kMaxAttributes are stored but cannot be reached through a node.
int CXmlNode::attributeCount() const {
    if (!isValid())
        return 0;
    return static_cast<int>(
        std::min<size_t>(m_Document->m_Elements[m_Element].attributeCount, kMaxAttributes));
}

// The index counts from the element's first attribute. An element's attributes are contiguous
// because parseAttributes appends all of them before any child is parsed.
std::wstring_view CXmlNode::attributeName(int index) const {
    if (index < 0 || index >= attributeCount())
        return {};
    const auto& element = m_Document->m_Elements[m_Element];
    return m_Document->text(m_Document->m_Attributes[element.firstAttribute + index].name);
}

std::wstring_view CXmlNode::attributeValue(int index) const {
    if (index < 0 || index >= attributeCount())
        return {};
    const auto& element = m_Document->m_Elements[m_Element];
    return m_Document->text(m_Document->m_Attributes[element.firstAttribute + index].value);
}

// The comparison is exact and case-sensitive; with duplicate names the first one wins.
bool CXmlNode::hasAttribute(std::wstring_view name) const {
    for (int i = 0; i < attributeCount(); ++i)
        if (attributeName(i) == name)
            return true;
    return false;
}

std::wstring_view CXmlNode::attributeValue(std::wstring_view name) const {
    for (int i = 0; i < attributeCount(); ++i)
        if (attributeName(i) == name)
            return attributeValue(i);
    return {};
}

// ---- CXmlDocument

bool CXmlDocument::loadFromString(std::wstring_view text) {
    // Everything from the first NUL on is dropped.
    clear();
    m_Text.assign(text.substr(0, text.find(L'\0')));
    return parse();
}

bool CXmlDocument::loadFromFile(const std::wstring& name, Encoding encoding, const SkinResources& resources) {
    // A read failure records the reader's error, with the file name as the location.
    SkinResources::FileRead file = resources.ReadFile(name);
    if (!file.ok()) {
        setError(file.error, name);
        return false;
    }
    return loadFromMemory(file.bytes.data(), file.bytes.size(), encoding);
}

bool CXmlDocument::loadFromMemory(const void* bytes, size_t size, Encoding encoding) {
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    std::wstring text;
    switch (encoding) {
    case Encoding::Utf8:
        // A UTF-8 BOM is skipped; text without one is decoded as it is.
        if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
            data += 3;
            size -= 3;
        }
        text = Platform::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
        break;
    case Encoding::Utf16:
        // UTF-16 needs a BOM to know the byte order. Without one, the document is cleared and
        // false is returned with no error message.
        if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE)
            text = decodeUtf16(data + 2, size - 2, false);
        else if (size >= 2 && data[0] == 0xFE && data[1] == 0xFF)
            text = decodeUtf16(data + 2, size - 2, true);
        else {
            clear();
            return false;
        }
        break;
    case Encoding::Ansi:
        text = Platform::DecodeCodePage(std::string_view(reinterpret_cast<const char*>(data), size),
                                        Platform::kCodePageSystem);
        break;
    }
    return loadFromString(text);
}

void CXmlDocument::clear() {
    m_Text.clear();
    m_Elements.clear();
    m_Attributes.clear();
    m_ErrorMessage.clear();
    m_ErrorLocation.clear();
}

// The first element parsed is the first top-level element; any later top-level elements are its
// siblings.
CXmlNode CXmlDocument::root() const {
    return m_Elements.empty() ? CXmlNode() : CXmlNode(this, 0);
}

void CXmlDocument::setError(std::wstring_view message, std::wstring_view location) {
    clear();
    m_ErrorMessage = message.substr(0, kMaxErrorMessage);
    m_ErrorLocation = location.substr(0, kMaxErrorLocation);
}

// The location snippet starts at pos and holds at most kMaxErrorLocation characters.
bool CXmlDocument::fail(std::wstring_view message, size_t pos) {
    // Copied before clear() empties the text it points into.
    std::wstring location(std::wstring_view(m_Text).substr(std::min(pos, m_Text.size()), kMaxErrorLocation));
    setError(message, location);
    return false;
}

void CXmlDocument::skipWhitespace(size_t& pos) const {
    while (pos < m_Text.size() && isWhitespace(m_Text[pos]))
        ++pos;
}

// A text holding only "<!-- x -->" parses its level but fails here.
bool CXmlDocument::parse() {
    size_t pos = 0;
    if (!parseLevel(pos, kNone, 0))
        return false;
    // Only comments and declarations: there is no root for the builder to start from.
    if (m_Elements.empty())
        return fail(L"Expected start tag", pos);
    return true;
}

// Reads the elements of one level, up to the "</" that closes their parent (which stays unread) or,
// at the top level, the end of the text. The top level has depth 0.
bool CXmlDocument::parseLevel(size_t& pos, size_t parent, int depth) {
    size_t previous = kNone;
    for (;;) {
        skipWhitespace(pos);
        if (pos >= m_Text.size()) {
            if (parent == kNone)
                return true;
            return fail(L"Expected start tag", pos);
        }
        if (m_Text[pos] != L'<')
            return fail(L"Expected start tag", pos);
        // When pos is the last index, pos+1 equals size(), so this read stays defined.
        const wchar_t next = m_Text[pos + 1]; // m_Text[size()] is the terminating NUL
        if (next == L'/') {
            // A closing tag with no open element to match.
            if (parent == kNone)
                return fail(L"Unmatched closing tag", pos + 2);
            return true;
        }
        if (next == L'!' || next == L'?') {
            skipMarkup(pos);
            continue;
        }
        // Depth is counted before the element is created, so a document nested kMaxDepth levels
        // deep is rejected.
        if (depth >= kMaxDepth)
            return fail(L"Elements nested too deeply", pos);
        ++pos;

        // The element is linked into the tree before its name is parsed; any failure clears all
        // the arrays anyway.
        const size_t index = m_Elements.size();
        m_Elements.emplace_back();
        m_Elements[index].parent = parent;
        if (previous != kNone)
            m_Elements[previous].nextSibling = index;
        else if (parent != kNone)
            m_Elements[parent].firstChild = index;
        previous = index;

        Span name;
        if (!parseElementName(pos, name))
            return false;
        m_Elements[index].name = name;
        if (!parseAttributes(pos, m_Elements[index]))
            return false;

        // A self-closing element has no data and no children.
        if (m_Text.compare(pos, 2, L"/>") == 0) {
            pos += 2;
            continue;
        }
        if (pos >= m_Text.size() || m_Text[pos] != L'>')
            return fail(L"Expected start-tag closing", pos);
        ++pos;

        const size_t dataStart = pos;
        // Only the text before the first child becomes data. Text after a child fails in the child
        // level with "Expected start tag"; for example, "<a>x<b/>y</a>" fails at y.
        const size_t dataEnd = m_Text.find(L'<', pos);
        if (dataEnd == std::wstring::npos)
            return fail(L"Expected end-tag start", pos);
        // The span's length is the decoded length, which can be shorter than the raw text.
        m_Elements[index].data = {dataStart, decodeInPlace(dataStart, dataEnd)};
        m_Elements[index].hasData = true;
        pos = dataEnd;

        // When the data ends at "</" there are no children. Otherwise the child level returns
        // positioned at this element's "</".
        if (m_Text[pos + 1] != L'/' && !parseLevel(pos, index, depth + 1))
            return false;

        // At "</": the closing tag must name this element exactly.
        pos += 2;
        const size_t closingName = pos;
        while (pos < m_Text.size() && isNameChar(m_Text[pos]))
            ++pos;
        // Whitespace is allowed after the closing name but not before it.
        if (text({closingName, pos - closingName}) != text(name))
            return fail(L"Unmatched closing tag", closingName);
        skipWhitespace(pos);
        if (pos >= m_Text.size() || m_Text[pos] != L'>')
            return fail(L"Unmatched closing tag", closingName);
        ++pos;
    }
}

bool CXmlDocument::parseElementName(size_t& pos, Span& name) {
    const size_t start = pos;
    while (pos < m_Text.size() && isNameChar(m_Text[pos]))
        ++pos;
    if (pos == start)
        return fail(L"Error parsing element name", pos);
    name = {start, pos - start};
    return true;
}

// firstAttribute is set even when the element has no attributes, so the count of 0 stays
// consistent.
bool CXmlDocument::parseAttributes(size_t& pos, Element& element) {
    element.firstAttribute = m_Attributes.size();
    for (;;) {
        skipWhitespace(pos);
        if (pos >= m_Text.size() || m_Text[pos] == L'/' || m_Text[pos] == L'>')
            return true;
        const size_t nameStart = pos;
        while (pos < m_Text.size() && isNameChar(m_Text[pos]))
            ++pos;
        const Span name{nameStart, pos - nameStart};
        skipWhitespace(pos);
        if (name.length == 0 || pos >= m_Text.size() || m_Text[pos] != L'=')
            return fail(L"Error while parsing attributes", pos);
        ++pos;
        skipWhitespace(pos);
        // Single quotes are not delimiters: image descriptions carry them inside the values.
        if (pos >= m_Text.size() || m_Text[pos] != L'"')
            return fail(L"Expected attribute value", pos);
        ++pos;
        const size_t valueStart = pos;
        // The value runs to the next double quote; a quote inside a value has to be written as
        // &quot;.
        const size_t valueEnd = m_Text.find(L'"', pos);
        if (valueEnd == std::wstring::npos)
            return fail(L"Error while parsing attribute string", valueStart);
        m_Attributes.push_back({name, {valueStart, decodeInPlace(valueStart, valueEnd)}});
        ++element.attributeCount;
        pos = valueEnd + 1;
    }
}

// Comments end at the first "->", the declaration and processing instructions at the first "?>"; an
// unterminated one runs to the end of the text.
void CXmlDocument::skipMarkup(size_t& pos) {
    // Every "<!", including DOCTYPE and CDATA, ends at the first "->". A "<?" ends at the first
    // "?>".
    const std::wstring_view end = m_Text[pos + 1] == L'!' ? L"->" : L"?>";
    const size_t found = m_Text.find(end, pos + 2);
    pos = found == std::wstring::npos ? m_Text.size() : found + end.size();
}

// The write position never passes the read position, so decoding in place is sound. Characters
// left between the new end and the old end fall outside the returned length. Example: "a &amp; b"
// becomes "a & b", length 5 instead of 9. An unknown reference keeps its '&' unchanged.
size_t CXmlDocument::decodeInPlace(size_t start, size_t end) {
    size_t out = start;
    size_t in = start;
    while (in < end) {
        const wchar_t c = m_Text[in];
        if (c == L'&') {
            const std::wstring_view rest(m_Text.data() + in + 1, end - in - 1);
            const auto entity =
                std::find_if(std::begin(kEntities), std::end(kEntities),
                             [&](const EntityReference& e) { return rest.starts_with(e.text); });
            if (entity != std::end(kEntities)) {
                m_Text[out++] = entity->character;
                in += 1 + entity->text.size();
                continue;
            }
        } else if (c == L' ' && !m_PreserveWhitespace) {
            m_Text[out++] = c;
            for (++in; in < end && isWhitespace(m_Text[in]);)
                ++in;
            continue;
        }
        m_Text[out++] = c;
        ++in;
    }
    return out - start;
}

} // namespace UiLib
