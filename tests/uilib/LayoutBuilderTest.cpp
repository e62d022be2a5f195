/*
 * Tests CLayoutBuilder, which reads XML layouts into control trees, and the sizing done by the box
 * and tab layouts it builds. Build creates a tree against a given window manager, or else a
 * temporary detached one. Declaration elements such as Font, Default and MultiLanguage go to the
 * manager, and Default values are applied to a control before its own attributes. IncludeTest
 * writes layout files into a temporary folder set as the process resource path, so Include
 * elements can load them. A failed load anywhere gives a null tree and the reader's error message.
 */
#include "uilib/LayoutBuilder.h"
#include "uilib/SkinResources.h"
#include "uilib/WindowManagerUI.h"
#include "uilib/controls/CheckBoxUI.h"
#include "uilib/controls/ContainerUI.h"
#include "uilib/controls/LabelUI.h"
#include "uilib/controls/ProgressUI.h"
#include "uilib/controls/TabLayoutUI.h"
#include "uilib/controls/VerticalLayoutUI.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <ostream>
#include <string>
#include <vector>

namespace Platform {
// Placed in the Platform namespace so gtest finds it by argument-dependent lookup and prints
// mismatched Rects as {left,top,right,bottom}.
void PrintTo(const Rect& rect, std::ostream* out) {
    *out << "{" << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom << "}";
}
} // namespace Platform

using namespace UiLib;

namespace {

// Attributes are applied through a manager; one without a window is enough here.
std::unique_ptr<CControlUI> Build(const std::wstring& layout, CWindowManagerUI* manager = nullptr,
                                  IDialogBuilderCallback* callback = nullptr) {
    // The returned tree outlives detached; this holds because built controls are left without a
    // manager once Create returns, as DeclarationsGoToTheManager checks.
    CWindowManagerUI detached;
    CLayoutBuilder builder;
    return builder.Create(layout, {}, callback, manager ? manager : &detached);
}

CContainerUI* AsContainer(CControlUI* control) {
    // Callers pass only roots that are containers and use the result without checking it.
    return static_cast<CContainerUI*>(control->GetInterface(L"Container"));
}

// The laid-out rectangles of a container's children.
std::vector<Rect> ChildRects(CControlUI& root, const Rect& area) {
    // SetPos lays out the children, so their positions can only be read after this call.
    root.SetPos(area);
    std::vector<Rect> rects;
    CContainerUI* container = AsContainer(&root);
    for (int i = 0; i < container->GetCount(); ++i)
        rects.push_back(container->GetItemAt(i)->GetPos());
    return rects;
}

// Records every class name the builder passes to it and makes a Label only for "Gadget"; returning
// null for any other name drops that element together with its children.
struct Custom : IDialogBuilderCallback {
    std::vector<std::wstring> asked;
    std::unique_ptr<CControlUI> CreateControl(const std::wstring& className) override {
        asked.push_back(className);
        return className == L"Gadget" ? std::make_unique<CLabelUI>() : nullptr;
    }
};

} // namespace

TEST(LayoutBuilder, ElementNamesIgnoreCaseAndUnknownElementsLeaveOutTheirChildren) {
    Custom callback;
    auto root = Build(LR"(<Window><verticallayout>
        <!-- comments between elements are ignored -->
        <checkbox name="box"/>
        <Mystery name="gone"><Label name="inside"/></Mystery>
        <Gadget name="made"/>
        <LABEL name="plain"/>
    </verticallayout></Window>)",
                      nullptr, &callback);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetClass(), L"VerticalLayout");
    CContainerUI* layout = AsContainer(root.get());
    // Three children remain: the checkbox, the callback's Gadget and the upper-case LABEL; Mystery
    // and the Label nested in it are gone.
    ASSERT_EQ(layout->GetCount(), 3);
    EXPECT_EQ(layout->GetItemAt(0)->GetClass(), L"CheckBox");
    EXPECT_EQ(layout->GetItemAt(1)->GetClass(), L"Label"); // from the callback
    EXPECT_EQ(layout->GetItemAt(2)->GetClass(), L"Label");
    // The callback is asked only for names the builder does not know, in document order; the Label
    // inside Mystery is never reached.
    EXPECT_EQ(callback.asked, (std::vector<std::wstring>{L"Mystery", L"Gadget"}));
}

