/*
 * Checks timed sequences, invokes by name, the seeded random generator and the wall clock by exact
 * results. The sequence tests share one engine, one object and one Counter, whose coroutines and
 * Hit method leave their traces in plain counters. Engine time moves on only when Frames is
 * called, a sixtieth of a second a step, so each wait becomes a number of frames the test can
 * state. The random and clock tests need no engine.
 */
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Engine.h"

#include <gtest/gtest.h>

namespace kap {
namespace {

class Counter : public Behaviour {
public:
    int steps = 0;
    int calls = 0;
    int innerDone = 0;
    std::vector<std::int64_t> frames;

    Sequence Count(float wait, int times) {
        for (int i = 0; i < times; ++i) {
            co_await Wait(wait);
            ++steps;
            frames.push_back(GetEngine().Frame().frameCount);
        }
    }
    Sequence Inner() {
        co_await Wait(0.1f);
        ++innerDone;
    }
    Sequence Outer() {
        ++steps;
        // Outer stays suspended until Inner has finished, then goes on in that same frame.
        co_await Inner();
        ++steps;
        co_await NextFrame();
        ++steps;
    }
    Sequence DeactivateSelf() {
        co_await NextFrame();
        GetObject().SetActive(false);
        ++steps;  // still runs to the next suspension point
        co_await NextFrame();
        ++steps;
    }
    Sequence Ticker() {
        for (;;) {
            co_await Wait(1.0f);
            ++steps;
        }
    }
    void Hit() { ++calls; }
    // Only the operations listed here can be reached by name; the other coroutines are started by
    // calling them directly.
    static void Describe(ClassInfo<Counter>& c) {
        c.op("Hit", &Counter::Hit).op("Ticker", &Counter::Ticker).op("Outer", &Counter::Outer);
    }
};

class SequenceTest : public ::testing::Test {
protected:
    // The registry is a single shared instance, so the class is entered once for the suite and not
    // once per test.
    static void SetUpTestSuite() { ClassRegistry::Instance().RegisterOnce<Counter>("SequenceCounter"); }
    void SetUp() override {
        object = &engine.CreateRoot("Timer");
        counter = &object->AddComponent<Counter>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Step(1.0f / 60);
    }
    Engine engine;
    Object* object = nullptr;
    Counter* counter = nullptr;
};

TEST_F(SequenceTest, WaitResumesInTheFrameWhenTheTimeHasPassed) {
    counter->StartSequence(counter->Count(0.5f, 2));
    // 0.5 s is 30 steps of 1/60 s, so after 29 frames the first wait must still be pending.
    Frames(29);
    EXPECT_EQ(counter->steps, 0);
    Frames(1);
    EXPECT_EQ(counter->steps, 1);
    EXPECT_EQ(counter->frames[0], 30);
    Frames(30);
    EXPECT_EQ(counter->steps, 2);
    EXPECT_EQ(engine.Tasks().LiveSequences(), 0u);
}

TEST_F(SequenceTest, ZeroWaitAndNextFrameNeverResumeInTheSameFrame) {
    counter->StartSequence(counter->Count(0.0f, 3));
    // The body has already run up to its first wait, and a wait of zero suspends there like any
    // other.
    EXPECT_EQ(counter->steps, 0);
    Frames(1);
    EXPECT_EQ(counter->steps, 1);
    Frames(2);
    EXPECT_EQ(counter->steps, 3);
}

TEST_F(SequenceTest, NestedSequenceRunsInsideItsParent) {
    counter->StartSequence(counter->Outer());
    EXPECT_EQ(counter->steps, 1);  // ran at once up to the inner wait
    // The inner wait of 0.1 s ends in the sixth frame; the NextFrame after it holds the third step
    // back to the seventh.
    Frames(6);
    EXPECT_EQ(counter->innerDone, 1);
    EXPECT_EQ(counter->steps, 2);
    Frames(1);
    EXPECT_EQ(counter->steps, 3);
}

TEST_F(SequenceTest, DeactivationCancelsAndReactivationDoesNotResume) {
    counter->StartSequence(counter->Count(0.1f, 100));
    Frames(7);
    EXPECT_EQ(counter->steps, 1);
    object->SetActive(false);
    EXPECT_EQ(engine.Tasks().LiveSequences(), 0u);
    object->SetActive(true);
    // An uncancelled sequence would step about ten more times in these 60 frames.
    Frames(60);
    EXPECT_EQ(counter->steps, 1);
}

TEST_F(SequenceTest, SequenceThatDeactivatesItsOwnObjectEndsSafely) {
    counter->StartSequence(counter->DeactivateSelf());
    Frames(3);
    // The step after SetActive(false) counts; the one behind the following NextFrame is never
    // reached.
    EXPECT_EQ(counter->steps, 1);
    EXPECT_EQ(engine.Tasks().LiveSequences(), 0u);
}

TEST_F(SequenceTest, DestructionCancelsSequencesAndInvokes) {
    counter->StartSequence(counter->Ticker());
    counter->InvokeRepeating("Hit", 0.5f, 0.5f);
    // Frame 60 completes the one-second tick, and the invoke fires at 0.5 s and 1.0 s; the extra
    // frame brings nothing more.
    Frames(61);
    EXPECT_EQ(counter->steps, 1);
    EXPECT_EQ(counter->calls, 2);
    engine.Destroy(object);
    Frames(120);
    EXPECT_EQ(engine.Tasks().LiveSequences(), 0u);
}

TEST_F(SequenceTest, InvokeByNameAndCancel) {
    counter->Invoke("Hit", 0.25f);
    counter->InvokeRepeating("Hit", 1.0f, 1.0f);
    EXPECT_TRUE(counter->IsInvoking("Hit"));
    // 0.25 s is 15 frames, which fires the single invoke; the repeating one follows at frames 60
    // and 120.
    Frames(15);
    EXPECT_EQ(counter->calls, 1);
    Frames(45);
    EXPECT_EQ(counter->calls, 2);
    Frames(60);
    EXPECT_EQ(counter->calls, 3);
    counter->CancelInvoke("Hit");
    EXPECT_FALSE(counter->IsInvoking("Hit"));
    Frames(120);
    EXPECT_EQ(counter->calls, 3);
}

TEST_F(SequenceTest, SequenceStartedByOperationName) {
    EXPECT_TRUE(ClassRegistry::Instance().Call(*object, "Ticker", {}, {"test", "$"}));
    EXPECT_TRUE(counter->StartSequence(std::string("Ticker")));
    // Two tickers are now running, one from each way of starting, and each steps once in this
    // second.
    Frames(60);
    EXPECT_EQ(counter->steps, 2);
}

TEST(RandomTest, RangesAndSeeds) {
    Random a(42), b(42);
    bool sawUpperFloat = false;
    for (int i = 0; i < 20000; ++i) {
        int v = a.Range(0, 3);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 3);
        EXPECT_EQ(v, b.Range(0, 3));
        float f = a.Range(0.0f, 1.0f);
        // The result is not needed, but b must make the same draws in the same order as a to stay
        // in step with it.
        b.Range(0.0f, 1.0f);
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
        sawUpperFloat = sawUpperFloat || f == 1.0f;
    }
    // The upper bound of an integer range is exclusive, yet an empty range gives its lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
    Random c(7);
    bool allSame = true;
    int first = c.Range(0, 1000000);
    for (int i = 0; i < 10; ++i)
        allSame = allSame && c.Range(0, 1000000) == first;
    EXPECT_FALSE(allSame);
}

TEST(WallClockTest, FixedClockFormatsLocalTime) {
    using namespace std::chrono;
    // 2026-12-22 19:05:00 UTC
    FixedWallClock clock(sys_days{year{2026} / 12 / 22} + hours{19} + minutes{5}, minutes{60});
    // The clock is set in UTC with an offset of 60 minutes, so 19:05 reads as 20:05 local time.
    EXPECT_EQ(FormatDayMonthYearTime(clock.Local()), "22.12.2026 20:05");
    EXPECT_EQ(FormatDayMonthYearTime(clock.Universal()), "22.12.2026 19:05");
}

} // namespace
} // namespace kap
