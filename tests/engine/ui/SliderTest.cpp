/*
 * Drives a slider by pointer and by direct calls, then checks its value, its notifications and the
 * anchors of its fill and handle. The fixture builds a track with both parts and adds a listener
 * that appends what it is told to a shared list. Tests compare that list with the changes they
 * caused, clearing it first where setup calls have already notified. Expected values follow from
 * the track's geometry: 400 units wide, centred on x = 0.
 */
#include "WidgetTestUtil.h"

#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace kap::test {
namespace {

class SliderTest : public WidgetTest {
protected:
    void SetUp() override {
        // Has to run first, because the lines below already use canvas, which this class does not
        // set up.
        WidgetTest::SetUp();
        // A 400 x 40 track centred on the canvas: x runs from -200 to 200.
        track = &MakeRect(*canvas, "Slider", {400, 40});
        track->AddComponent<Image>();
        slider = &track->AddComponent<Slider>();
        Object& fillArea = track->CreateChild("Fill Area");
        // Anchors from 0 to 1 with no extra size stretch the area over the whole track, so a child
        // anchored at fraction f sits at x = -200 + 400 * f.
        fillArea.RectTransform().anchorMin = {0, 0};
        fillArea.RectTransform().anchorMax = {1, 1};
        fillArea.RectTransform().sizeDelta = {0, 0};
        fill = &fillArea.CreateChild("Fill");
        // With no size of its own, the fill is exactly as wide as the gap between its anchors.
        fill->RectTransform().sizeDelta = {0, 0};
        Object& handleArea = track->CreateChild("Handle Slide Area");
        handleArea.RectTransform().anchorMin = {0, 0};
        handleArea.RectTransform().anchorMax = {1, 1};
        handleArea.RectTransform().sizeDelta = {0, 0};
        handle = &handleArea.CreateChild("Handle");
        handle->RectTransform().sizeDelta = {40, 40};
        handle->AddComponent<Image>();
        slider->fillRect = Ref<Object>(fill);
        slider->handleRect = Ref<Object>(handle);
        // The lambda holds this, so the slider must not notify after the fixture is gone.
        slider->AddListener([this](float v) { heard.push_back(v); });
        Frame();
    }