TEST(LayoutBuilder, DeclarationsGoToTheManager) {
    CWindowManagerUI manager;
    auto root = Build(LR"(<Window>
        <Font id="0" name="WenQuanYi Micro Hei" size="14" bold="true" default="true"/>
        <font ID="3" Name="Serif" size="20" italic="true" underline="true"/>
        <Font id="-1" name="Ignored"/>
        <Default name="Label" value="textcolor=&quot;#FF112233&quot; height=&quot;24&quot;"/>
        <MultiLanguage id="104" value="磁盘空间不足"/>
        <HorizontalLayout><Label name="first" height="30"/><Label name="second"/></HorizontalLayout>
    </Window>)",
                      &manager);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(manager.Defaults().GetDefaultFont().face, L"WenQuanYi Micro Hei");
    EXPECT_EQ(manager.Defaults().GetDefaultFont().pixelSize, 14);
    EXPECT_TRUE(manager.Defaults().GetDefaultFont().bold);
    const Platform::Font& serif = manager.Defaults().GetFont(3);
    EXPECT_EQ(serif.face, L"Serif");
    EXPECT_TRUE(serif.italic && serif.underline && !serif.bold);
    // The font declared with id -1 never replaces the default either.
    EXPECT_EQ(manager.Defaults().GetFont(7).face, L"WenQuanYi Micro Hei"); // unknown numbers give the default
    EXPECT_EQ(manager.Defaults().GetMultiLanguageString(104), L"磁盘空间不足");

    // Defaults first, then the element's own attributes.
    auto* first = static_cast<CLabelUI*>(AsContainer(root.get())->GetItemAt(0));
    auto* second = static_cast<CLabelUI*>(AsContainer(root.get())->GetItemAt(1));
    // The text colour comes from the Label default, while the element's own height 30 overrides
    // the default height 24.
    EXPECT_EQ(first->GetTextColor(), 0xFF112233u);
    EXPECT_EQ(first->GetFixedHeight(), 30);
    EXPECT_EQ(second->GetFixedHeight(), 24);
    // Built controls are detached again until the tree is attached.
    EXPECT_EQ(first->GetManager(), nullptr);
}

TEST(LayoutBuilder, DefaultsFindTheirClassInAnyCaseAndSharedDeclarationsReachEveryWindow) {
    // A class and a font number no other test declares: the shared ones last as long as the process.
    CWindowManagerUI lender;
    // lender declares a shared font 9, a shared CONTAINER default and a Label default of its own.
    Build(LR"(<Window>
        <Font id="9" name="Shared Face" shared="true"/>
        <Default name="CONTAINER" value="height=&quot;40&quot;" shared="true"/>
        <Default name="label" value="height=&quot;24&quot;"/>
        <Label/>
    </Window>)",
          &lender);
    CWindowManagerUI borrower;
    auto root =
        Build(LR"(<Window><HorizontalLayout><Label/><Container/></HorizontalLayout></Window>)", &borrower);
    CContainerUI* row = AsContainer(root.get());
    // The Label default was not marked shared, so it stays with lender.
    EXPECT_EQ(row->GetItemAt(0)->GetFixedHeight(), 0) << "another window's own defaults stay its own";
    // The shared default named "CONTAINER" still matches the <Container/> element.
    EXPECT_EQ(row->GetItemAt(1)->GetFixedHeight(), 40);
    EXPECT_EQ(borrower.Defaults().GetFont(9).face, L"Shared Face");

    // A window's own declarations come before the shared ones.
    auto own =
        Build(LR"(<Window><Default name="Container" value="height=&quot;12&quot;"/><Font id="9" name="Own"/>
        <Container/></Window>)",
              &lender);
    // The window's own height of 12 and its own font 9 win over the shared 40 and "Shared Face".
    EXPECT_EQ(own->GetFixedHeight(), 12);
    EXPECT_EQ(lender.Defaults().GetFont(9).face, L"Own");
    auto label = Build(L"<Window><LABEL/></Window>", &lender);
    // lender's own "label" default from the first build still applies to LABEL in a later build.
    EXPECT_EQ(label->GetFixedHeight(), 24);
}

