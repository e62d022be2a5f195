#pragma once

#include "uilib/XmlDocument.h"
#include "uilib/controls/ControlUI.h"

#include <memory>
#include <string>

namespace UiLib {

class CContainerUI;
class CWindowManagerUI;

// Makes the controls that the framework does not know, by layout element name.
class IDialogBuilderCallback {
public:
    virtual std::unique_ptr<CControlUI> CreateControl(const std::wstring& className) = 0;

protected:
    ~IDialogBuilderCallback() = default;
};

// Turns a layout document into a control tree: declarations (pictures, fonts, default attributes,
// texts) go to the window manager, the root's attributes to the window, "Include" elements are
// replaced by the controls of the documents they name, and every other element becomes a control
// with its attributes.
class CLayoutBuilder {
public:
    CLayoutBuilder() = default;
    CLayoutBuilder(const CLayoutBuilder&) = delete;
    CLayoutBuilder& operator=(const CLayoutBuilder&) = delete;

    // Included documents nest at most this deep, so a document that includes itself, directly or
    // through others, fails instead of exhausting the stack.
    static constexpr int kMaxIncludeDepth = 16;
    // One layout reads at most this many included documents, however their counts multiply.
    static constexpr int kMaxIncludedDocuments = 1024;

    // `layout` is a resource number (of resource type `type`), a text beginning with "<", or a file
    // name in the skin. The first control of the top level is returned; null when the document or a
    // document it includes does not load, or when it yields no control (ErrorMessage tells why for a
    // document that failed).
    std::unique_ptr<CControlUI> Create(const std::wstring& layout, const std::wstring& type = {},
                                       IDialogBuilderCallback* callback = nullptr,
                                       CWindowManagerUI* manager = nullptr);
    // The same with the controls added to `parent`; gives the first of them. A failed load leaves
    // `parent` as it was.
    CControlUI* Create(const std::wstring& layout, const std::wstring& type, IDialogBuilderCallback* callback,
                       CWindowManagerUI* manager, CContainerUI& parent);

    const CXmlDocument& Document() const { return m_Document; }
    std::wstring_view ErrorMessage() const { return m_Document.errorMessage(); }
    std::wstring_view ErrorLocation() const { return m_Document.errorLocation(); }

private:
    bool Load(const std::wstring& layout);
    void ApplyDeclarations(CWindowManagerUI& manager);
    // Loads `layout` and builds the children of its root at `depth` (declarations applied, the
    // root's attributes not).
    CControlUI* Build(const std::wstring& layout, CContainerUI* parent, std::unique_ptr<CControlUI>* topLevel,
                      int depth);
    // Builds the children of `node`; those made at this level are added to `parent` or, without one,
    // the first is handed back through `topLevel`.
    CControlUI* Parse(CXmlNode node, CContainerUI* parent, std::unique_ptr<CControlUI>* topLevel, int depth);
    // Builds the document an "Include" element names, "count" times, in the element's place.
    CControlUI* Include(CXmlNode element, CContainerUI* parent, std::unique_ptr<CControlUI>* topLevel,
                        int depth);
    // Ends the build: nothing more is made, and the load fails with this error.
    void Fail(std::wstring_view message, std::wstring_view location);

    CXmlDocument m_Document;
    std::wstring m_Type;
    IDialogBuilderCallback* m_Callback = nullptr;
    CWindowManagerUI* m_Manager = nullptr;
    bool m_Failed = false;
    std::wstring m_FailMessage;
    std::wstring m_FailLocation;
    int m_IncludeDepth = 0;
    int m_OwnIncludedDocuments = 0;
    // The count of the outermost builder, which every builder of its included documents adds to.
    int* m_IncludedDocuments = &m_OwnIncludedDocuments;
};

} // namespace UiLib
