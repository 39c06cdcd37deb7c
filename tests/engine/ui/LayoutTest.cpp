/*
 * Checks that layout groups, size fitters and layout elements give children the expected places
 * and sizes, and that layout runs only when something changed. The fixture is a column of variable
 * height hanging from the top of a fixed view; tests add children, let a frame pass and compare
 * boxes measured from the column's top-left corner. Layout normally happens during Frame, so sizes
 * read before it are stale unless a rebuild was forced. LayoutRebuilder's counter shows how often
 * layout really ran.
 */
#include "WidgetTestUtil.h"

#include "engine/content/SceneLoader.h"
#include "engine/platform/Log.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace kap::test {
namespace {

// Offsets of a child's edges from the column's top-left corner (y downwards).
struct Box {
    float left, top, width, height;
};

class LayoutTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The story column: 500 wide, anchored at the top of a 500 x 1000 view, pivot at its top.
        view = &MakeRect(*canvas, "View", {500, 1000});
        column = &view->CreateChild("Content");
        auto& r = column->RectTransform();
        // Anchored to both sides of the view with no extra size, the column takes its width of 500
        // from there. With anchors and pivot at the top, a change of height moves only the bottom
        // edge.
        r.anchorMin = {0, 1};
        r.anchorMax = {1, 1};
        r.pivot = {0.5f, 1};
        r.sizeDelta = {0, 0};
        group = &column->AddComponent<VerticalLayoutGroup>();
        // The order is left, right, top, bottom. The four values differ so that a mixed-up side
        // shows in the expected numbers.
        group->padding = {10, 20, 30, 40};
        group->spacing = 5;
        fitter = &column->AddComponent<ContentSizeFitter>();
        fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    }

    Object& AddElement(const std::string& name, float preferredHeight) {
        Object& e = column->CreateChild(name);
        // The size of 50 x 10 is not what the column hands out, so a child that was skipped by the
        // layout is easy to tell.
        e.RectTransform().sizeDelta = {50, 10};
        e.AddComponent<LayoutElement>().preferredHeight = preferredHeight;
        return e;
    }

    Box BoxOf(const Object& o) const {
        Rect c = column->WorldRect(), r = o.WorldRect();
        // World y grows upwards, so the distance from the top is the difference of the two upper
        // edges: in a column from 0 to 300, a child at y = 170 with height 100 gives 300 - 270 =
        // 30.
        return {r.x - c.x, (c.y + c.h) - (r.y + r.h), r.w, r.h};
    }
    float ColumnTop() const { return column->WorldRect().y + column->WorldRect().h; }

    Object* view = nullptr;
    Object* column = nullptr;
    VerticalLayoutGroup* group = nullptr;
    ContentSizeFitter* fitter = nullptr;
};

// The trace adds the box's name to a failure, as the four checks would otherwise look the same for
// each call.
void ExpectBox(const char* what, Box got, float left, float top, float width, float height) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(got.left, left, 1e-3f);
    EXPECT_NEAR(got.top, top, 1e-3f);
    EXPECT_NEAR(got.width, width, 1e-3f);
    EXPECT_NEAR(got.height, height, 1e-3f);
}

TEST_F(LayoutTest, ChildrenStackDownwardsWithPaddingAndSpacing) {
    Object& a = AddElement("A", 100);
    Object& b = AddElement("B", 50);
    Object& c = AddElement("C", 70);
    Frame();
    // Inner width 500 - 10 - 20; tops at 30, 30 + 100 + 5, 135 + 50 + 5.
    ExpectBox("A", BoxOf(a), 10, 30, 470, 100);
    ExpectBox("B", BoxOf(b), 10, 135, 470, 50);
    ExpectBox("C", BoxOf(c), 10, 190, 470, 70);
    // The sum is 300: top padding, three heights with two gaps between them, and bottom padding.
    // No gap follows the last child.
    EXPECT_NEAR(column->RectSize().y, 30 + 100 + 5 + 50 + 5 + 70 + 40, 1e-3f);
    // Anchored at the top: the column's top edge is the view's.
    EXPECT_NEAR(ColumnTop(), view->WorldRect().y + view->WorldRect().h, 1e-3f);
}

