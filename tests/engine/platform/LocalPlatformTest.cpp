/*
 * Tests the desktop platform layer: opening addresses, finding the device language and model, and
 * the screen and quit flags. Addresses pass a strict check and then go to a spawn function as an
 * argument list; most tests replace that function with one that records the list, so no browser
 * starts. Language cases set the environment variables and compare the result with a table. The
 * last test covers the recording double that other tests can use in place of a real platform.
 */
#include "engine/platform/LocalPlatform.h"

#include "engine/platform/Log.h"
#include "engine/platform/RecordingPlatform.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kap {
namespace {

using test::ScopedEnv;

struct SpawnRecord {
    std::vector<std::vector<std::string>> calls;
    // What the fake spawn returns; false plays an opener that cannot be started.
    bool result = true;
};

LocalPlatformOptions Recording(SpawnRecord& record) {
    LocalPlatformOptions options;
    // The lambda holds a reference, so the record has to outlive the platform made from these
    // options.
    options.spawn = [&record](const std::vector<std::string>& argv) {
        record.calls.push_back(argv);
        return record.result;
    };
    return options;
}

TEST(LocalPlatform, OpenUrlAcceptsOnlyWebAndMailAddresses) {
    const char* accepted[] = {
        "https://example.org",
        "http://example.org:8080/path/to?q=1&r=2#frag",
        "HTTPS://Example.org/Wiki_(Begriff)",
        "https://user@example.org/%C3%BC",
        "https://[::1]/",
        "mailto:hallo@example.org",
        "mailto:hallo@example.org?subject=Kapitel",
    };
    // The refused forms fall into groups: other schemes, characters with a meaning to a shell,
    // spaces and line breaks, broken percent escapes, missing hosts or mail addresses, and text
    // that a program would read as an option. For example, %C3%BC above passes, while %zz has no
    // hex digits and %4 has only one.
    const char* refused[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "JavaScript:alert(document.cookie)",
        "; rm -rf ~",
        "https://example.org/; rm -rf ~",
        "https://example.org/$(id)",
        "https://example.org/`id`",
        "https://example.org/'quoted'",
        "https://example.org/\"quoted\"",
        "https://example.org/a b",
        "https://example.org/\n--help",
        "https://example.org/%zz",
        "https://example.org/%4",
        "https://",
        "https:///path",
        "https:example.org",
        "http://:80/",
        "mailto:",
        "mailto:nobody",
        "ftp://example.org",
        "data:text/html,<script>",
        "--help",
        "-https://example.org",
        "example.org",
        "",
    };
    for (const char* url : accepted) {
        SCOPED_TRACE(url);
        SpawnRecord record;
        LocalPlatform platform(Recording(record));
        EXPECT_TRUE(platform.OpenUrl(url));
        ASSERT_EQ(record.calls.size(), 1u);
        EXPECT_EQ(record.calls[0], (std::vector<std::string>{"xdg-open", url}));
    }
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        SpawnRecord record;
        LocalPlatform platform(Recording(record));
        LogCapture log;
        EXPECT_FALSE(platform.OpenUrl(url));
        // Refusal has to come before the spawn, not just show in the return value.
        EXPECT_TRUE(record.calls.empty());
        EXPECT_TRUE(log.Contains("refused")) << log.Text();
    }
    // Embedded NUL: the C string the opener would see differs from the address checked.
    SpawnRecord record;
    LocalPlatform platform(Recording(record));
    // The length 25 counts the 20 characters of the address, the NUL and the 4 after it. Without
    // it the string would end at the NUL and be a valid address.
    EXPECT_FALSE(platform.OpenUrl(std::string("https://example.org/\0evil", 25)));
    EXPECT_TRUE(record.calls.empty());
}

TEST(LocalPlatform, OpenUrlReportsAFailedStart) {
    SpawnRecord record;
    record.result = false;
    LocalPlatform platform(Recording(record));
    LogCapture log;
    EXPECT_FALSE(platform.OpenUrl("https://example.org"));
    EXPECT_TRUE(log.Contains("cannot start"));
}

TEST(LocalPlatform, RealSpawnStartsProgramsWithoutAShell) {
    LogCapture log;
    // Here the real spawn runs. The text after the semicolon is part of one plain argument to the
    // program true; a shell would take it as a second command.
    EXPECT_TRUE(LocalPlatform::SpawnDetached({"true", "https://example.org/; exit 1"}));
    // A program that cannot be found has to be reported to the caller as a failed start, and the
    // log has to name it.
    EXPECT_FALSE(LocalPlatform::SpawnDetached({"kapitel-no-such-opener", "https://example.org"}));
    EXPECT_FALSE(LocalPlatform::SpawnDetached({}));
    EXPECT_TRUE(log.Contains("kapitel-no-such-opener"));

    LocalPlatformOptions options;
    // With no spawn function given, OpenUrl takes the real path; true replaces the opener so that
    // nothing visible starts.
    options.opener = "true";
    LocalPlatform platform(options);
    EXPECT_TRUE(platform.OpenUrl("https://example.org"));
}