TEST(LayoutBuilder, AttributesTheControlsDoNotKnowBecomeCustomAttributes) {
    auto root = Build(LR"(<Window><VerticalLayout>
        <Button name="ok" hotborercolor="#FF0000FF" bordercolor="#FF00FF00" bordersize="1"/>
        <Progress name="bar" isstretchfore="false" value="50"/>
        <CheckBox name="box" selected="true"/>
    </VerticalLayout></Window>)");
    CContainerUI* layout = AsContainer(root.get());
    CControlUI* button = layout->GetItemAt(0);
    // Unknown attribute names are stored verbatim as custom attributes, while known ones such as
    // bordercolor are applied to the control.
    EXPECT_EQ(button->GetCustomAttribute(L"hotborercolor"), L"#FF0000FF");
    EXPECT_EQ(button->GetBorderColor(), 0xFF00FF00u);
    auto* bar = static_cast<CProgressUI*>(layout->GetItemAt(1));
    EXPECT_EQ(bar->GetCustomAttribute(L"isstretchfore"), L"false");
    EXPECT_EQ(bar->GetValue(), 50);
    EXPECT_TRUE(static_cast<CCheckBoxUI*>(layout->GetItemAt(2))->GetCheck());
}

TEST(LayoutBuilder, ADocumentThatDoesNotLoadGivesNoTreeAndTheReadersError) {
    CLayoutBuilder builder;
    // The reader rejects single-quoted values, and the location points at the quote where parsing
    // stopped.
    EXPECT_EQ(builder.Create(L"<Window><Label text='single'/></Window>"), nullptr);
    EXPECT_EQ(builder.ErrorMessage(), L"Expected attribute value");
    EXPECT_EQ(builder.ErrorLocation().substr(0, 7), L"'single");

    // Text that is not markup is taken as a file name, and a file that cannot be opened also gives
    // a non-empty error.
    EXPECT_EQ(builder.Create(L"no-such-layout.xml"), nullptr);
    EXPECT_FALSE(builder.ErrorMessage().empty());
}

TEST(LayoutBuilder, LabelAlignmentWordsAndDefaults) {
    namespace TS = Platform::TextStyle;
    // A later align word overrides an earlier one, so "left center" centres; multiline gives
    // kWordBreak in place of kSingleLine.
    struct Case {
        const wchar_t* attributes;
        unsigned style;
    } cases[] = {
        {L"", TS::kLeft | TS::kVCenter | TS::kSingleLine},
        {LR"(valign="center")", TS::kLeft | TS::kVCenter | TS::kSingleLine}, // "center" is no vertical word
        {LR"(align="center" valign="bottom")", TS::kCenter | TS::kBottom | TS::kSingleLine},
        {LR"(align="right" valign="top")", TS::kRight | TS::kTop | TS::kSingleLine},
        {LR"(align="left center")", TS::kCenter | TS::kVCenter | TS::kSingleLine},
        {LR"(multiline="true" endellipsis="true")", TS::kVCenter | TS::kWordBreak | TS::kEndEllipsis},
    };
    for (const Case& c : cases) {
        auto root = Build(std::wstring(L"<Window><Label ") + c.attributes + L"/></Window>");
        EXPECT_EQ(static_cast<CLabelUI*>(root.get())->GetTextStyle(), c.style) << c.attributes;
    }
}

// Layout files of a skin folder, read as the framework reads the installer's skin.
class IncludeTest : public testing::Test {
protected:
    // Include sources resolve against the process-wide resource path, so each test points it at
    // its own new temporary folder.
    void SetUp() override { SkinResources::Process().SetResourcePath(m_Dir.path().wstring()); }
    void Write(const char* name, const std::string& text) {
        TestSupport::WriteFile(m_Dir.path() / name, text);
    }

    TestSupport::TempDir m_Dir;
};

// The names of a container's children, in order.
std::vector<std::wstring> ChildNames(CControlUI* control) {
    std::vector<std::wstring> names;
    CContainerUI* container = AsContainer(control);
    for (int i = 0; i < container->GetCount(); ++i)
        names.push_back(container->GetItemAt(i)->GetName());
    return names;
}

TEST_F(IncludeTest, AnIncludedDocumentsControlsTakeItsPlaceCountTimes) {
    Write("row.xml", R"(<Window><Font id="4" name="Serif" size="30"/>
        <Label name="cell" font="4"/><Control name="gap"/></Window>)");
    // INCLUDE and SOURCE in upper case show that element and attribute names ignore case here too.
    Write("nested.xml", R"(<Window><INCLUDE SOURCE="row.xml"/></Window>)");
    CWindowManagerUI manager;
    auto root = Build(LR"(<Window><VerticalLayout>
        <Label name="first"/>
        <Include source="row.xml" count="2"/>
        <Include source="row.xml" count="0"/>
        <Label name="middle"/>
        <include Source="nested.xml"/>
        <Label name="last"/>
    </VerticalLayout></Window>)",
                      &manager);
    ASSERT_NE(root, nullptr);
    // count 2 repeats row.xml's two controls twice, count 0 inserts nothing and the nested include
    // inserts them once; the included Window element itself is not added.
    EXPECT_EQ(ChildNames(root.get()), (std::vector<std::wstring>{L"first", L"cell", L"gap", L"cell", L"gap",
                                                                 L"middle", L"cell", L"gap", L"last"}));
    // The included document's declarations reach the window as the layout's own do.
    EXPECT_EQ(manager.Defaults().GetFont(4).face, L"Serif");

    // At the top level the first control of the included document is the root.
    auto top = Build(LR"(<Window><Include source="row.xml"/><Label name="later"/></Window>)");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetName(), L"cell");
}

