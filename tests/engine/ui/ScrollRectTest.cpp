#include "WidgetTestUtil.h"

#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace kap::test {
namespace {

class ScrollRectTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // A 400 x 600 view (y from -300 to 300) over a column of 20 rows of 100: 2000 high, so
        // the column scrolls from 0 (top rows shown) to 1400 (bottom rows shown).
        view = &MakeRect(*canvas, "Viewport", {400, 600});
        view->AddComponent<Image>();
        mask = &view->AddComponent<RectMask2D>();
        content = &view->CreateChild("Content");
        auto& r = content->RectTransform();
        r.anchorMin = {0, 1};
        r.anchorMax = {1, 1};
        r.pivot = {0.5f, 1};
        r.sizeDelta = {0, 0};
        content->AddComponent<VerticalLayoutGroup>();
        content->AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        for (int i = 0; i < 20; ++i)
            AddRow();
        scroll = &view->AddComponent<ScrollRect>();
        scroll->content = Ref<Object>(content);
        scroll->horizontal = false;
        scroll->inertia = false;
        // Row 1 (y from 100 to 200 at the start) is a button.
        Object* row1 = content->Children()[1].get();
        row1->AddComponent<Button>().AddListener([this] { ++clicks; });
        Frame();
    }

    Object& AddRow() {
        Object& row = content->CreateChild("Row" + std::to_string(content->Children().size()));
        row.AddComponent<Image>();
        row.AddComponent<LayoutElement>().preferredHeight = 100;
        return row;
    }
    float Y() const { return content->localPosition.y; }
    void Settle(int frames = 120) { Frame(frames); }

    Object* view = nullptr;
    Object* content = nullptr;
    RectMask2D* mask = nullptr;
    ScrollRect* scroll = nullptr;
    int clicks = 0;
};

TEST_F(ScrollRectTest, DraggingMovesTheContentWithinItsBounds) {
    using M = ScrollRect::MovementType;
    struct Case {
        const char* name;
        M movement;
        float startY;    // content position before the drag
        float dragBy;    // pointer movement after the drag has begun
        float held;      // content position while still held
        float settled;   // after release
    };
    // Pulled 300 past an edge of a 600 high view, elastic shows (1 - 1 / (300 * 0.55 / 600 + 1)) * 600.
    const float rubber = (1 - 1 / (300 * 0.55f / 600 + 1)) * 600;
    const Case cases[] = {
        {"inside the bounds", M::Elastic, 0, 300, 300, 300},
        {"clamped at the top", M::Clamped, 0, -300, 0, 0},
        {"clamped at the bottom", M::Clamped, 1300, 500, 1400, 1400},
        {"elastic past the top springs back", M::Elastic, 0, -300, -rubber, 0},
        {"elastic past the bottom springs back", M::Elastic, 1400, 300, 1400 + rubber, 1400},
        {"unrestricted stays where dragged", M::Unrestricted, 0, -300, -300, -300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scroll->movementType = c.movement;
        content->localPosition.y = c.startY;
        Frame();
        Press({0, 0});
        MoveTo({0, c.dragBy > 0 ? 20.0f : -20.0f});  // beyond the threshold: the drag begins here
        MoveTo({0, (c.dragBy > 0 ? 20.0f : -20.0f) + c.dragBy / 2});
        MoveTo({0, (c.dragBy > 0 ? 20.0f : -20.0f) + c.dragBy});
        EXPECT_NEAR(Y(), c.held, 0.01f);
        Release({0, 0});
        Settle();
        EXPECT_NEAR(Y(), c.settled, 0.5f);
    }
}

TEST_F(ScrollRectTest, InertiaKeepsAFlickGoingUntilItStops) {
    for (bool inertia : {false, true}) {
        SCOPED_TRACE(inertia ? "with inertia" : "without inertia");
        scroll->inertia = inertia;
        scroll->movementType = ScrollRect::MovementType::Clamped;
        content->localPosition.y = 0;
        Frame();
        Press({0, -200});
        for (int i = 1; i <= 4; ++i)
            MoveTo({0, -200.0f + 40 * i});
        Release({0, -40});
        float atRelease = Y();
        Frame(5);
        if (!inertia) {
            EXPECT_FLOAT_EQ(Y(), atRelease);
            continue;
        }
        EXPECT_GT(Y(), atRelease + 10) << "still gliding";
        Settle(600);
        float stopped = Y();
        Frame(10);
        EXPECT_FLOAT_EQ(Y(), stopped);
        EXPECT_EQ(scroll->Velocity().y, 0);
        EXPECT_LE(stopped, 1400.0f);
    }
}

TEST_F(ScrollRectTest, WheelStepsScrollAndStopAtTheEdges) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    engine.input.Wheel({0, 0}, -1);  // towards the reader: further down the column
    Frame();
    EXPECT_NEAR(Y(), ScrollRect::kWheelStep, 1e-3f);
    scroll->scrollSensitivity = 2;
    engine.input.Wheel({0, 0}, -1);
    Frame();
    EXPECT_NEAR(Y(), 3 * ScrollRect::kWheelStep, 1e-3f);
    engine.input.Wheel({0, 0}, 10);
    Frame();
    EXPECT_NEAR(Y(), 0, 1e-3f);
    engine.input.Wheel({0, 0}, -100);
    Frame();
    EXPECT_NEAR(Y(), 1400, 1e-3f);
    // Outside the view the wheel reaches nothing.
    engine.input.Wheel({0, 500}, 3);
    Frame();
    EXPECT_NEAR(Y(), 1400, 1e-3f);
}

