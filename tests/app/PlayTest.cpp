/*
 * Drives the demo app with small play scripts and with direct pointer calls, then checks the
 * labels or the error text that come back. A behaviour defined here supplies the delayed label
 * change that the timing tests watch, and it has to be registered by name before it can be used.
 * The remaining tests need no running app: they feed argument lists to the option parser and
 * compare the help text with what the parser accepts.
 */
#include "TapDemoApp.h"
#include "app/HeadlessDriver.h"
#include "engine/platform/Log.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/ui/Text.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kap {
namespace {

// Changes its label half a second after it is asked to.
class DemoGreeter : public Behaviour {
public:
    // May be unset, in which case the greeting is dropped without an error.
    Ref<Text> label;
    // The name is taken by value because a coroutine keeps its parameters in its own frame. A
    // reference could outlive the caller's string during the half-second wait.
    Sequence Greet(std::string who) {
        co_await Wait(0.5f);
        if (label)
            label->SetText("Hallo " + who + "!");
    }
    // Returns at once. The label changes later, when the started sequence resumes after its wait.
    void GreetLater(std::string who) { StartSequence(Greet(std::move(who))); }
    static void Describe(ClassInfo<DemoGreeter>& c) {
        // These strings are the names by which the field and the operation are reached, so
        // renaming one breaks whatever refers to it by text.
        c.field("label", &DemoGreeter::label).op("GreetLater", &DemoGreeter::GreetLater);
    }
};

class PlayTest : public TapDemoApp {
protected:
    // The registry is a single instance shared by the whole process, so the class is registered
    // once for the suite and not again for each test.
    static void SetUpTestSuite() { ClassRegistry::Instance().RegisterOnce<DemoGreeter>("DemoGreeter"); }
};

TEST_F(PlayTest, TapCallsAnOperationByNameAndASequenceChangesTheLabelLater) {
    std::string error;
    // The greeting comes 0.5 seconds after the tap. This script stops at 0.4 with the old text
    // still showing, and the next one waits the missing 0.1, which also shows that a running
    // sequence carries on from one script to the next.
    auto result = driver->Play(R"(# the reader taps and waits
expect Greeting Hallo
tap GoButton
wait 0.4
expect Greeting Hallo
)",
                               "tap.play", error);
    ASSERT_EQ(result, HeadlessDriver::PlayResult::Done) << error;
    EXPECT_EQ(driver->TextOf("Greeting"), "Hallo");
    result = driver->Play("wait 0.1\nexpect Greeting Hallo Welt!\n", "tap.play", error);
    EXPECT_EQ(result, HeadlessDriver::PlayResult::Done) << error;
    EXPECT_TRUE(std::filesystem::exists(dataDir / "settings.sqlite3"));
}

TEST_F(PlayTest, PressAndReleaseOnTheButtonClickIt) {
    // The canvas centre lies on the button. Press and release go in without a frame between them
    // and must still count as one click.
    driver->Press({0, 0});
    driver->Release();
    driver->Wait(0.5);
    EXPECT_EQ(driver->TextOf("Greeting"), "Hallo Welt!");
}

