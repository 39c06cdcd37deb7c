/*
 * Lets a physics test check which contacts happened and in what order, by collecting them as text
 * in one shared list.
 */
#pragma once
// Records every contact hook as "label Hook other" and can act in a handler.

#include "engine/reflect/ClassInfo.h"
#include "engine/scene/Object.h"

#include <functional>
#include <string>
#include <vector>

namespace kap::test {

// All recorders share this list and nothing here empties it, so a test that expects exact contents
// has to clear it first.
inline std::vector<std::string>& ContactEvents() {
    static std::vector<std::string> events;
    return events;
}

class ContactRecorder : public Behaviour {
public:
    std::string label;
    // Runs after an enter hook was recorded.
    std::function<void(ContactRecorder& self, Object& other)> onEnter;

    void OnTriggerEnter2D(Object& other) override { Enter("TriggerEnter", other); }
    void OnTriggerExit2D(Object& other) override { Record("TriggerExit", other); }
    void OnCollisionEnter2D(Object& other) override { Enter("CollisionEnter", other); }
    void OnCollisionExit2D(Object& other) override { Record("CollisionExit", other); }

    static void Describe(ClassInfo<ContactRecorder>& c) { c.field("label", &ContactRecorder::label); }

private:
    void Record(const char* hook, Object& other) {
        // Without a label the object's own name is used, as in "Ball TriggerEnter Wall".
        ContactEvents().push_back((label.empty() ? GetObject().name : label) + " " + hook + " " + other.name);
    }
    void Enter(const char* hook, Object& other) {
        // Recorded before the handler runs, so events that the handler sets off come later in the
        // list.
        Record(hook, other);
        if (onEnter)
            onEnter(*this, other);
    }
};

} // namespace kap::test
