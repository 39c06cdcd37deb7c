#pragma once
// The scheduler of timed sequences and of delayed and repeating calls by name. It is stepped
// once a frame, after the behaviours' Update.

#include "engine/scene/Ref.h"
#include "engine/scene/fwd.h"
#include "engine/tasks/Sequence.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace kap {

struct FrameClock {
    double time = 0;      // seconds since start, at the current frame
    float deltaTime = 0;  // seconds since the previous frame
    std::int64_t frameCount = 0;
};

struct Task {
    Ref<Behaviour> owner;
    const Behaviour* ownerKey = nullptr;
    Sequence::Handle root;
    std::coroutine_handle<> current;  // innermost frame waiting to be resumed
    double wakeTime = 0;
    std::int64_t wakeFrame = 0;
    bool running = false;
    bool cancelled = false;
    bool finished = false;
    class Scheduler* scheduler = nullptr;
};

class Scheduler {
public:
    explicit Scheduler(const FrameClock& clock) : clock_(clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void Start(Behaviour& owner, Sequence sequence);
    void CancelAll(const Behaviour& owner);
    void CancelEverything();
    std::size_t LiveSequences() const;

    void AddInvoke(Behaviour& owner, const std::string& op, float delay, float rate);
    void CancelInvokes(const Behaviour& owner, const std::string* op);
    bool IsInvoking(const Behaviour& owner, const std::string& op) const;

    // Resumes due sequences and runs due calls.
    void Step();

    const FrameClock& Clock() const { return clock_; }

private:
    friend struct WaitAwaiter;
    friend struct NextFrameAwaiter;
    friend class Sequence;

    void Resume(Task& task);
    void Reap();

    struct InvokeEntry {
        Ref<Behaviour> owner;
        const Behaviour* ownerKey;
        std::string op;
        double due;
        float rate;  // < 0: once
        bool cancelled = false;
    };

    const FrameClock& clock_;
    std::list<Task> tasks_;
    std::vector<InvokeEntry> invokes_;
    int depth_ = 0;
};

} // namespace kap