TEST_F(LayoutTest, InactiveAndIgnoredChildrenTakeNoRoom) {
    Object& a = AddElement("A", 100);
    Object& hidden = AddElement("Hidden", 50);
    hidden.SetActive(false);
    Object& loose = AddElement("Loose", 60);
    loose.GetComponent<LayoutElement>()->ignoreLayout = true;
    loose.localPosition = {7, 8, 0};
    // A plain object without a rect stands among the children too; it must take neither height nor
    // a gap.
    column->AddChild(std::make_unique<Object>("NoRect"));
    Object& c = AddElement("C", 70);
    Frame();
    ExpectBox("A", BoxOf(a), 10, 30, 470, 100);
    // C follows A directly at 30 + 100 + 5 = 135: a skipped child leaves no spacing behind.
    ExpectBox("C", BoxOf(c), 10, 135, 470, 70);
    EXPECT_NEAR(column->RectSize().y, 30 + 100 + 5 + 70 + 40, 1e-3f);
    // An ignored child is not only left out of the sum, its own position stays untouched.
    EXPECT_EQ(loose.localPosition, (Vec3{7, 8, 0}));

    hidden.SetActive(true);
    Frame();
    // Shown again, the child returns to its place in the order of children, between A and C, and
    // pushes C from 135 to 190.
    ExpectBox("Hidden now shown", BoxOf(hidden), 10, 135, 470, 50);
    ExpectBox("C moved down", BoxOf(c), 10, 190, 470, 70);
}

TEST_F(LayoutTest, ColumnGrowsDownwardsAsChildrenAreAdded) {
    AddElement("A", 100);
    Frame();
    float top = ColumnTop();
    float height = column->RectSize().y;
    for (int i = 0; i < 5; ++i) {
        Object& e = AddElement("E" + std::to_string(i), 40);
        Frame();
        // Each child adds its 40 and one gap of 5: from 30 + 100 + 40 = 170 the column grows to
        // 215, 260 and so on.
        EXPECT_NEAR(column->RectSize().y, height + 45 * (i + 1), 1e-3f);
        EXPECT_NEAR(ColumnTop(), top, 1e-3f);
        // Below the newest child only the bottom padding is left. For the first one that is 135 +
        // 40 + 40 = 215, the column's whole height.
        EXPECT_NEAR(BoxOf(e).top + 40 + 40, column->RectSize().y, 1e-3f) << "the newest child is the lowest";
    }
}

TEST_F(LayoutTest, ForceRebuildGivesSizesAtOnce) {
    AddElement("A", 100);
    Object& b = AddElement("B", 60);
    // The call gets a child, yet the column around it is laid out and resized as well, without any
    // frame.
    LayoutRebuilder::ForceRebuild(b);
    EXPECT_NEAR(column->RectSize().y, 30 + 100 + 5 + 60 + 40, 1e-3f);
    ExpectBox("B", BoxOf(b), 10, 135, 470, 60);
    // The frame system then sees nothing new to do.
    auto& rebuilder = engine.Get<LayoutRebuilder>();
    std::uint64_t before = rebuilder.Rebuilds();
    Frame();
    EXPECT_EQ(rebuilder.Rebuilds(), before);
}