TEST_F(ScrollRectTest, NormalisedPositionAndScrollToBottom) {
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(Y(), 700, 1e-3f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.5f, 1e-5f);
    scroll->ScrollToBottom();
    EXPECT_NEAR(Y(), 1400, 1e-3f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0, 1e-5f);

    // Rows added in this frame count at once: the newest row ends at the view's lower edge.
    for (int i = 0; i < 5; ++i)
        AddRow();
    Object& last = AddRow();
    scroll->ScrollToBottom();
    EXPECT_NEAR(Y(), 1400 + 600, 1e-3f);
    EXPECT_NEAR(last.WorldRect().y, view->WorldRect().y, 1e-3f);
    Settle(30);
    EXPECT_NEAR(Y(), 2000, 1e-3f) << "and stays there";

    // A column shorter than the view stays at the top.
    while (content->Children().size() > 2)
        engine.DestroyNow(content->Children().back().get());
    scroll->movementType = ScrollRect::MovementType::Elastic;
    Settle();
    EXPECT_NEAR(Y(), 0, 0.5f);
    scroll->ScrollToBottom();
    EXPECT_NEAR(Y(), 0, 1e-3f);
}

TEST_F(ScrollRectTest, AButtonInsideClicksOnATapButNotOnADrag) {
    struct Case {
        const char* name;
        std::vector<float> moves;  // pointer heights above the press, one frame each
        int clicks;
        bool scrolled;
    };
    const Case cases[] = {
        {"tap", {}, 1, false},
        {"a wobble within the threshold is still a tap", {8, -4, 0}, 1, false},
        {"a drag scrolls instead", {80, 160}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        content->localPosition.y = 0;
        Frame();
        Press({0, 150});
        float last = 0;
        for (float m : c.moves) {
            MoveTo({0, 150 + m});
            last = m;
        }
        Release({0, 150 + last});
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(Y() != 0, c.scrolled);
    }
}

TEST_F(ScrollRectTest, RowsOutsideTheMaskCannotBeHit) {
    // Scroll by 250: row 1 now spans y 350 to 450, above the view.
    content->localPosition.y = 250;
    Frame();
    Object* row1 = content->Children()[1].get();
    EXPECT_TRUE(row1->WorldRect().Contains({0, 400}));
    EXPECT_EQ(input.HitTest({0, 400}), nullptr);
    Tap({0, 400});
    EXPECT_EQ(clicks, 0);
    auto clip = RectMask2D::ClipRect(*row1);
    ASSERT_TRUE(clip.has_value());
    EXPECT_NEAR(clip->y + clip->h, 300, 1e-3f);

    // Inside the view it still hits; without the mask everything under the point does.
    EXPECT_EQ(input.HitTest({0, 0}), content->Children()[5].get());
    mask->SetEnabled(false);
    EXPECT_EQ(input.HitTest({0, 400}), row1);
    EXPECT_FALSE(RectMask2D::ClipRect(*row1).has_value());
}

} // namespace
} // namespace kap::test