    Object* track = nullptr;
    Object* fill = nullptr;
    Object* handle = nullptr;
    Slider* slider = nullptr;
    // Values the listener received, oldest first. Empty at the start of a test, since gtest builds
    // a new fixture for each one.
    std::vector<float> heard;
};

TEST_F(SliderTest, PressingAlongTheTrackSetsTheValue) {
    struct Case {
        const char* name;
        float minValue, maxValue;
        bool wholeNumbers;
        Slider::Direction direction;
        float pressX;
        float expected;
    };
    // The fraction is (pressX + 200) / 400, scaled to the range. At -100 it is 0.25, giving 10 +
    // 0.25 * 10 = 12.5. At 30 it is 0.575, so 5.75 rounds to 6. Right to left takes the rest: 1 -
    // 0.75 = 0.25.
    const Case cases[] = {
        {"left end", 0, 1, false, Slider::Direction::LeftToRight, -200, 0},
        {"middle", 0, 1, false, Slider::Direction::LeftToRight, 0, 0.5f},
        {"three quarters", 0, 1, false, Slider::Direction::LeftToRight, 100, 0.75f},
        {"right end", 0, 1, false, Slider::Direction::LeftToRight, 200, 1},
        {"own range", 10, 20, false, Slider::Direction::LeftToRight, -100, 12.5f},
        {"whole numbers round", 0, 10, true, Slider::Direction::LeftToRight, 30, 6},
        {"right to left", 0, 1, false, Slider::Direction::RightToLeft, 100, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one slider, so each sets all four fields anew; a skipped one would keep
        // the previous row's setting.
        slider->minValue = c.minValue;
        slider->maxValue = c.maxValue;
        slider->wholeNumbers = c.wholeNumbers;
        slider->direction = c.direction;
        // Park the value where no case lands, without notifying.
        slider->SetValueWithoutNotify(c.minValue + 0.123f * (c.maxValue - c.minValue));
        // Press away from the handle (which sits somewhere on the track) to jump there.
        handle->SetActive(false);
        Press({c.pressX, 5});
        Release({c.pressX, 5});
        handle->SetActive(true);
        EXPECT_FLOAT_EQ(slider->value, c.expected);
    }
}

TEST_F(SliderTest, DraggingMovesTheValueAndNotifiesEachChange) {
    // Past the right end the value stays at the maximum.
    Drag({-200, 0}, {300, 0}, 10);
    EXPECT_FLOAT_EQ(slider->value, 1);
    // Guards the back() below against an empty list and shows that the drag reported steps in
    // between, not just its end.
    ASSERT_GE(heard.size(), 3u);
    for (std::size_t i = 1; i < heard.size(); ++i)
        EXPECT_GT(heard[i], heard[i - 1]) << "each step notifies only a change";
    EXPECT_FLOAT_EQ(heard.back(), 1);
}

TEST_F(SliderTest, GrabbingTheHandleDoesNotJump) {
    slider->SetValue(0.5f);  // handle centred at x = 0
    heard.clear();
    Press({10, 0});  // 10 units right of the handle's centre
    // A jump to the pointer would give 210 / 400 = 0.525 here.
    EXPECT_FLOAT_EQ(slider->value, 0.5f);
    MoveTo({60, 0});
    MoveTo({110, 0});
    Release({110, 0});
    // The grip offset of 10 is kept, so the handle's centre ends at x = 100: 300 / 400 = 0.75.
    // Without the offset it would be 0.775.
    EXPECT_NEAR(slider->value, 0.75f, 1e-5f);
}

TEST_F(SliderTest, FillAndHandleFollowTheNormalisedValue) {
    slider->minValue = 0;
    slider->maxValue = 4;
    slider->SetValue(1);
    EXPECT_FLOAT_EQ(fill->RectTransform().anchorMin.x, 0);
    EXPECT_FLOAT_EQ(fill->RectTransform().anchorMax.x, 0.25f);
    EXPECT_FLOAT_EQ(handle->RectTransform().anchorMin.x, 0.25f);
    EXPECT_FLOAT_EQ(handle->RectTransform().anchorMax.x, 0.25f);
    // The rect's x is its left edge, so half the width of 40 is added to get the centre: -200 +
    // 0.25 * 400 = -100.
    EXPECT_NEAR(handle->WorldRect().x + 20, -100, 1e-3f);

    // A Filled image shows the value as its fill amount instead.
    auto& image = fill->AddComponent<Image>();
    image.type = Image::Type::Filled;
    slider->SetValue(3);
    EXPECT_FLOAT_EQ(image.fillAmount, 0.75f);

    // A value written straight into the field shows after the next frame, clamped.
    slider->value = 9;
    Frame();
    EXPECT_FLOAT_EQ(slider->value, 4);
    EXPECT_FLOAT_EQ(handle->RectTransform().anchorMin.x, 1);
}

TEST_F(SliderTest, SetValueNotifiesOnlyRealChanges) {
    slider->SetValue(0.4f);
    slider->SetValue(0.4f);
    slider->SetValueWithoutNotify(0.7f);
    slider->SetValue(5);  // clamped to 1
    slider->SetValue(7);  // still 1: no change
    // Five calls, two notifications: the repeated 0.4 is no change, 0.7 is set silently, and 5 and
    // 7 both clamp to 1.
    EXPECT_EQ(heard, (std::vector<float>{0.4f, 1}));
}

TEST_F(SliderTest, ContentCallsGetTheValueWhenTheirOperationTakesOne) {
    Object& target = engine.CreateRoot("Listener");
    target.AddComponent<CallProbe>();
    // Calls run in list order. One without an argument receives the slider's value if its
    // operation takes a float, a fixed argument such as 2 wins over the value, and a name may
    // carry its component in front.
    slider->onValueChanged = {MakeCall(target, "TakeFloat"), MakeCall(target, "Ping"),
                              MakeCall(target, "TakeFloat", Arg(2.0f)), MakeCall(target, "CallProbe.TakeFloat")};
    slider->SetValue(0.5f);
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"float 0.500000", "ping", "float 2.000000", "float 0.500000"}));
}

TEST_F(SliderTest, NotInteractableIgnoresThePointer) {
    slider->SetInteractable(false);
    // Starts on the handle, which sits at x = -200 for value 0, so neither grabbing nor pressing
    // may have an effect.
    Drag({-200, 0}, {150, 0}, 4);
    EXPECT_FLOAT_EQ(slider->value, 0);
    EXPECT_TRUE(heard.empty());
}

TEST_F(SliderTest, CopiesKeepFieldsButNotCodeListeners) {
    slider->SetValue(0.25f);
    heard.clear();
    Object* copy = engine.Instantiate(*track, canvas);
    // Asserted, as is the component below, because both pointers are dereferenced right after.
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->GetComponent<Slider>();
    ASSERT_NE(copied, nullptr);
    EXPECT_FLOAT_EQ(copied->value, 0.25f);
    EXPECT_TRUE(copied->listeners.empty());
    // The copy's fill is the copy's own child.
    EXPECT_EQ(copied->fillRect.Get(), copy->FindPath("Fill Area/Fill"));
    copied->SetValue(1);
    EXPECT_TRUE(heard.empty());
    // Checked in both directions: the copy's fill moves to 1 while the original's stays at 0.25,
    // so the two share no parts.
    EXPECT_FLOAT_EQ(copy->FindPath("Fill Area/Fill")->RectTransform().anchorMax.x, 1);
    EXPECT_FLOAT_EQ(fill->RectTransform().anchorMax.x, 0.25f);
}

} // namespace
} // namespace kap::test