TEST_F(LayoutTest, TextChildrenGetTheirPreferredHeightAtTheColumnWidth) {
    Object& line = column->CreateChild("Line");
    auto& text = line.AddComponent<Text>();
    text.text = "Ein kurzer Satz.";
    Object& para = column->CreateChild("Paragraph");
    auto& long_ = para.AddComponent<Text>();
    long_.text = "Dies ist ein langer Absatz, der in einer Spalte von nur vierhundertsiebzig Einheiten "
                 "Breite ganz sicher auf mehrere Zeilen umbrechen muss, damit er hineinpasst.";
    Frame();
    // The width has to be settled first, because it decides where the text wraps and so how high
    // it is.
    EXPECT_NEAR(line.RectSize().x, 470, 1e-3f);
    EXPECT_NEAR(line.RectSize().y, text.PreferredHeight(), 1e-3f);
    EXPECT_GT(long_.LineCount(), 2);
    EXPECT_NEAR(para.RectSize().y, long_.PreferredHeight(), 1e-3f);
    // More than two lines must come out clearly higher than the single line above, which rules out
    // a height measured without wrapping.
    EXPECT_GT(para.RectSize().y, 2.5f * line.RectSize().y);
    ExpectBox("paragraph below the line", BoxOf(para), 10, 30 + line.RectSize().y + 5, 470, para.RectSize().y);

    // A longer text makes the child (and the column) taller on the next frame.
    float before = column->RectSize().y;
    text.text += " Und noch ein ganzer Nebensatz, damit auch diese Zeile umbricht.";
    // Nothing is marked by hand here: the changed text alone has to bring about the new layout.
    Frame();
    EXPECT_NEAR(line.RectSize().y, text.PreferredHeight(), 1e-3f);
    EXPECT_GT(column->RectSize().y, before);
}

TEST_F(LayoutTest, NestedGroupsAndLayoutElementOverrides) {
    // An element whose label sits on a child, as element templates have it.
    Object& element = column->CreateChild("Element");
    auto& inner = element.AddComponent<VerticalLayoutGroup>();
    // Only top and bottom are padded, so the label keeps the full width of 470 and starts 8 below
    // the element's top.
    inner.padding = {0, 0, 8, 12};
    Object& label = element.CreateChild("Text");
    auto& text = label.AddComponent<Text>();
    text.text = "Hallo";
    // A fixed-size child keeps its size when nothing asks for another.
    Object& fixed = column->CreateChild("Arrow");
    fixed.RectTransform().sizeDelta = {64, 64};
    // A LayoutElement overrides what the text asks for.
    Object& capped = column->CreateChild("Capped");
    capped.AddComponent<Text>().text = "Viel Text";
    auto& override_ = capped.AddComponent<LayoutElement>();
    override_.preferredHeight = 33;
    Frame();
    // The inner group reports its own preferred height to the column, so the element needs no
    // fitter or fixed size of its own.
    EXPECT_NEAR(element.RectSize().y, 8 + text.PreferredHeight() + 12, 1e-3f);
    ExpectBox("label inside the element", {label.WorldRect().x - element.WorldRect().x,
                                           element.WorldRect().y + element.WorldRect().h - label.WorldRect().y - label.WorldRect().h,
                                           label.WorldRect().w, label.WorldRect().h},
              0, 8, 470, text.PreferredHeight());
    EXPECT_NEAR(fixed.RectSize().y, 64, 1e-3f);
    EXPECT_NEAR(capped.RectSize().y, 33, 1e-3f);
    // Three children of different kinds add up in one sum: nested group, plain rect and overridden
    // text, with two gaps.
    EXPECT_NEAR(column->RectSize().y, 30 + element.RectSize().y + 5 + 64 + 5 + 33 + 40, 1e-3f);
}

