/*
 * Tests the registry that maps names to behaviour classes and calls their operations by name, as
 * scene data does. Classes list their operations in Describe; Call looks the name up on an
 * object's components, fits the argument to the parameter type, and logs a refusal together with
 * the place in the data that asked. Registration is strict: clashes throw std::logic_error, while
 * repeating a library or a test double is harmless. The registry is shared by the whole process,
 * so a name taken in one test stays taken in the others.
 */
#include "engine/platform/Log.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Engine.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kap {
namespace {

class Caller : public Behaviour {
public:
    // Each operation adds one entry with its argument as received, so a test sees both which
    // operation ran and how the value was converted.
    std::vector<std::string> got;
    void Plain() { got.push_back("Plain"); }
    void TakeInt(int v) { got.push_back("int " + std::to_string(v)); }
    void TakeFloat(float v) { got.push_back("float " + std::to_string(v)); }
    void TakeText(std::string v) { got.push_back("text " + v); }
    // Null is a valid argument here and is recorded as "none".
    void TakeObject(Object* o) { got.push_back("object " + (o ? o->name : std::string("none"))); }
    void Shared() { got.push_back("Caller.Shared"); }
    static void Describe(ClassInfo<Caller>& c) {
        c.op("Plain", &Caller::Plain)
            .op("TakeInt", &Caller::TakeInt)
            .op("TakeFloat", &Caller::TakeFloat)
            .op("TakeText", &Caller::TakeText)
            .op("TakeObject", &Caller::TakeObject)
            .op("Shared", &Caller::Shared);
    }
};

// A second class with an operation of the same name.
class Neighbour : public Behaviour {
public:
    int shared = 0;
    void Shared() { ++shared; }
    static void Describe(ClassInfo<Neighbour>& c) { c.op("Shared", &Neighbour::Shared); }
};

// Classes only the registration cases use, each under names no other test takes.
template <int N> class Probe : public Behaviour {
public:
    // Nothing to describe: each N makes a separate class with its own type identity, which is all
    // the registration tests need.
    static void Describe(ClassInfo<Probe>&) {}
};

TEST(ClassRegistryTest, CallsByNameCoerceOrRefuseArguments) {
    auto& registry = ClassRegistry::Instance();
    registry.RegisterOnce<Caller>("Caller");
    registry.RegisterOnce<Neighbour>("Neighbour");
    Engine engine;
    Object& o = engine.CreateRoot("Target");
    auto& caller = o.AddComponent<Caller>();
    auto& neighbour = o.AddComponent<Neighbour>();
    // Names the file and the position inside it; refusals quote both as "scenes/Test.json at
    // $.objects[0]".
    CallOrigin origin{"scenes/Test.json", "$.objects[0]"};
    LogCapture log;

    EXPECT_TRUE(registry.Call(o, "TakeFloat", 3, origin));  // an integer is accepted as a float
    EXPECT_TRUE(registry.Call(o, "TakeObject", {}, origin));
    EXPECT_TRUE(registry.Call(o, "Shared", {}, origin));  // every behaviour that has it
    EXPECT_TRUE(registry.Call(o, "Neighbour.Shared", {}, origin));
    // One call came from the bare name, which reaches both classes, and one from
    // "Neighbour.Shared". The caller recorded just one, so the qualified name stayed with its
    // class.
    EXPECT_EQ(neighbour.shared, 2);
    EXPECT_EQ(caller.got, (std::vector<std::string>{"float 3.000000", "object none", "Caller.Shared"}));
    EXPECT_TRUE(log.Text().empty());

    struct Case {
        const char* op;
        Arg arg;
        const char* message;
    };
    // The first three rows have a matching operation but an unfit argument; the others fail in the
    // lookup, by operation, by qualified operation and by class. Conversion is narrow: an integer
    // passes as a float, but 1.5 does not become text.
    const Case misfits[] = {
        {"TakeInt", std::string("seven"), "takes an integer, not text \"seven\""},
        {"TakeText", 1.5f, "takes a text, not 1.5"},
        {"Plain", true, "takes no argument, not true"},
        {"Nope", {}, "no operation \"Nope\" on \"Target\""},
        {"Caller.Nope", {}, "no operation \"Caller.Nope\""},
        {"Missing.Plain", {}, "no operation \"Missing.Plain\""},
    };
    for (auto& c : misfits) {
        // Log and record are cleared per case, so that a message from an earlier row cannot
        // satisfy this one.
        log.Clear();
        caller.got.clear();
        EXPECT_FALSE(registry.Call(o, c.op, c.arg, origin)) << c.op;
        EXPECT_TRUE(log.Contains(c.message)) << c.op << ": " << log.Text();
        EXPECT_TRUE(log.Contains("scenes/Test.json at $.objects[0]")) << log.Text();
        // A refused argument must stop the call before the operation runs, not replace the value
        // with a default.
        EXPECT_TRUE(caller.got.empty());
    }
}

// What a clash says: both classes and the libraries that registered them.
std::string ClashMessage(const std::function<void()>& registerAgain) {
    try {
        registerAgain();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    // Returned when nothing was thrown. It contains none of the expected parts, so the case fails
    // and prints this text.
    return "no error";
}

TEST(ClassRegistryTest, ASecondRegistrationOfANameOrAClassIsAStartupError) {
    auto& registry = ClassRegistry::Instance();
    // Sets up the two names that the cases collide with. The library name "first" matters, because
    // the messages have to say who registered the earlier class.
    registry.RegisterLibrary("first", [](ClassRegistry& r) {
        r.Register<Probe<1>>("ProbeName");
        r.Register<Probe<2>>("ProbeOther");
    });

    struct Case {
        const char* name;
        std::function<void()> again;
        std::vector<std::string> said;
    };
    // The cases run in order on the same registry, so a refused registration must leave the
    // earlier entries as they were. RegisterOnce forgives a repeat of the same class but not a
    // different class under a taken name, as the last case shows.
    const Case cases[] = {
        {"another class under the name",
         [&] { registry.RegisterLibrary("second", [](ClassRegistry& r) { r.Register<Probe<3>>("ProbeName"); }); },
         {"two classes are registered as \"ProbeName\"", "Probe<1>", "by first", "Probe<3>", "by second"}},
        {"the same class under the name again",
         [&] { registry.Register<Probe<1>>("ProbeName"); },
         {"\"ProbeName\" is registered twice", "Probe<1>"}},
        {"the class under a second name",
         [&] { registry.Register<Probe<2>>("ProbeAlias"); },
         {"Probe<2>", "registered under two names", "\"ProbeOther\" by first", "\"ProbeAlias\""}},
        {"a double under a name a library holds",
         [&] { registry.RegisterOnce<Probe<4>>("ProbeName"); },
         {"two classes are registered as \"ProbeName\""}},
    };
    for (const Case& c : cases) {
        std::string message = ClashMessage(c.again);
        for (const std::string& part : c.said)
            EXPECT_NE(message.find(part), std::string::npos) << c.name << ": " << message;
    }
    // The refused second name must not remain as a half-finished entry, and the first class must
    // still own its name.
    EXPECT_EQ(registry.FindClass("ProbeAlias"), nullptr);
    EXPECT_EQ(registry.FindClass("ProbeName")->type, std::type_index(typeid(Probe<1>)));
}

TEST(ClassRegistryTest, ALibraryRegistersOncePerProcessAndADoubleMayRepeat) {
    auto& registry = ClassRegistry::Instance();
    int runs = 0;
    // Each pass hands over a new function under the same library name. Only the first one runs; a
    // second run would register ProbeOnce again, which is an error with Register.
    for (int k = 0; k < 3; ++k)
        registry.RegisterLibrary("once", [&](ClassRegistry& r) {
            ++runs;
            r.Register<Probe<5>>("ProbeOnce");
        });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(registry.FindClass("ProbeOnce")->library, "once");

    registry.RegisterOnce<Probe<6>>("ProbeDouble");
    // The same class under the same name may be repeated, which lets several tests register their
    // doubles without agreeing on who goes first.
    EXPECT_NO_THROW(registry.RegisterOnce<Probe<6>>("ProbeDouble"));
}

} // namespace
} // namespace kap
