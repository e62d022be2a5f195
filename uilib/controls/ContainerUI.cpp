/*
 * Keeps a container's children as owned pointers in m_Items and passes down to them whatever
 * concerns the whole subtree: binding to a manager, visibility, positioning, hit testing,
 * traversal and painting. Adding a child binds it to the container's manager, or only records the
 * parent when there is none. The child also takes the container's visibility, and the layout is
 * marked stale. A plain container gives each visible non-floating child the same inner rectangle,
 * and gives floating children their fixed rectangle relative to the container's top-left corner.
 * Children are painted in list order inside a clip of the container, so later children cover
 * earlier ones.
 */
#include "uilib/controls/ContainerUI.h"

#include "uilib/NumberList.h"
#include "uilib/WindowManagerUI.h"

namespace UiLib {

CControlUI* CContainerUI::GetInterface(std::wstring_view name) {
    // Unknown names go to the base, so a container also answers to "Control".
    return name == L"Container" ? this : CControlUI::GetInterface(name);
}

CControlUI* CContainerUI::GetItemAt(int index) const {
    // Any index out of range, negative ones included, gives null.
    return index >= 0 && index < GetCount() ? m_Items[static_cast<size_t>(index)].get() : nullptr;
}

// A linear search by pointer identity; -1 for a control that is not a direct child, and for null.
int CContainerUI::GetItemIndex(const CControlUI* control) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_Items[static_cast<size_t>(i)].get() == control)
            return i;
    return -1;
}

bool CContainerUI::Add(std::unique_ptr<CControlUI> control) {
    return AddAt(std::move(control), GetCount());
}

// The index may equal GetCount() to append. A null control, or an index outside 0..GetCount(),
// returns false, and the control is destroyed with the argument.
bool CContainerUI::AddAt(std::unique_ptr<CControlUI> control, int index) {
    if (!control || index < 0 || index > GetCount())
        return false;
    // The raw pointer is taken before the move, because `control` is empty afterwards.
    CControlUI* added = control.get();
    m_Items.insert(m_Items.begin() + index, std::move(control));
    // Without a manager only the parent link is set. DoInit waits until the container itself is
    // bound, because SetManager passes the manager down to every child.
    if (m_Manager)
        m_Manager->InitControls(added, this);
    else
        added->SetManager(nullptr, this, false);
    // A child added to a hidden container starts hidden through its parent flag, while its own
    // visible flag stays as it was.
    added->SetVisibleByParent(IsVisible());
    NeedUpdate();
    return true;
}

bool CContainerUI::Remove(CControlUI* control) {
    const int index = GetItemIndex(control);
    if (index < 0)
        return false;
    // Erasing the owning pointer destroys the child, whose destructor tells its manager to forget
    // it.
    m_Items.erase(m_Items.begin() + index);
    NeedUpdate();
    return true;
}

void CContainerUI::RemoveAll() {
    // Destroys every child.
    m_Items.clear();
    NeedUpdate();
}

void CContainerUI::SetInset(const Rect& inset) {
    m_Inset = inset;
    NeedUpdate();
}

void CContainerUI::SetChildPadding(int padding) {
    m_ChildPadding = padding;
    NeedUpdate();
}

void CContainerUI::SetManager(CWindowManagerUI* manager, CControlUI* parent, bool init) {
    // Children are bound first, so their DoInit runs before the container's own DoInit.
    for (auto& item : m_Items)
        item->SetManager(manager, this, init);
    CControlUI::SetManager(manager, parent, init);
}

void CContainerUI::SetVisible(bool visible) {
    // Children follow IsVisible(), which combines the container's own flag with the one from its
    // parent, so hiding any ancestor hides the whole subtree.
    CControlUI::SetVisible(visible);
    for (auto& item : m_Items)
        item->SetVisibleByParent(IsVisible());
}

