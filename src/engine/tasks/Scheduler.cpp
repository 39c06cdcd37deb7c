/*
 * Runs coroutine sequences and delayed calls by name against a frame clock that it only reads.
 * Start runs a sequence up to its first wait; the wait awaiters then note in the Task which frame
 * handle to resume and when, and Step resumes the tasks that have come due before it makes the due
 * calls. When one sequence awaits another, control passes directly between their frames, and
 * task->current follows the innermost one. Code run from here may start or cancel more work, so
 * entries are flagged first and erased later, at points where no loop or call still uses them.
 */
#include "engine/tasks/Scheduler.h"

#include "engine/platform/Log.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

#include <algorithm>

namespace kap {
namespace {
// Frame times add up in floating point; a wait of 0.5 s at 60 frames per second must resume
// in frame 30, not 31.
constexpr double kTimeSlack = 1e-6;
} // namespace

// Returning a handle passes control straight on: an inner sequence hands over to the one awaiting
// it, while a root marks its task finished and returns to Resume, which destroys the frame.
std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& promise = h.promise();
    if (promise.continuation) {
        if (promise.task)
            promise.task->current = promise.continuation;
        return promise.continuation;
    }
    if (promise.task)
        promise.task->finished = true;
    return std::noop_coroutine();
}

// The exception is logged and goes no further. The coroutine then reaches its final suspend, so an
// outer sequence goes on as if the inner one had ended normally.
void Sequence::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        LogError(std::string("timed sequence failed: ") + e.what());
    } catch (...) {
        LogError("timed sequence failed with an unknown exception");
    }
}

std::coroutine_handle<> Sequence::await_suspend(std::coroutine_handle<promise_type> awaiting) {
    auto& child = handle_.promise();
    // The child shares the parent's task, so a wait at any depth updates that one task. Its frame
    // still belongs to the awaited Sequence object, which is how destroying the root frees the
    // chain.
    child.task = awaiting.promise().task;
    child.continuation = awaiting;
    if (child.task)
        child.task->current = handle_;
    return handle_;
}

void WaitAwaiter::await_suspend(std::coroutine_handle<Sequence::promise_type> h) {
    Task* task = h.promise().task;
    if (!task)
        return;
    task->current = h;
    task->wakeTime = task->scheduler->Clock().time + seconds;
    // A Wait(0.5f) in frame 120 at time 2.0 sets 2.5 and frame 121. The frame condition makes even
    // a zero wait last until the next frame.
    task->wakeFrame = task->scheduler->Clock().frameCount + 1;
}

void NextFrameAwaiter::await_suspend(std::coroutine_handle<Sequence::promise_type> h) {
    Task* task = h.promise().task;
    if (!task)
        return;
    task->current = h;
    // Zero leaves the frame number as the only condition that counts.
    task->wakeTime = 0;
    task->wakeFrame = task->scheduler->Clock().frameCount + 1;
}

Scheduler::~Scheduler() { CancelEverything(); }

void Scheduler::Start(Behaviour& owner, Sequence sequence) {
    if (!sequence.Valid())
        return;
    // The promise keeps a pointer to this element, which a std::list leaves in place as tasks are
    // added.
    Task& task = tasks_.emplace_back();
    task.owner = Ref<Behaviour>(&owner);
    task.ownerKey = &owner;
    task.root = sequence.Release();
    // Must be set before the first resume, since the awaiters find their task through the promise.
    task.root.promise().task = &task;
    task.current = task.root;
    task.scheduler = this;
    Resume(task);
    if (depth_ == 0)
        Reap();
}

// While running is set, a cancel from inside the sequence only flags the task, because destroying
// an executing frame is undefined; the frame is destroyed here once resume returns. depth_ counts
// nested resumes, as when a sequence starts another.
void Scheduler::Resume(Task& task) {
    task.running = true;
    ++depth_;
    task.current.resume();
    --depth_;
    task.running = false;
    if ((task.finished || task.cancelled) && task.root) {
        task.root.destroy();
        task.root = {};
        task.finished = true;
    }
}

