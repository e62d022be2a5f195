/*
 * Loads a layout from a numbered resource, a literal text or a skin file, hands its declarations
 * to the window manager, and turns every other element into a control, recursing into containers.
 * Both Create overloads store the type, callback and manager first because Load, Include and Parse
 * read them. Include runs a fresh builder per copy that shares the outermost document counter. Any
 * failure is copied upward through Fail, whose flag stops every enclosing Parse loop.
 */
#include "uilib/LayoutBuilder.h"

#include "platform/Resources.h"
#include "platform/TextCodec.h"
#include "uilib/ControlFactory.h"
#include "uilib/NumberList.h"
#include "uilib/TextCase.h"
#include "uilib/WindowManagerUI.h"
#include "uilib/controls/ContainerUI.h"

#include <cwctype>

namespace UiLib {

namespace {

// Longer face names are cut to this many characters.
constexpr size_t kMaxFaceLength = 31;

// Elements that ApplyDeclarations handles; Parse skips them, in any letter case, so none becomes a
// control.
bool IsDeclaration(std::wstring_view name) {
    return EqualsIgnoringCase(name, L"Image") || EqualsIgnoringCase(name, L"Font") ||
           EqualsIgnoringCase(name, L"Default") || EqualsIgnoringCase(name, L"MultiLanguage");
}

// An attribute of a declaration, its name compared without regard to case; `fallback` when absent.
std::wstring Attribute(CXmlNode node, std::wstring_view name, std::wstring_view fallback = {}) {
    for (int i = 0; i < node.attributeCount(); ++i)
        if (EqualsIgnoringCase(node.attributeName(i), name))
            return std::wstring(node.attributeValue(i));
    return std::wstring(fallback);
}

// Hexadecimal with or without a leading '#': "#FF00FF00" gives 0xFF00FF00, and empty or non-hex
// text gives 0.
std::uint32_t ParseMask(std::wstring_view text) {
    if (!text.empty() && text.front() == L'#')
        text.remove_prefix(1);
    return static_cast<std::uint32_t>(std::wcstoul(std::wstring(text).c_str(), nullptr, 16));
}

} // namespace

// A leading digit makes the whole text a resource number read by ParseInt, so "101" and "101x"
// both look up resource 101 of type m_Type; an empty resource sets the document's error here and
// fails. A leading '<' means the text is the document itself; anything else is a file name.
bool CLayoutBuilder::Load(const std::wstring& layout) {
    if (!layout.empty() && std::iswdigit(layout.front())) {
        const std::span<const uint8_t> bytes =
            Platform::FindResource(ParseInt(layout), Platform::ToUtf8(m_Type));
        if (bytes.empty()) {
            m_Document.setError(L"Error opening file", layout);
            return false;
        }
        return m_Document.loadFromMemory(bytes.data(), bytes.size());
    }
    if (!layout.empty() && layout.front() == L'<')
        return m_Document.loadFromString(layout);
    return m_Document.loadFromFile(layout);
}

// Only direct children of the root are read. This runs for every loaded document, included ones
// too, so a later font, default list or text with the same key replaces an earlier one.
void CLayoutBuilder::ApplyDeclarations(CWindowManagerUI& manager) {
    const CXmlNode root = m_Document.root();
    for (CXmlNode node = root.firstChild(); node; node = node.nextSibling()) {
        const std::wstring_view name = node.name();
        if (EqualsIgnoringCase(name, L"Image")) {
            manager.Images().AddImage(Attribute(node, L"name"), Attribute(node, L"restype"),
                                      ParseMask(Attribute(node, L"mask")), false,
                                      ParseBool(Attribute(node, L"shared")));
        } else if (EqualsIgnoringCase(name, L"Font")) {
            // A missing id reads as -1 and a missing name as empty; either one skips the font.
            const int id = ParseInt(Attribute(node, L"id", L"-1"));
            std::wstring face = Attribute(node, L"name");
            if (id < 0 || face.empty())
                continue;
            Platform::Font font;
            font.face = face.substr(0, kMaxFaceLength);
            font.pixelSize = ParseInt(Attribute(node, L"size", L"12"));
            font.bold = ParseBool(Attribute(node, L"bold"));
            font.underline = ParseBool(Attribute(node, L"underline"));
            font.italic = ParseBool(Attribute(node, L"italic"));
            manager.Defaults().AddFont(id, font, ParseBool(Attribute(node, L"default")),
                                       ParseBool(Attribute(node, L"shared")));
        } else if (EqualsIgnoringCase(name, L"Default")) {
            const std::wstring controlClass = Attribute(node, L"name");
            if (!controlClass.empty())
                manager.Defaults().AddDefaultAttributeList(controlClass, Attribute(node, L"value"),
                                                           ParseBool(Attribute(node, L"shared")));
        } else if (EqualsIgnoringCase(name, L"MultiLanguage")) {
            manager.Defaults().AddMultiLanguageString(ParseInt(Attribute(node, L"id")),
                                                      Attribute(node, L"value"));
        }
    }
}

// Without a manager nothing is declared and Parse sets no attributes. On failure the error is
// written into the document for ErrorMessage, and any control already made is destroyed with
// `first`.
std::unique_ptr<CControlUI> CLayoutBuilder::Create(const std::wstring& layout, const std::wstring& type,
                                                   IDialogBuilderCallback* callback,
                                                   CWindowManagerUI* manager) {
    m_Type = type;
    m_Callback = callback;
    m_Manager = manager;
    if (!Load(layout))
        return nullptr;
    const CXmlNode root = m_Document.root();
    if (manager) {
        ApplyDeclarations(*manager);
        // Build never does this, so the roots of included documents give the window nothing.
        if (EqualsIgnoringCase(root.name(), L"Window") && manager->GetPaintWindow() != Platform::kNoWindow) {
            for (int i = 0; i < root.attributeCount(); ++i)
                manager->SetWindowAttribute(std::wstring(root.attributeName(i)),
                                            std::wstring(root.attributeValue(i)));
        }
    }
    std::unique_ptr<CControlUI> first;
    Parse(root, nullptr, &first, 0);
    if (m_Failed) {
        m_Document.setError(m_FailMessage, m_FailLocation);
        return nullptr;
    }
    return first;
}

// The count taken before lets a failure undo just this build: with 3 items before and 2 added, the
// items at index 4 and then 3 are removed.
CControlUI* CLayoutBuilder::Create(const std::wstring& layout, const std::wstring& type,
                                   IDialogBuilderCallback* callback, CWindowManagerUI* manager,
                                   CContainerUI& parent) {
    m_Type = type;
    m_Callback = callback;
    m_Manager = manager;
    const int before = parent.GetCount();
    CControlUI* first = Build(layout, &parent, nullptr, 0);
    if (!m_Failed)
        return first;
    while (parent.GetCount() > before)
        parent.Remove(parent.GetItemAt(parent.GetCount() - 1));
    m_Document.setError(m_FailMessage, m_FailLocation);
    return nullptr;
}

// Parse checks the flag before each element, so no further sibling is built at any level.
void CLayoutBuilder::Fail(std::wstring_view message, std::wstring_view location) {
    m_Failed = true;
    m_FailMessage = message;
    m_FailLocation = location;
}

// A load failure goes through Fail because Include looks at m_Failed, not at the pointer, which is
// also null for a document that builds nothing.
CControlUI* CLayoutBuilder::Build(const std::wstring& layout, CContainerUI* parent,
                                  std::unique_ptr<CControlUI>* topLevel, int depth) {
    if (!Load(layout)) {
        Fail(m_Document.errorMessage(), m_Document.errorLocation());
        return nullptr;
    }
    if (m_Manager)
        ApplyDeclarations(*m_Manager);
    return Parse(m_Document.root(), parent, topLevel, depth);
}

// Copies keep `depth`, so included controls sit at the element's level and nesting keeps counting
// across documents; a count of 0 or less builds nothing. The shared counter is raised before its
// check, so the 1024th document loads and the 1025th fails.
CControlUI* CLayoutBuilder::Include(CXmlNode element, CContainerUI* parent,
                                    std::unique_ptr<CControlUI>* topLevel, int depth) {
    const std::wstring source = Attribute(element, L"source");
    const int count = ParseInt(Attribute(element, L"count", L"1"));
    CControlUI* first = nullptr;
    for (int i = 0; i < count; ++i) {
        if (m_IncludeDepth >= kMaxIncludeDepth) {
            Fail(L"Include nested too deeply", source);
            return nullptr;
        }
        if (++*m_IncludedDocuments > kMaxIncludedDocuments) {
            Fail(L"Too many included documents", source);
            return nullptr;
        }
        CLayoutBuilder included;
        included.m_Type = m_Type;
        included.m_Callback = m_Callback;
        included.m_Manager = m_Manager;
        included.m_IncludeDepth = m_IncludeDepth + 1;
        included.m_IncludedDocuments = m_IncludedDocuments;
        CControlUI* made = included.Build(source, parent, topLevel, depth);
        // The included builder ends with this iteration, so its error is copied here.
        if (included.m_Failed) {
            Fail(included.m_FailMessage, included.m_FailLocation);
            return nullptr;
        }
        if (!first)
            first = made;
    }
    return first;
}

CControlUI* CLayoutBuilder::Parse(CXmlNode node, CContainerUI* parent, std::unique_ptr<CControlUI>* topLevel,
                                  int depth) {
    // Each document is limited by its reader; documents included into one another are limited here,
    // so that the tree stays as shallow as one document's.
    if (depth >= CXmlDocument::kMaxDepth) {
        Fail(L"Elements nested too deeply", node.name());
        return nullptr;
    }
    CControlUI* first = nullptr;
    for (CXmlNode element = node.firstChild(); element && !m_Failed; element = element.nextSibling()) {
        const std::wstring className(element.name());
        if (IsDeclaration(className))
            continue;
        if (EqualsIgnoringCase(className, L"Include")) {
            CControlUI* included = Include(element, parent, topLevel, depth);
            if (!first)
                first = included;
            continue;
        }
        // Built-in classes win over the callback's; an element that neither knows is skipped with
        // all its children.
        std::unique_ptr<CControlUI> control = CreateBuiltinControl(className);
        if (!control && m_Callback)
            control = m_Callback->CreateControl(className);
        if (!control)
            continue;

        CControlUI* made = control.get();
        // Children are built before the control is attached or given attributes.
        if (element.hasChildren()) {
            auto* container = static_cast<CContainerUI*>(made->GetInterface(L"Container"));
            // Children of a control that holds none are left out.
            if (container)
                Parse(element, container, nullptr, depth + 1);
        }
        // A refused control gets no attributes and is not counted as first. Without a parent, only
        // the first control reaches topLevel; the others, and all of them when topLevel is null,
        // are destroyed at the end of the iteration.
        if (parent) {
            if (!parent->Add(std::move(control)))
                continue;
        } else if (topLevel && !*topLevel) {
            *topLevel = std::move(control);
        } else {
            // Only the first control of the top level is kept: a layout has one root.
            continue;
        }

        // The class's default list is applied before the element's own attributes, and the manager
        // is attached only while they are set.
        if (m_Manager) {
            made->SetManager(m_Manager, parent, false);
            const std::wstring defaults = m_Manager->Defaults().GetDefaultAttributeList(made->GetClass());
            if (!defaults.empty())
                made->ApplyAttributeList(defaults);
            for (int i = 0; i < element.attributeCount(); ++i)
                made->SetAttribute(std::wstring(element.attributeName(i)),
                                   std::wstring(element.attributeValue(i)));
            made->SetManager(nullptr, parent, false);
        }
        if (!first)
            first = made;
    }
    return first;
}

} // namespace UiLib
