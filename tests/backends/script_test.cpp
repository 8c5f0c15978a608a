// The input script language: times, key events, typing, snapshots, quitting,
// comments, and the refusal of malformed lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless/script.hpp"
#include "vortan/services.hpp"

namespace vortan::headless {
namespace {

using Kind = ScriptEvent::Kind;

// Converts to whole nanoseconds, so ms(1500) is 1'500'000'000; the cast drops any remaining
// fraction.
constexpr Nanoseconds ms(double milliseconds) { return static_cast<Nanoseconds>(milliseconds * 1'000'000); }

// One key event as the machine will see it.
struct KeyEventRow {
  const char* line;
  // Counted from the start of the script, even when the line gives a relative time.
  Nanoseconds time;
  Kind kind;
  int make_code;
  // A std::string because an extended key's text begins with a zero character, which a C string
  // could not carry.
  std::string text;
};

class OneKeyLine : public ::testing::TestWithParam<KeyEventRow> {};

TEST_P(OneKeyLine, GivesTheKeysCodeAndText) {
  const KeyEventRow& row = GetParam();
  Script script = parse_script(std::string("at 0.25 snapshot first\n") + row.line, "s");
  // The indexing below relies on this exact count, so a mismatch ends the test.
  ASSERT_EQ(script.events.size(), 3u);  // the snapshot, the key, the implicit quit
  const ScriptEvent& event = script.events[1];
  EXPECT_EQ(event.time, row.time);
  EXPECT_EQ(event.kind, row.kind);
  ASSERT_NE(event.key, nullptr);
  EXPECT_EQ(event.key->make_code, row.make_code);
  EXPECT_EQ(event.text, row.text);
  EXPECT_EQ(event.line, 2);
}

// The rows mix absolute and relative times, and "right" and "z" show that key names are accepted
// in lower case. Releases and LSHIFT carry no text. Extended texts need the explicit length 2 to
// keep their leading zero. The last row checks that a time is exact to a single nanosecond.
INSTANTIATE_TEST_SUITE_P(
    Keys, OneKeyLine,
    ::testing::Values(KeyEventRow{"at 1.5 press UP", ms(1500), Kind::PRESS, 0x48, std::string("\0H", 2)},
                      KeyEventRow{"+0.5 release UP", ms(750), Kind::RELEASE, 0x48, ""},
                      KeyEventRow{"+0 press DOWN", ms(250), Kind::PRESS, 0x50, std::string("\0P", 2)},
                      KeyEventRow{"at 2 press LEFT", ms(2000), Kind::PRESS, 0x4B, std::string("\0K", 2)},
                      KeyEventRow{"at 2 press right", ms(2000), Kind::PRESS, 0x4D, std::string("\0M", 2)},
                      KeyEventRow{"at 2 press A", ms(2000), Kind::PRESS, 0x1E, "a"},
                      KeyEventRow{"at 2 press z", ms(2000), Kind::PRESS, 0x2C, "z"},
                      KeyEventRow{"at 2 press 0", ms(2000), Kind::PRESS, 0x0B, "0"},
                      KeyEventRow{"at 2 press 1", ms(2000), Kind::PRESS, 0x02, "1"},
                      KeyEventRow{"at 2 press ENTER", ms(2000), Kind::PRESS, 0x1C, "\r"},
                      KeyEventRow{"at 2 press ESC", ms(2000), Kind::PRESS, 0x01, "\x1b"},
                      KeyEventRow{"at 2 press SPACE", ms(2000), Kind::PRESS, 0x39, " "},
                      KeyEventRow{"at 2 press BACKSPACE", ms(2000), Kind::PRESS, 0x0E, "\b"},
                      KeyEventRow{"at 2 press TAB", ms(2000), Kind::PRESS, 0x0F, "\t"},
                      KeyEventRow{"at 2 press F1", ms(2000), Kind::PRESS, 0x3B, std::string("\0;", 2)},
                      KeyEventRow{"at 2 press F2", ms(2000), Kind::PRESS, 0x3C, std::string("\0<", 2)},
                      KeyEventRow{"at 2 press F10", ms(2000), Kind::PRESS, 0x44, std::string("\0D", 2)},
                      KeyEventRow{"at 2 press F11", ms(2000), Kind::PRESS, 0x57, std::string("\0W", 2)},
                      KeyEventRow{"at 2 press F12", ms(2000), Kind::PRESS, 0x58, std::string("\0X", 2)},
                      KeyEventRow{"at 2 press ,", ms(2000), Kind::PRESS, 0x33, ","},
                      KeyEventRow{"at 2 press .", ms(2000), Kind::PRESS, 0x34, "."},
                      KeyEventRow{"at 2 press /", ms(2000), Kind::PRESS, 0x35, "/"},
                      KeyEventRow{"at 2 press ;", ms(2000), Kind::PRESS, 0x27, ";"},
                      KeyEventRow{"at 2 press '", ms(2000), Kind::PRESS, 0x28, "'"},
                      KeyEventRow{"at 2 press `", ms(2000), Kind::PRESS, 0x29, "`"},
                      KeyEventRow{"at 2 press -", ms(2000), Kind::PRESS, 0x0C, "-"},
                      KeyEventRow{"at 2 press =", ms(2000), Kind::PRESS, 0x0D, "="},
                      KeyEventRow{"at 2 press [", ms(2000), Kind::PRESS, 0x1A, "["},
                      KeyEventRow{"at 2 press ]", ms(2000), Kind::PRESS, 0x1B, "]"},
                      KeyEventRow{"at 2 press \\", ms(2000), Kind::PRESS, 0x2B, "\\"},
                      KeyEventRow{"at 2 press LSHIFT", ms(2000), Kind::PRESS, 0x2A, ""},
                      KeyEventRow{"at 2.000000001 release SPACE", 2'000'000'001, Kind::RELEASE, 0x39, ""}));

struct TypedRow {
  int make_code;
  std::string text;
};

std::vector<TypedRow> presses(const Script& script) {
  std::vector<TypedRow> result;
  for (const ScriptEvent& event : script.events) {
    if (event.kind == Kind::PRESS) result.push_back({event.key->make_code, event.text});
  }
  return result;
}

// Braces name a key, as in {ENTER}, and the name may be in lower case; {{} and {}} type the braces
// themselves. A shifted character is one press with the shifted text: "B" gives 0x30 with "B", and
// no separate shift press appears among the twelve expected.
TEST(ScriptType, TypesEachCharacterOnItsKeyWithTheShiftedText) {
  Script script = parse_script("at 1 type aB+,.:{ENTER}{F2}{esc}{#}{{}{}}", "s");
  std::vector<TypedRow> typed = presses(script);
  const std::vector<std::pair<int, std::string>> expected{
      {0x1E, "a"},    {0x30, "B"}, {0x0D, "+"},  {0x33, ","},
      {0x34, "."},    {0x27, ":"}, {0x1C, "\r"}, {0x3C, std::string("\0<", 2)},
      {0x01, "\x1b"}, {0x04, "#"}, {0x1A, "{"},  {0x1B, "}"}};
  // Checked before the loop, which indexes both lists by the same position.
  ASSERT_EQ(typed.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(typed[i].make_code, expected[i].first) << "key " << i;
    EXPECT_EQ(typed[i].text, expected[i].second) << "key " << i;
  }
}

// The relative line counts from 1 s, where typing began, and not from the last key's release at
// 1.07 s, so X goes down at 1.5 s.
TEST(ScriptType, EachKeyGoesDownAndUpBeforeTheNextAndLaterLinesCountFromTheLineTime) {
  Script script = parse_script("at 1 type ab c\n+0.5 press X", "s");
  // a, b, space, c: down at 1 + 20 ms * i, up 10 ms later; X half a second
  // after the type line's own time.
  std::vector<std::pair<Nanoseconds, Kind>> expected;
  // For i = 3, the letter c, this gives a press at 1.06 s and a release at 1.07 s.
  for (int i = 0; i < 4; ++i) {
    expected.emplace_back(ms(1000) + i * TYPE_INTERVAL, Kind::PRESS);
    expected.emplace_back(ms(1000) + i * TYPE_INTERVAL + TYPE_HOLD, Kind::RELEASE);
  }
  expected.emplace_back(ms(1500), Kind::PRESS);
  // The implicit quit follows one second after X, the last event.
  expected.emplace_back(ms(2500), Kind::QUIT);
  ASSERT_EQ(script.events.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(script.events[i].time, expected[i].first) << "event " << i;
    EXPECT_EQ(script.events[i].kind, expected[i].second) << "event " << i;
  }
  // Each key takes two events, so index 4 is the third press: the space within the text is typed
  // like a letter.
  EXPECT_EQ(script.events[4].key->make_code, 0x39);
}

// The second line is accepted although typing runs on until 1.07 s, because its time is not before
// the first line's 1 s. Its event then has to be merged between the typed ones.
TEST(ScriptType, ALineDueDuringATypedTextMergesInTimeOrder) {
  Script script = parse_script("at 1 type abcd\nat 1.03 press UP", "s");
  ASSERT_GE(script.events.size(), 6u);
  // Neighbours may share a time, as b's release and UP do at 1.03 s, so the order is not strict.
  for (std::size_t i = 1; i < script.events.size(); ++i) {
    EXPECT_LE(script.events[i - 1].time, script.events[i].time);
  }
  // a down and up, b down at 1.02 and up at 1.03; UP, written later, follows b up.
  EXPECT_EQ(script.events[3].kind, Kind::RELEASE);
  // At equal times the script's order decides, so UP comes after b's release and before c goes
  // down at 1.04 s.
  EXPECT_EQ(script.events[4].key->name, "UP");
}

// A '#' starts a comment at the beginning of a line or after a blank, and indentation and a
// carriage return before the line end are ignored.
TEST(ScriptLines, CommentsBlankLinesSnapshotsAndQuit) {
  Script script = parse_script(
      "# a whole-line comment\n"
      "\n"
      "   \t\n"
      "  at 1 snapshot title-1   # after the title\r\n"
      "at 2 type a#b\n"
      "+3 quit\n",
      "s");
  EXPECT_FALSE(script.implicit_quit);
  // One snapshot, a press and a release for each of the three typed characters, and the quit make
  // eight.
  ASSERT_EQ(script.events.size(), 8u);
  EXPECT_EQ(script.events[0].kind, Kind::SNAPSHOT);
  EXPECT_EQ(script.events[0].name, "title-1");
  // Comment and blank lines yield no events but still count in the numbering, which starts at 1.
  EXPECT_EQ(script.events[0].line, 4);
  // '#' inside a word is typed.
  EXPECT_EQ(script.events[3].text, "#");
  EXPECT_EQ(script.events.back().kind, Kind::QUIT);
  // Counted from the type line's 2 s, not from the last release at 2.05 s.
  EXPECT_EQ(script.events.back().time, ms(5000));
}

// The last event can be a release: "ab" typed at 2 s ends with b coming up at 2.03 s, so the quit
// is due at 3.03 s. With no events at all the second counts from zero.
TEST(ScriptLines, WithoutAQuitLineTheScriptEndsOneSecondAfterItsLastEvent) {
  struct Row {
    const char* script;
    Nanoseconds quit_time;
  };
  for (const Row& row : {Row{"", ms(1000)}, Row{"at 2 press A", ms(3000)}, Row{"at 2 type ab", ms(3030)},
                         Row{"# only a comment\n", ms(1000)}}) {
    Script script = parse_script(row.script, "s");
    EXPECT_TRUE(script.implicit_quit) << row.script;
    ASSERT_FALSE(script.events.empty());
    EXPECT_EQ(script.events.back().kind, Kind::QUIT) << row.script;
    EXPECT_EQ(script.events.back().time, row.quit_time) << row.script;
  }
}

struct MalformedRow {
  const char* script;
  // The line expected in the message, counted from 1 with blank and comment lines included.
  int line;
  const char* reason;  // part of the message
};

class MalformedScript : public ::testing::TestWithParam<MalformedRow> {};

// Only a ServiceError counts as a refusal; another exception type fails the test. FAIL() returns
// from the test instead of throwing, so the handler below does not see it.
TEST_P(MalformedScript, IsRefusedNamingTheLine) {
  const MalformedRow& row = GetParam();
  try {
    parse_script(row.script, "my.script");
    FAIL() << "accepted: " << row.script;
  } catch (const ServiceError& error) {
    const std::string detail = error.detail();
    EXPECT_NE(detail.find("my.script line " + std::to_string(row.line) + ":"), std::string::npos) << detail;
    EXPECT_NE(detail.find(row.reason), std::string::npos) << detail;
  }
}

// The rows go from faulty times to faulty events and their arguments. A sign must touch its
// number, so "+ 1" is no time, and exponents and negative values are refused. "press +" fails
// because press takes key names, although type accepts that character. Ten decimals are one more
// than nanoseconds can hold.
INSTANTIATE_TEST_SUITE_P(
    Lines, MalformedScript,
    ::testing::Values(
        MalformedRow{"press A", 1, "starts with"}, MalformedRow{"at 1 press A\n\nat x press A", 3, "\"at x press A\""},
        MalformedRow{"at 1 press A\nat -1 quit", 2, "not a time"},
        MalformedRow{"at 1 press A\nat 1e3 quit", 2, "not a time"},
        MalformedRow{"at 2 press A\nat 1 press B", 2, "earlier"}, MalformedRow{"+ 1 quit", 1, "starts with"},
        MalformedRow{"at 1", 1, "event is missing"}, MalformedRow{"at", 1, "needs a time"},
        MalformedRow{"at 1 hold A", 1, "unknown event \"hold\""}, MalformedRow{"at 1 press", 1, "key name is missing"},
        MalformedRow{"at 1 press NOKEY", 1, "unknown key \"NOKEY\""},
        MalformedRow{"at 1 press +", 1, "unknown key \"+\""}, MalformedRow{"at 1 press A B", 1, "unexpected \"B\""},
        MalformedRow{"# fine\nat 1 type {F13}", 2, "unknown key \"F13\""},
        MalformedRow{"at 1 type {ENTER", 1, "no closing"}, MalformedRow{"at 1 type {}", 1, "key name is missing"},
        MalformedRow{"at 1 type", 1, "nothing to type"}, MalformedRow{"at 1 type caf\xc3\xa9", 1, "no key types"},
        MalformedRow{"at 1 snapshot", 1, "needs a name"}, MalformedRow{"at 1 snapshot two words", 1, "unexpected"},
        MalformedRow{"at 1 quit now", 1, "unexpected \"now\""},
        MalformedRow{"at 0.1234567891 quit", 1, "nine decimals"}));

}  // namespace
}  // namespace vortan::headless