// Owners are matched by address alone, without reading through the pointer. Delayed calls are left
// as they are; CancelInvokes handles those.
void Scheduler::CancelAll(const Behaviour& owner) {
    for (auto& task : tasks_) {
        if (task.ownerKey != &owner || task.finished)
            continue;
        task.cancelled = true;
        if (!task.running && task.root) {
            task.root.destroy();
            task.root = {};
            task.finished = true;
        }
    }
}

void Scheduler::CancelEverything() {
    for (auto& task : tasks_) {
        task.cancelled = true;
        if (!task.running && task.root) {
            task.root.destroy();
            task.root = {};
            task.finished = true;
        }
    }
    invokes_.clear();
}

std::size_t Scheduler::LiveSequences() const {
    return std::count_if(tasks_.begin(), tasks_.end(), [](const Task& t) { return !t.finished; });
}

void Scheduler::AddInvoke(Behaviour& owner, const std::string& op, float delay, float rate) {
    // A negative delay counts as zero. Repeated requests for the same op are kept as separate
    // entries.
    invokes_.push_back({Ref<Behaviour>(&owner), &owner, op, clock_.time + std::max(0.0f, delay), rate});
}

void Scheduler::CancelInvokes(const Behaviour& owner, const std::string* op) {
    // A null op matches all the owner's entries. They are only flagged, as Step may be walking the
    // vector by index.
    for (auto& e : invokes_)
        if (e.ownerKey == &owner && (!op || e.op == *op))
            e.cancelled = true;
}

bool Scheduler::IsInvoking(const Behaviour& owner, const std::string& op) const {
    // A one-shot entry is flagged before its call runs, so it no longer counts inside that call; a
    // repeating one still does.
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const InvokeEntry& e) { return !e.cancelled && e.ownerKey == &owner && e.op == op; });
}

void Scheduler::Step() {
    Reap();
    if (!tasks_.empty()) {
        // Sequences started during this step already ran to their first wait.
        auto end = std::prev(tasks_.end());
        for (auto it = tasks_.begin();; ++it) {
            Task& task = *it;
            if (!task.finished && !task.cancelled && clock_.frameCount >= task.wakeFrame &&
                clock_.time + kTimeSlack >= task.wakeTime) {
                if (!task.owner) {
                    task.cancelled = true;
                } else {
                    Resume(task);
                }
            }
            if (it == end)
                break;
        }
    }

    // Fixed before the loop, so calls added by a call wait for a later step.
    const std::size_t count = invokes_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Index access: a call may add invokes and reallocate the vector.
        if (invokes_[i].cancelled || clock_.time + kTimeSlack < invokes_[i].due)
            continue;
        Behaviour* owner = invokes_[i].owner.Get();
        // Copied because the call below may reallocate the vector that holds the string.
        std::string op = invokes_[i].op;
        if (invokes_[i].rate >= 0) {
            // Counted from the old due time, so lateness does not add up: rate 0.5, due at 2.0 and
            // run at 2.01, is next due at 2.5. An entry runs at most once a step, even when it is
            // behind.
            invokes_[i].due += std::max(invokes_[i].rate, 1e-4f);
        } else {
            invokes_[i].cancelled = true;
        }
        if (!owner) {
            invokes_[i].cancelled = true;
            continue;
        }
        ClassRegistry::Instance().CallOwn(*owner, op, CallOrigin{"Invoke", op});
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
    Reap();
}

void Scheduler::Reap() {
    // A resume in progress still holds a reference to its task, and Step an iterator, so nothing
    // is erased until the outermost one returns.
    if (depth_ > 0)
        return;
    for (auto it = tasks_.begin(); it != tasks_.end();) {
        if (it->finished && !it->running)
            it = tasks_.erase(it);
        else
            ++it;
    }
}

} // namespace kap