TEST_F(LayoutTest, AlignmentAndForcedExpansionShareTheRoom) {
    // Without a fitter the column keeps its own height of 400.
    fitter->SetEnabled(false);
    // Top and bottom anchors coincide, so the y size is the height itself. The fitter would shrink
    // it to the children's 200 and leave no surplus to share.
    column->RectTransform().sizeDelta = {0, 400};
    group->padding = {};
    group->spacing = 0;
    group->childControlWidth = false;
    group->childForceExpandWidth = false;
    Object& a = AddElement("A", 100);
    Object& b = AddElement("B", 100);
    struct Case {
        const char* name;
        LayoutGroup::Alignment alignment;
        bool expandHeight;
        float aTop, aHeight, bTop, aLeft;
    };
    using A = LayoutGroup::Alignment;
    // Two children of 100 in a height of 400 leave 200 over. Centred, the block starts at 100, and
    // at the bottom at 200; expanded, each child gets 100 more, so B starts at 200. Across, a
    // child of 50 in 500 has 450 to spare, which gives 225 in the middle and 450 at the right.
    const Case cases[] = {
        {"upper left", A::UpperLeft, false, 0, 100, 100, 0},
        {"middle centre", A::MiddleCenter, false, 100, 100, 200, 225},
        {"lower right", A::LowerRight, false, 200, 100, 300, 450},
        {"expanded children share the surplus", A::UpperLeft, true, 0, 200, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        group->childAlignment = c.alignment;
        group->childForceExpandHeight = c.expandHeight;
        // Changing the group's settings is enough to have the next frame lay the column out anew.
        Frame();
        EXPECT_NEAR(BoxOf(a).top, c.aTop, 1e-3f);
        EXPECT_NEAR(BoxOf(a).height, c.aHeight, 1e-3f);
        EXPECT_NEAR(BoxOf(b).top, c.bTop, 1e-3f);
        EXPECT_NEAR(BoxOf(a).left, c.aLeft, 1e-3f);
        EXPECT_NEAR(BoxOf(a).width, 50, 1e-3f) << "the width is not controlled";
    }
}

TEST_F(LayoutTest, HorizontalGroupPlacesSideBySide) {
    Object& row = MakeRect(*canvas, "Row", {600, 100}, {0, -400});
    auto& h = row.AddComponent<HorizontalLayoutGroup>();
    h.padding = {10, 10, 0, 0};
    h.spacing = 20;
    h.childForceExpandWidth = false;
    h.childControlHeight = true;
    h.childForceExpandHeight = true;
    auto& rowFit = row.AddComponent<ContentSizeFitter>();
    // The row begins 600 wide and is cut to its content: 290 with both paddings and two gaps.
    rowFit.horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<Object*> cells;
    for (float w : {100.0f, 50.0f, 80.0f}) {
        Object& cell = row.CreateChild("Cell");
        cell.AddComponent<LayoutElement>().preferredWidth = w;
        cells.push_back(&cell);
    }
    Frame();
    EXPECT_NEAR(row.RectSize().x, 10 + 100 + 20 + 50 + 20 + 80 + 10, 1e-3f);
    // Read only after the layout, since fitting the width can move the row's left edge.
    Rect r = row.WorldRect();
    float x = r.x + 10;
    // The offsets from the row's left edge come out as 10, 130 and 200, each the previous one plus
    // its width and the gap of 20.
    for (Object* cell : cells) {
        EXPECT_NEAR(cell->WorldRect().x, x, 1e-3f);
        // No cell asks for a height; control and forced expansion together stretch each one to the
        // row's full 100.
        EXPECT_NEAR(cell->WorldRect().h, 100, 1e-3f);
        x += cell->WorldRect().w + 20;
    }
}

TEST_F(LayoutTest, AnUnchangedColumnIsNotLaidOutAgain) {
    std::vector<Text*> texts;
    for (int i = 0; i < 30; ++i) {
        Object& e = column->CreateChild("Line" + std::to_string(i));
        auto& t = e.AddComponent<Text>();
        t.text = "Zeile " + std::to_string(i);
        texts.push_back(&t);
    }
    Frame();
    auto& rebuilder = engine.Get<LayoutRebuilder>();
    std::uint64_t before = rebuilder.Rebuilds();
    // Ten idle frames must not add a single rebuild to the one that placed the thirty lines.
    Frame(10);
    EXPECT_EQ(rebuilder.Rebuilds(), before);

    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // The changes pile up and are not undone. Each one that touches a line picks a line of its
    // own, because the pointer to a destroyed one can no longer be used.
    const Change changes[] = {
        {"a text changed", [&] { texts[3]->text += "!"; }},
        {"a font size changed", [&] { texts[5]->fontSize = 40; }},
        {"a child moved by other code", [&] { texts[7]->GetObject().localPosition.x += 3; }},
        {"a child deactivated", [&] { texts[9]->GetObject().SetActive(false); }},
        {"a child added", [&] { column->CreateChild("Extra"); }},
        {"a child destroyed", [&] { engine.Destroy(&texts[11]->GetObject()); }},
        {"a layout element added", [&] { texts[12]->GetObject().AddComponent<LayoutElement>().preferredHeight = 99; }},
        {"the spacing changed", [&] { group->spacing = 6; }},
        {"the view resized", [&] { view->RectTransform().sizeDelta.x = 480; }},
        {"marked by hand", [&] { LayoutRebuilder::MarkLayoutForRebuild(*column); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        before = rebuilder.Rebuilds();
        c.apply();
        Frame();
        // Exactly one: zero would mean the change went unnoticed, two that the column was laid out
        // twice in a frame.
        EXPECT_EQ(rebuilder.Rebuilds(), before + 1);
        // The layout itself moves and resizes children. These frames show that its own writes are
        // not taken for new changes.
        Frame(3);
        EXPECT_EQ(rebuilder.Rebuilds(), before + 1) << "settles after one layout";
    }
    // Only colour and alpha changed: no layout.
    before = rebuilder.Rebuilds();
    // This line was not touched by the cases above, so its alpha is the only difference the frame
    // can find.
    texts[0]->color.a = 0.5f;
    Frame();
    EXPECT_EQ(rebuilder.Rebuilds(), before);
}

TEST_F(LayoutTest, ColumnLoadsFromContent) {
    const char* json = R"({"objects": [{
        "name": "Canvas2", "rect": {"size": [750, 1334]},
        "children": [{
            "name": "Content", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 0]},
            "components": [
                {"type": "VerticalLayoutGroup", "padding": {"left": 4, "top": 6}, "spacing": 2, "childAlignment": 1},
                {"type": "ContentSizeFitter", "verticalFit": 2}
            ],
            "children": [
                {"name": "A", "rect": {"size": [10, 10]}, "components": [{"type": "LayoutElement", "preferredHeight": 30}]},
                {"name": "B", "rect": {"size": [10, 10]}, "components": [{"type": "LayoutElement", "preferredHeight": 20}]}
            ]
        }]
    }]})";
    auto result = SceneLoader::ParseScene(Json::parse(json), "test.json", engine.resources);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.errors, 0);
    // The parsed objects belong to the result until they are moved into the engine; only then does
    // a frame lay them out. After the move, result.roots[0] holds nothing.
    Object& root = engine.AddRoot(std::move(result.roots[0]));
    Frame();
    Object* content = root.FindPath("Content");
    ASSERT_NE(content, nullptr);
    // The content names only the left and top padding. The sum of 58 has no part for the bottom,
    // so sides left out count as zero.
    EXPECT_NEAR(content->RectSize().y, 6 + 30 + 2 + 20, 1e-3f);
    EXPECT_NEAR(content->FindPath("B")->WorldRect().x - content->WorldRect().x, 4, 1e-3f);

    // The capture has to exist before the parse, since the message is written during it.
    LogCapture log;
    auto bad = SceneLoader::ParseScene(
        Json::parse(R"({"objects": [{"name": "X", "components": [{"type": "VerticalLayoutGroup", "padding": [1, 2]}]}]})"),
        "bad.json", engine.resources);
    // The padding is a list here instead of named sides. That must be counted as an error and
    // logged with the name of the content file, so the faulty place can be found.
    EXPECT_GT(bad.errors, 0);
    EXPECT_TRUE(log.Contains("bad.json")) << log.Text();
}

} // namespace
} // namespace kap::test