TEST_F(PlayTest, FailedActionsSayWhich) {
    struct Case {
        const char* script;
        HeadlessDriver::PlayResult result;
        // Looked up anywhere in the error, so a case may give the full text with file name and
        // line or just the part that matters.
        const char* message;
    };
    const Case cases[] = {
        {"tap Nobody\n", HeadlessDriver::PlayResult::Failed, "t.play:1: tap Nobody: no active object named \"Nobody\""},
        {"tap? Nobody\nexpect Greeting Tschüss\n", HeadlessDriver::PlayResult::Failed, "t.play:2: expect Greeting Tschüss: the label shows \"Hallo\""},
        {"until Ghost 0.5\n", HeadlessDriver::PlayResult::TimedOut, "t.play:1: until Ghost 0.5: timed out"},
        {"\n# nothing\nfly away\n", HeadlessDriver::PlayResult::Failed, "t.play:3: fly away: unknown action"},
        {"wait soon\n", HeadlessDriver::PlayResult::Failed, "expected a number of seconds"},
        {"press 1\n", HeadlessDriver::PlayResult::Failed, "expected canvas coordinates"},
        // Numbers that once returned at once, or stepped frames for days.
        {"wait 1e9\n", HeadlessDriver::PlayResult::Failed, "t.play:1: wait 1e9: a number of seconds may be at most 86400"},
        {"wait inf\n", HeadlessDriver::PlayResult::Failed, "t.play:1: wait inf: expected a number of seconds"},
        {"wait nan\n", HeadlessDriver::PlayResult::Failed, "t.play:1: wait nan: expected a number of seconds"},
        {"wait -1\n", HeadlessDriver::PlayResult::Failed, "may not be negative"},
        {"until GoButton 1e12\n", HeadlessDriver::PlayResult::Failed, "t.play:1: until GoButton 1e12: a timeout"},
        {"until GoButton -5\n", HeadlessDriver::PlayResult::Failed, "t.play:1: until GoButton -5: a timeout in seconds after the name may not be negative"},
        {"key Nope\n", HeadlessDriver::PlayResult::Failed, "t.play:1: key Nope: no key \"Nope\" (the keys are Return"},
        {"type Hallo\n", HeadlessDriver::PlayResult::Failed, "t.play:1: type Hallo: no field has the focus"},
        {"press 1e308 0\n", HeadlessDriver::PlayResult::Failed, "t.play:1: press 1e308 0: expected canvas coordinates"},
        {"move nan 1\n", HeadlessDriver::PlayResult::Failed, "t.play:1: move nan 1: expected canvas coordinates"},
        {"press 1 2 3\n", HeadlessDriver::PlayResult::Failed, "expected canvas coordinates"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_EQ(driver->Play(c.script, "t.play", error), c.result) << c.script;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(PlayTest, AFolderIsNoPlayFile) {
    std::string error;
    // The path exists, so what is tested is the refusal of a directory and not that of a missing
    // file.
    EXPECT_EQ(driver->PlayFile(dataDir.string(), error), HeadlessDriver::PlayResult::Failed);
    EXPECT_NE(error.find(dataDir.string() + ": --play: a folder, not a play file"), std::string::npos) << error;
}

TEST(AppOptionsTest, CommandLine) {
    std::string error;
    test::TempFolder folder;
    const std::string a = (folder / "a").string(), b = (folder / "b").string();
    // Content folders have to exist when the options are parsed: a missing one is among the
    // refused cases below. The data folder "/d" is accepted without being created here.
    std::filesystem::create_directories(a);
    std::filesystem::create_directories(b);
    auto o = ParseAppOptions({"--data-dir", "/d", "--content", a, "--content", b, "--lang", "en", "--screen",
                              "Gallery", "--seed", "7", "--no-ads", "--no-microphone", "--verbose", "--headless",
                              "--play", "p.play", "--seconds", "2.5"},
                             error);
    ASSERT_TRUE(o) << error;
    // A repeated --content adds to the list and keeps the order given, it does not replace the
    // earlier folder.
    EXPECT_EQ(o->contentDirs, (std::vector<std::string>{a, b}));
    EXPECT_EQ(o->lang, "en");
    EXPECT_EQ(o->seed, 7u);
    EXPECT_TRUE(o->noAds && o->noMicrophone && o->verbose && o->headless);
    EXPECT_DOUBLE_EQ(*o->seconds, 2.5);
    // Covers values outside the accepted set, a value left out, an unknown option, numbers that
    // are negative, not finite or too large, an empty path, a missing folder, and --play without
    // --headless.
    const std::vector<std::vector<std::string>> bad = {
        {"--lang", "fr"}, {"--seed", "x"}, {"--data-dir"}, {"--bogus"}, {"--play", "p"}, {"--seconds", "-1"},
        {"--seconds", "inf"}, {"--seconds", "nan"}, {"--seconds", "1e9"}, {"--data-dir", ""},
        {"--content", (folder / "missing").string()}};
    for (auto& args : bad) {
        // Emptied before each parse, so a message left by the previous case cannot satisfy the
        // check for a message.
        error.clear();
        EXPECT_FALSE(ParseAppOptions(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

// Each form of the command has its own usage line, and every option its own line of help.
TEST(AppOptionsTest, TheHelpExplainsEveryOptionOnItsOwnLine) {
    const std::string help = AppUsage();
    for (const char* option : {"--data-dir", "--content", "--lang", "--screen", "--script", "--line", "--transcript",
                               "--seed", "--no-ads", "--no-microphone", "--verbose", "--seconds", "--screenshot",
                               "--headless", "--play"}) {
        // The line break and two spaces tie the match to the start of a help line, and the space
        // after the name keeps "--screen" from being satisfied by "--screenshot".
        EXPECT_NE(help.find(std::string("\n  ") + option + " "), std::string::npos) << option << " has no line of help";
        std::string error;
        // Each option is given alone. It may parse, or be refused for lacking a value or
        // --headless, but any other error, such as an unknown option, means that the help and the
        // parser disagree.
        EXPECT_TRUE(ParseAppOptions({option}, error) || error.find("needs a value") != std::string::npos ||
                    error.find("needs --headless") != std::string::npos)
            << option << ": " << error;
    }
    for (const char* form : {"\n       kapitel --components ", "\n       kapitel --help ", "usage: kapitel [OPTION]..."})
        EXPECT_NE(help.find(form), std::string::npos) << form;
    // The line of a form names only that form's own options.
    const std::size_t components = help.find("kapitel --components");
    // Cuts the text from the form's name up to the next line break, so that options on other usage
    // lines are not searched.
    const std::string componentsLine = help.substr(components, help.find('\n', components) - components);
    EXPECT_EQ(componentsLine.find("--script"), std::string::npos) << componentsLine;
}

} // namespace
} // namespace kap