TEST_F(IncludeTest, AnIncludedDocumentThatDoesNotLoadFailsTheWholeLayout) {
    Write("broken.xml", "<Window><Label text='single'/></Window>");
    Write("self.xml", R"(<Window><VerticalLayout><Include source="self.xml"/></VerticalLayout></Window>)");
    Write("ping.xml", R"(<Window><Include source="pong.xml"/></Window>)");
    Write("pong.xml", R"(<Window><Include source="ping.xml"/></Window>)");
    // deep.xml nests 200 layouts before including itself, and its expected error is the
    // element-depth limit, which stops reading before the self-include is ever followed.
    std::string deep = "<Window>";
    for (int i = 0; i < 200; ++i)
        deep += "<VerticalLayout>";
    deep += R"(<Include source="deep.xml"/>)";
    for (int i = 0; i < 200; ++i)
        deep += "</VerticalLayout>";
    Write("deep.xml", deep + "</Window>");
    // Each include follows a Label inside a VerticalLayout, so part of the tree is already built
    // when it fails; the last source is inline markup, which the builder accepts just as Create
    // does.
    struct Case {
        const wchar_t* include;
        const wchar_t* message;
    } cases[] = {
        {LR"(source="missing.xml")", L"Error opening file"},
        {LR"(source="")", L"Error opening file"},
        {LR"(source="broken.xml")", L"Expected attribute value"},
        {LR"(source="self.xml")", L"Include nested too deeply"},
        {LR"(source="ping.xml")", L"Include nested too deeply"},
        {LR"(source="deep.xml")", L"Elements nested too deeply"},
        // However many documents the counts would multiply to, the reading stops.
        {LR"(source="&lt;Window&gt;&lt;Control/&gt;&lt;/Window&gt;" count="2000")",
         L"Too many included documents"},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE takes narrow text, and copying each wide character to a char is enough for
        // these ASCII case strings.
        SCOPED_TRACE(testing::Message() << std::string(c.include, c.include + std::wcslen(c.include)));
        CWindowManagerUI manager;
        CLayoutBuilder builder;
        const std::wstring layout = std::wstring(LR"(<Window><VerticalLayout><Label/><Include )") +
                                    c.include + L"/></VerticalLayout></Window>";
        EXPECT_EQ(builder.Create(layout, {}, nullptr, &manager), nullptr);
        EXPECT_EQ(builder.ErrorMessage(), c.message);

        // Built into a parent, a failed load leaves the parent as it was.
        CVerticalLayoutUI parent;
        // Even the Label built before the failing include is not left in the parent.
        EXPECT_EQ(CLayoutBuilder().Create(layout, {}, nullptr, &manager, parent), nullptr);
        EXPECT_EQ(parent.GetCount(), 0);
    }
}