// One row of the language table. A null pointer stands for a variable that is not set, which
// differs from one set to an empty string.
struct LanguageCase {
    const char* name;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* language;
    std::optional<std::string> overrideLang;
    std::string expected;
};
// GoogleTest finds this by its name and prints the case name in messages instead of the raw bytes
// of the struct.
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

class DeviceLanguage : public testing::TestWithParam<LanguageCase> {};

TEST_P(DeviceLanguage, FirstSetVariableOrTheOverride) {
    const LanguageCase& c = GetParam();
    // All four variables are controlled in each case; otherwise the locale of the machine running
    // the tests could decide the result.
    ScopedEnv e1("LC_ALL", c.lcAll), e2("LC_MESSAGES", c.lcMessages), e3("LANG", c.lang),
        e4("LANGUAGE", c.language);
    LocalPlatformOptions options;
    options.language = c.overrideLang;
    LocalPlatform platform(options);
    EXPECT_EQ(platform.DeviceLanguage(), c.expected);
    EXPECT_EQ(platform.IsGerman(), c.expected == "German");
}

// The variables count in the order LC_ALL, LC_MESSAGES, LANG, LANGUAGE, and the first non-empty
// one decides, even when it names no language: LC_ALL of "C.UTF-8" gives Unknown although LANG is
// "de_DE". In LangThird, LC_ALL is empty and therefore skipped, so "en_US.UTF-8" wins over the
// "de" in LANGUAGE. A valid override beats them all in either letter case, and an unknown one
// falls back to the variables.
INSTANTIATE_TEST_SUITE_P(
    , DeviceLanguage,
    testing::Values(
        LanguageCase{"LcAllFirst", "de_DE.UTF-8", "en_US.UTF-8", "en_GB", "en", std::nullopt, "German"},
        LanguageCase{"LcMessagesSecond", nullptr, "de_AT", "en_US.UTF-8", "en", std::nullopt, "German"},
        LanguageCase{"LangThird", "", nullptr, "en_US.UTF-8", "de", std::nullopt, "English"},
        LanguageCase{"LanguageListLast", nullptr, nullptr, nullptr, "de:en", std::nullopt, "German"},
        LanguageCase{"ModifierAndCase", nullptr, nullptr, "DE_ch@euro", nullptr, std::nullopt, "German"},
        LanguageCase{"OtherLanguage", nullptr, nullptr, "fr_FR.UTF-8", nullptr, std::nullopt, "French"},
        LanguageCase{"CLocaleIsUnknown", "C.UTF-8", nullptr, "de_DE", nullptr, std::nullopt, "Unknown"},
        LanguageCase{"NothingSet", nullptr, nullptr, nullptr, nullptr, std::nullopt, "Unknown"},
        LanguageCase{"OverrideDe", nullptr, nullptr, "en_US", nullptr, "de", "German"},
        LanguageCase{"OverrideEn", "de_DE", nullptr, nullptr, nullptr, "EN", "English"},
        LanguageCase{"BadOverrideIgnored", "de_DE", nullptr, nullptr, nullptr, "klingon", "German"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocalPlatform, DeviceModelFromTheFirmwareNameElseTheSystem) {
    test::TempFolder tmp;
    std::ofstream(tmp / "product_name") << "  ThinkPad X1 Carbon \n";
    LocalPlatformOptions options;
    options.productNameFile = tmp / "product_name";
    // Blanks around the name and the line end are trimmed, while those inside it stay.
    EXPECT_EQ(LocalPlatform(options).DeviceModel(), "ThinkPad X1 Carbon");

    std::ofstream(tmp / "blank") << "  \n";
    options.productNameFile = tmp / "blank";
    // A file with only white space counts like a missing one. The fallback depends on the machine,
    // so the test can only ask for some text.
    EXPECT_FALSE(LocalPlatform(options).DeviceModel().empty());
    options.productNameFile = tmp / "missing";
    EXPECT_FALSE(LocalPlatform(options).DeviceModel().empty());
}

TEST(LocalPlatform, ScreenAwakeHookAndQuitFlag) {
    LocalPlatform platform;
    std::vector<bool> calls;
    platform.SetScreenAwakeHook([&](bool awake) { calls.push_back(awake); });
    platform.KeepScreenAwake(true);
    EXPECT_TRUE(platform.ScreenKeptAwake());
    platform.KeepScreenAwake(false);
    // The hook gets each change in order, and the flag read above is kept by the platform itself.
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));

    EXPECT_FALSE(platform.QuitRequested());
    platform.Quit();
    EXPECT_TRUE(platform.QuitRequested());
}

TEST(RecordingPlatform, ServesAsThePlatform) {
    test::RecordingPlatform recording;
    // Calls go through the base class, as in the engine. The double does not override IsGerman, so
    // its answer has to follow from DeviceLanguage.
    Platform& platform = recording;
    EXPECT_TRUE(platform.IsGerman());
    recording.language = "English";
    EXPECT_FALSE(platform.IsGerman());
    platform.OpenUrl("https://example.org");
    platform.Quit();
    EXPECT_EQ(recording.openedUrls, std::vector<std::string>{"https://example.org"});
    EXPECT_TRUE(platform.QuitRequested());
}

} // namespace
} // namespace kap