void CContainerUI::SetVisibleByParent(bool visible) {
    // The combined state is passed on, so a change high up reaches every descendant.
    CControlUI::SetVisibleByParent(visible);
    for (auto& item : m_Items)
        item->SetVisibleByParent(IsVisible());
}

// Example: position (10,20,110,70) with inset (5,5,5,5) gives (15,25,105,65). The result is not
// clamped here; CControlUI::SetPos clamps a reversed rectangle later.
Rect CContainerUI::InnerRect() const {
    return {m_Pos.left + m_Inset.left, m_Pos.top + m_Inset.top, m_Pos.right - m_Inset.right,
            m_Pos.bottom - m_Inset.bottom};
}

// Example: a container at left 100, top 50 and a child with fixed XY (10,20), width 30 and height
// 15 give (110,70,140,85). A fixed size of 0 gives an empty rectangle here.
void CContainerUI::PlaceFloating(CControlUI& child) const {
    const Point fixed = child.GetFixedXY();
    const int left = m_Pos.left + fixed.x;
    const int top = m_Pos.top + fixed.y;
    child.SetPos({left, top, left + child.GetFixedWidth(), top + child.GetFixedHeight()});
}

void CContainerUI::SetPos(const Rect& rect) {
    // The base runs first so that m_Pos, which InnerRect and PlaceFloating read, already holds the
    // new position.
    CControlUI::SetPos(rect);
    const Rect inner = InnerRect();
    for (auto& item : m_Items) {
        // Hidden children keep their old rectangles until they are laid out again.
        if (!item->IsVisible())
            continue;
        if (item->IsFloat())
            PlaceFloating(*item);
        else
            item->SetPos(inner);
    }
}

void CContainerUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"inset") {
        SetInset(ParseRect(value));
    } else if (name == L"childpadding") {
        SetChildPadding(ParseLength(value));
    } else if (name == L"childalign") {
        // Any other value, an empty one included, means Start.
        m_ChildAlign = value == L"center"  ? ChildAlign::Center
                       : value == L"right" ? ChildAlign::End
                                           : ChildAlign::Start;
        NeedUpdate();
    } else if (name == L"childvalign") {
        m_ChildVAlign = value == L"vcenter"  ? ChildAlign::Center
                        : value == L"bottom" ? ChildAlign::End
                                             : ChildAlign::Start;
        NeedUpdate();
    } else {
        // Names the base does not know either end up as custom attributes.
        CControlUI::SetAttribute(name, value);
    }
}

CControlUI* CContainerUI::FindControlAt(Point point) {
    if (!IsVisible() || !m_Pos.contains(point))
        return nullptr;
    // Children are tested last to first, the reverse of paint order, so where children overlap the
    // one painted on top wins.
    for (auto item = m_Items.rbegin(); item != m_Items.rend(); ++item)
        if (CControlUI* found = (*item)->FindControlAt(point))
            return found;
    // A container that ignores the mouse still lets its children be found, but a point on its bare
    // area gives null.
    return IsMouseEnabled() ? this : nullptr;
}

void CContainerUI::ForEach(const std::function<void(CControlUI&)>& visit) {
    // Preorder: the container is visited before its descendants.
    visit(*this);
    for (auto& item : m_Items)
        item->ForEach(visit);
}

void CContainerUI::DoPaint(Platform::Canvas& canvas, const Rect& paint) {
    // Nothing is drawn when the dirty rectangle misses the container.
    const Rect area = Platform::Intersect(paint, m_Pos);
    if (area.isEmpty())
        return;
    // The base gets the full paint rectangle and clips to m_Pos itself.
    CControlUI::DoPaint(canvas, paint);
    canvas.save();
    // Children are clipped to the container's visible area and receive that narrowed area as their
    // paint rectangle.
    canvas.clipRect(area);
    for (auto& item : m_Items)
        if (item->IsVisible())
            item->DoPaint(canvas, area);
    canvas.restore();
}

} // namespace UiLib
