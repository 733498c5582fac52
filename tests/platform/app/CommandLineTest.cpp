/*
 * Checks the two text inputs of a run without starting one: the command line, turned into options,
 * and the input script, turned into timed events. Both parsers report failure through an error
 * text, so the tables of bad input pair each text with the part of the message that must appear.
 * The script tests also follow the events out again: TakeDue hands over those due by the given
 * time and moves past them, so the order of the calls matters within a test.
 */
#include <gtest/gtest.h>

#include "platform/app/AppOptions.h"
#include "platform/app/InputScript.h"

using namespace platform;

TEST(CommandLineTest, GoodOptions) {
    // An option given twice adds to the list in the order given, as --screenshot does here. The
    // arguments start with the first option; there is no program name in front.
    ParseResult r = ParseCommandLine({"--headless", "--dt", "0.02", "--frames", "10", "--dump", "out.json",
                                      "--screenshot", "1.5:a.png", "--screenshot", "3:b.png", "--seed", "7"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_FLOAT_EQ(r.options.dt, 0.02f);
    // The frame count and the seed are optionals, which is why they are dereferenced; that is only
    // valid when the option was given.
    EXPECT_EQ(*r.options.frames, 10);
    EXPECT_EQ(r.options.dumpFile, "out.json");
    ASSERT_EQ(r.options.screenshots.size(), 2u);
    EXPECT_DOUBLE_EQ(r.options.screenshots[0].time, 1.5);
    EXPECT_EQ(r.options.screenshots[1].file, "b.png");
    EXPECT_EQ(*r.options.seed, 7u);
    EXPECT_FALSE(r.options.developerTools);  // off unless asked for
    EXPECT_TRUE(ParseCommandLine({"--dev"}).options.developerTools);
}

TEST(CommandLineTest, RangeEndsAreAccepted) {
    // The largest values that fit: 2147483647 is the top of a signed 32-bit int and 4294967295 of
    // an unsigned one. The table of bad options below holds the next value up for both.
    ParseResult r = ParseCommandLine({"--dt", "0.0001", "--frames", "2147483647", "--seconds", "1000000", "--seed",
                                      "4294967295", "--screenshot", "1000000:a.png"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FLOAT_EQ(r.options.dt, 1e-4f);
    EXPECT_TRUE(ParseCommandLine({"--dt", "1"}).ok());
    // Zero is a valid length for a run, while --dt has no zero: a step of 0 would never move the
    // time on.
    EXPECT_TRUE(ParseCommandLine({"--seconds", "0", "--frames", "0"}).ok());
}

TEST(CommandLineTest, BadOptionsNameTheProblem) {
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames needs a whole number"},
        {{"--frames", "-3"}, "--frames needs a whole number"},
        {{"--dt", "0"}, "--dt needs a time step in seconds from 0.0001 to 1"},
        {{"--dt", "nan"}, "--dt needs a time step"},
        // Once checked as doubles and kept as floats: 1e-50 became a step of 0 and "--seconds 1" never ended.
        {{"--dt", "1e-50"}, "--dt needs a time step"},
        {{"--dt", "1e-40"}, "--dt needs a time step"},
        {{"--dt", "0.00009"}, "--dt needs a time step"},
        {{"--dt", "1.5"}, "--dt needs a time step"},
        {{"--frames", "2147483648"}, "--frames needs a whole number from 0 to 2147483647"},
        {{"--seconds", "1000001"}, "--seconds needs a number of seconds from 0 to 1000000"},
        {{"--seconds", "inf"}, "--seconds needs a number"},
        {{"--screenshot", "2e6:a.png"}, "--screenshot needs T:FILE"},
        {{"--seed", "4294967296"}, "--seed needs a whole number from 0 to 4294967295"},
        {{"--seconds", "1x"}, "--seconds needs a number"},
        {{"--screenshot", "a.png"}, "--screenshot needs T:FILE"},
        {{"--screenshot", "2:"}, "--screenshot needs T:FILE"},
        {{"--data-dir", ""}, "needs a non-empty value"},
    };
    // Each row must fail by itself, and the message is searched for a fragment, so a row can check
    // the range text or just the option's name.
    for (const Case& c : cases) {
        ParseResult r = ParseCommandLine(c.args);
        EXPECT_FALSE(r.ok()) << c.args[0];
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
    }
}

TEST(InputScriptTest, ParsesEveryEventAndDeliversInTime) {
    const char* src =
        "# comment\n"
        "0.5 down 270 480\n"
        "0.5 move 300 480   # trailing comment\n"
        "\n"
        "0.75 up 300.5 480\n"
        "1 key Escape\n"
        "1 text 42\n"
        "2 pause\n"
        "2.5 resume\n"
        "3 press Canvas/Start Panel/StartArea\n"
        "3 trypress  Canvas/Other Panel/press\n"
        "9 quit\n";
    InputScript s;
    std::string err;
    ASSERT_TRUE(InputScript::Parse(src, "t.txt", s, err)) << err;
    ASSERT_EQ(s.events().size(), 10u);
    EXPECT_EQ(s.events()[2].point, Vec2(300.5f, 480));
    EXPECT_EQ(s.events()[7].text, "Canvas/Start Panel/StartArea");
    EXPECT_EQ(s.events()[7].line, 10);
    EXPECT_EQ(s.events()[8].kind, ScriptEvent::Kind::TryPress);
    // The extra space after the event's name is dropped while the spaces inside the path stay,
    // since object names may contain them.
    EXPECT_EQ(s.events()[8].text, "Canvas/Other Panel/press");
    // The calls go forward in time and each takes what the ones before left. An event at exactly
    // the given time is due, so 0.5 yields both events at 0.5, and 2.0 then yields up, key, text
    // and pause.
    EXPECT_EQ(s.TakeDue(0.4).size(), 0u);
    EXPECT_EQ(s.TakeDue(0.5).size(), 2u);
    EXPECT_EQ(s.TakeDue(0.5).size(), 0u);  // each event once
    EXPECT_EQ(s.TakeDue(2.0).size(), 4u);
    EXPECT_FALSE(s.finished());
    // A late call still delivers everything that was passed over: resume, press, trypress and
    // quit, in one go.
    EXPECT_EQ(s.TakeDue(100).size(), 4u);
    EXPECT_TRUE(s.finished());
}

TEST(InputScriptTest, KeyNamesAreTheDevicesOwn) {
    InputScript s;
    std::string err;
    EXPECT_TRUE(InputScript::Parse("0 key Escape\n0 key P\n0 keydown Space\n0 keyup Return\n0 key Backspace\n0 key Left\n",
                                   "t.txt", s, err))
        << err;
    EXPECT_EQ(s.events().size(), 6u);
}

TEST(InputScriptTest, MalformedLinesNameTheirLineNumber) {
    struct Case {
        const char* src;
        const char* expected;
    };
    const Case cases[] = {
        {"0 down 1\n", "t.txt:1: \"down\" needs a screen point"},
        {"0 tap 1 2\nx tap 1 2\n", "t.txt:2: expected a time"},
        {"1 tap 1 2\n0.5 tap 1 2\n", "t.txt:2: time 0.5 is earlier"},
        {"0 jump\n", "t.txt:1: unknown event \"jump\""},
        {"\n\n0 pause now\n", "t.txt:3: \"pause\" takes no arguments"},
        {"0\n", "t.txt:1: missing event"},
        {"0 key\n", "t.txt:1: \"key\" needs one word"},
        {"0 key Esc\n", "t.txt:1: unknown key name \"Esc\""},
        {"0 keydown escape\n", "t.txt:1: unknown key name \"escape\""},  // the game compares names exactly
        {"0 keyup Nope\n", "t.txt:1: unknown key name \"Nope\""},
        {"-1 quit\n", "t.txt:1: expected a time"},
        {"0 trypress \n", "t.txt:1: \"trypress\" needs a scene path"},
    };
    for (const Case& c : cases) {
        InputScript s;
        std::string err;
        EXPECT_FALSE(InputScript::Parse(c.src, "t.txt", s, err)) << c.src;
        // The message must begin with the expected text but may go on after it, so the rows leave
        // out the rest.
        EXPECT_EQ(err.rfind(c.expected, 0), 0u) << err;
    }
}
