/*
 * Checks two receivers of analytics events: JsonlAnalytics, which appends each event to a file as
 * one line of JSON, and RecordingAnalytics, which keeps events in memory for tests to inspect. The
 * file tests write through the sink, read the file back with Lines while the sink still exists,
 * and compare parsed values, so an event must reach the file without waiting for the sink to be
 * destroyed.
 */
#include "engine/platform/JsonlAnalytics.h"
#include "engine/platform/RecordingAnalytics.h"

#include "engine/platform/Log.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace kap {
namespace {

using namespace std::chrono;

// Splits at line breaks before parsing, so a raw line break inside an event's text would cut the
// JSON in two and fail.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(nlohmann::json::parse(line)); // throws, failing the test, on a bad line
    return lines;
}

TEST(JsonlAnalytics, AppendsOneParsableLinePerEvent) {
    test::TempFolder tmp;
    auto now = system_clock::time_point(milliseconds(1714566896789)); // 2024-05-01T12:34:56.789Z
    // The clock reads now by reference, so moving now forward by a second gives the later events a
    // new time without any waiting.
    JsonlAnalytics analytics(tmp.Path(), [&] { return now; });
    EXPECT_EQ(analytics.Path(), tmp / "analytics.jsonl");

    analytics.CustomEvent("auswahl", {{"keywort", std::string("space")}});
    now += seconds(1);
    analytics.CustomEvent("sound", {{"an/aus", 0}});
    // 0.25 has an exact binary form, so it can be compared without a tolerance after the trip
    // through text. The other value tries umlauts, quotes and a line break.
    analytics.CustomEvent("speed", {{"wert", 0.25f}, {"text", std::string("Grüße \"zitiert\"\n")}});
    analytics.CustomEvent("leer", {});

    auto lines = Lines(tmp / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["time"], "2024-05-01T12:34:56.789Z");
    EXPECT_EQ(lines[0]["event"], "auswahl");
    EXPECT_EQ(lines[0]["entries"], nlohmann::json({{"keywort", "space"}}));
    EXPECT_EQ(lines[1]["time"], "2024-05-01T12:34:57.789Z");
    // Whole numbers and fractions must keep their kind in the file: a 0 written as 0.0 would fail
    // here.
    EXPECT_TRUE(lines[1]["entries"]["an/aus"].is_number_integer());
    EXPECT_EQ(lines[1]["entries"]["an/aus"], 0);
    EXPECT_TRUE(lines[2]["entries"]["wert"].is_number_float());
    EXPECT_EQ(lines[2]["entries"]["wert"].get<float>(), 0.25f);
    EXPECT_EQ(lines[2]["entries"]["text"], "Grüße \"zitiert\"\n");
    // An event without entries still carries an empty object, not null, so readers can treat every
    // line alike.
    EXPECT_TRUE(lines[3]["entries"].is_object());
    EXPECT_TRUE(lines[3]["entries"].empty());

    // A second sink on the same folder appends rather than replaces.
    JsonlAnalytics again(tmp.Path());
    again.CustomEvent("Language", {{"Sprache", std::string("EN")}});
    EXPECT_EQ(Lines(tmp / "analytics.jsonl").size(), 5u);
}

TEST(JsonlAnalytics, InvalidTextAndUnwritableFolderDoNotStopTheProgram) {
    test::TempFolder tmp;
    JsonlAnalytics analytics(tmp.Path());
    // The bytes ff and fe cannot occur in UTF-8, and the JSON library by default throws when asked
    // to write such text. The event must still be written; how the bad bytes are replaced is left
    // open, so just the start is compared.
    analytics.CustomEvent("NAME", {{"beschreibung", std::string("bad \xff\xfe utf-8")}});
    auto lines = Lines(tmp / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["entries"]["beschreibung"].get<std::string>().substr(0, 4), "bad ");

    LogCapture log;
    // The folder does not exist and is not made by the sink. The failure ends up in the log and
    // does not reach the caller.
    JsonlAnalytics nowhere(tmp / "missing-folder");
    nowhere.CustomEvent("x", {});
    EXPECT_TRUE(log.Contains("analytics: cannot open")) << log.Text();
}

// The time before 1970 checks rounding: -1 ms belongs to the second before, with 999 ms. Rounding
// towards zero would give second 0 and a negative fraction.
TEST(JsonlAnalytics, FormatTime) {
    EXPECT_EQ(JsonlAnalytics::FormatTime(system_clock::time_point{}), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(JsonlAnalytics::FormatTime(system_clock::time_point(milliseconds(-1))),
              "1969-12-31T23:59:59.999Z");
}

TEST(RecordingAnalytics, KeepsEventsInOrder) {
    RecordingAnalytics analytics;
    // Events go in through the general interface, as they would from code that does not know which
    // sink it has, and are read back from the recorder itself.
    AnalyticsSink& sink = analytics;
    sink.CustomEvent("auswahl", {{"keywort", std::string("baum")}});
    sink.CustomEvent("sound", {{"an/aus", 1}});
    sink.CustomEvent("auswahl", {{"keywort", std::string("geld")}});
    ASSERT_EQ(analytics.Events().size(), 3u);
    EXPECT_EQ(analytics.Count("auswahl"), 2);
    EXPECT_EQ(analytics.Events()[1].name, "sound");
    EXPECT_EQ(std::get<int>(analytics.Events()[1].entries.at("an/aus")), 1);
    EXPECT_EQ(std::get<std::string>(analytics.Events()[2].entries.at("keywort")), "geld");
    analytics.Clear();
    EXPECT_TRUE(analytics.Events().empty());
}

} // namespace
} // namespace kap