TEST(BoxLayout, SharesTheRestAmongChildrenWithoutASize) {
    // With no size given, children share what the fixed sizes leave: 100 - 30 - 20 = 50 gives 25
    // each; 100 / 3 gives 33, 33 and the remaining 34 to the last child; 480 - 200 = 280 gives 140
    // each.
    struct Case {
        const wchar_t* layout;
        Rect area;
        std::vector<Rect> expected;
    } cases[] = {
        {LR"(<VerticalLayout><Control height="30"/><Control/><Control height="20"/><Control/></VerticalLayout>)",
         {0, 0, 50, 100},
         {{0, 0, 50, 30}, {0, 30, 50, 55}, {0, 55, 50, 75}, {0, 75, 50, 100}}},
        {LR"(<VerticalLayout><Control/><Control/><Control/></VerticalLayout>)",
         {0, 0, 10, 100},
         {{0, 0, 10, 33}, {0, 33, 10, 66}, {0, 66, 10, 100}}},
        {LR"(<HorizontalLayout><Control/><Control width="200"/><Control/></HorizontalLayout>)",
         {0, 0, 480, 20},
         {{0, 0, 140, 20}, {140, 0, 340, 20}, {340, 0, 480, 20}}},
        // Inset, child padding and the children's own padding.
        {LR"(<VerticalLayout inset="5,10,5,10" childpadding="4">
               <Control height="20" padding="2,3,2,1"/><Control/></VerticalLayout>)",
         {0, 0, 100, 100},
         {{7, 13, 93, 33}, {5, 38, 95, 90}}},
        // Minimum and maximum sizes bound both the fixed and the shared sizes.
        {LR"(<VerticalLayout><Control height="10" minheight="15"/><Control maxheight="20"/><Control width="300" maxwidth="40"/></VerticalLayout>)",
         {0, 0, 60, 100},
         {{0, 0, 60, 15}, {0, 15, 60, 35}, {0, 35, 40, 100}}},
        // Alignment across the axis.
        {LR"(<VerticalLayout childalign="center"><Control width="20" height="10"/></VerticalLayout>)",
         {0, 0, 100, 100},
         {{40, 0, 60, 10}}},
        {LR"(<HorizontalLayout childvalign="bottom"><Control width="20" height="10" padding="0,0,0,5"/></HorizontalLayout>)",
         {0, 0, 100, 100},
         {{0, 85, 20, 95}}},
        // A floating child stays at its position and takes no share; a hidden one takes nothing.
        {LR"(<HorizontalLayout><Control float="true" pos="10,20,40,30"/><Control visible="false" width="50"/><Control/></HorizontalLayout>)",
         {100, 100, 200, 200},
         {{110, 120, 140, 130}, {}, {100, 100, 200, 200}}},
        // Too little room: shares never go negative.
        {LR"(<VerticalLayout><Control height="80"/><Control/><Control height="40"/></VerticalLayout>)",
         {0, 0, 10, 100},
         {{0, 0, 10, 80}, {0, 80, 10, 80}, {0, 80, 10, 120}}},
    };
    // The inset leaves 5..95 by 10..90, so padding 2,3,2,1 gives 7,13,93,33, and 33 + 1 + 4 = 38
    // starts the next child; minheight lifts 10 to 15, maxheight caps a share at 20, and the last
    // child takes 100 - 35; centring gives (100 - 20) / 2 = 40; bottom alignment gives 100 - 5 -
    // 10 = 85.
    for (const Case& c : cases) {
        auto root = Build(std::wstring(L"<Window>") + c.layout + L"</Window>");
        ASSERT_NE(root, nullptr) << c.layout;
        // A floating child's pos is offset by the area origin, so 10,20 becomes 110,120; when 100
        // - 80 - 40 is negative the share is 0 and the last child ends at 120, past the area.
        EXPECT_EQ(ChildRects(*root, c.area), c.expected) << c.layout;
    }
}

TEST(TabLayout, ShowsTheFirstPageAndSelectsByIndex) {
    auto root = Build(
        LR"(<Window><TabLayout><Control name="a"/><Control name="b"/><Control name="c"/><Control name="d"/></TabLayout></Window>)");
    auto* tabs = static_cast<CTabLayoutUI*>(root->GetInterface(L"TabLayout"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->GetCurSel(), 0);
    std::vector<bool> visible;
    for (int i = 0; i < tabs->GetCount(); ++i)
        visible.push_back(tabs->GetItemAt(i)->IsVisible());
    EXPECT_EQ(visible, (std::vector<bool>{true, false, false, false}));

    // Indices outside 0..3 are refused and the selection stays at 0.
    EXPECT_FALSE(tabs->SelectItem(4));
    EXPECT_FALSE(tabs->SelectItem(-1));
    EXPECT_TRUE(tabs->SelectItem(2));
    EXPECT_EQ(tabs->GetCurSel(), 2);
    EXPECT_FALSE(tabs->GetItemAt(0)->IsVisible());
    EXPECT_TRUE(tabs->GetItemAt(2)->IsVisible());

    // Removing the current page makes the first one current.
    EXPECT_TRUE(tabs->Remove(tabs->GetItemAt(2)));
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_TRUE(tabs->GetItemAt(0)->IsVisible());

    // selectedid chooses the initial page, and here the TabLayout is itself the root, so it is
    // cast directly.
    auto preset = Build(LR"(<Window><TabLayout selectedid="1"><Control/><Control/></TabLayout></Window>)");
    EXPECT_EQ(static_cast<CTabLayoutUI*>(preset.get())->GetCurSel(), 1);
}
