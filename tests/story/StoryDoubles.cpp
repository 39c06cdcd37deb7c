#include "story/StoryDoubles.h"

namespace kap {

void RegisterStoryDoubles() {
    auto& r = ClassRegistry::Instance();
    r.RegisterOnce<FakeTypingField>("FakeTypingField");
    r.RegisterOnce<FakeGameSaving>("FakeGameSaving");
    r.RegisterOnce<FakeInsertText>("FakeInsertText");
    r.RegisterOnce<FakeContinueText>("FakeContinueText");
    r.RegisterOnce<FakeDecision>("FakeDecision");
    r.RegisterOnce<FakeDrawingBoard>("FakeDrawingBoard");
    r.RegisterOnce<FakeRecorder>("FakeRecorder");
    r.RegisterOnce<FakeRandomWords>("FakeRandomWords");
    r.RegisterOnce<FakeWaitArrow>("FakeWaitArrow");
    r.RegisterOnce<FakeBackdrop>("FakeBackdrop");
    r.RegisterOnce<FakeChapterEnd>("FakeChapterEnd");
    r.RegisterOnce<FakeFader>("FakeFader");
}

} // namespace kap
