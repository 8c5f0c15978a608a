// The typed-key queue, the scan code, waiting for keys and typed lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/services/services_fixture.hpp"
#include "vortan/render.hpp"

namespace vortan::testing {
namespace {

// Tests run on the graphics screen, where echoed text exists as pixels, so grid_row has to
// recognise the characters by their shapes.
class ServicesKeyboard : public ServicesTest {
 protected:
  ServicesKeyboard() { services_.enter_graphics_screen(); }

  // The text shown in the 8x8 cells of a grid row, read back by glyph.
  std::string grid_row(int row) const {
    std::string text;
    for (int column = 1; column <= GRAPHICS_TEXT_COLUMNS; ++column) {
      // Stays '?' when no glyph fits the cell, so a real question mark and an unknown shape look
      // alike in the result.
      char shown = '?';
      for (int code = 32; code < 127; ++code) {
        bool same = true;
        for (int y = 0; y < 8 && same; ++y) {
          for (int x = 0; x < 8 && same; ++x) {
            // Rows and columns count from 1: the cell at row 2, column 3 starts at pixel 16,8. A
            // glyph has one byte for each pixel row, its highest bit leftmost, and any colour but
            // 0 counts as lit.
            const bool lit = services_.machine().pixel(8 * (column - 1) + x, 8 * (row - 1) + y) != 0;
            same = lit == ((font_8x8()[static_cast<std::size_t>(code * 8 + y)] & (0x80 >> x)) != 0);
          }
        }
        if (same) {
          shown = static_cast<char>(code);
          break;
        }
      }
      text += shown;
    }
    // Blanks typed at the end of a line cannot be seen in this result.
    return trim_trailing_blanks(text);
  }
};

// Of the twenty keys a to t the first fifteen stay, a to o. Later keys are dropped and do not push
// out older ones, but the scan code is still set by the last of them.
TEST_F(ServicesKeyboard, QueueHoldsFifteenKeysAndDropsMore) {
  for (int i = 0; i < 20; ++i) machine().key_down(0x10 + i, std::string(1, static_cast<char>('a' + i)));
  EXPECT_EQ(machine().key_queue.size(), KEY_QUEUE_CAPACITY);
  EXPECT_EQ(machine().scan_code, 0x10 + 19) << "the controller still sees the dropped key";
  std::string read;
  for (std::string key; !(key = services_.read_key()).empty();) read += key;
  EXPECT_EQ(read, "abcdefghijklmno");
  EXPECT_EQ(services_.read_key(), "");
}

// A release sets the make code plus 0x80, so 0x4D becomes 0xCD. A key without text changes the
// scan code and never enters the queue.
TEST_F(ServicesKeyboard, ScanCodeIsTheLastMakeOrBreakCode) {
  machine().key_down(0x4D, "");  // an arrow: no typed text here
  EXPECT_EQ(services_.last_scan_code(), 0x4D);
  EXPECT_EQ(services_.last_scan_code(), 0x4D) << "reading consumes nothing";
  machine().key_up(0x4D);
  EXPECT_EQ(services_.last_scan_code(), 0xCD);
  EXPECT_TRUE(machine().key_queue.empty());
}

TEST_F(ServicesKeyboard, ReadKeyPollsTheBackendAndGivesExtendedKeysWhole) {
  // The length is given because the text starts with a zero byte, at which a plain C string would
  // end.
  backend_.press_at(0, 0x3C, std::string("\0<", 2));
  EXPECT_EQ(services_.read_key(), std::string("\0<", 2));
  EXPECT_GE(backend_.polls, 1);
  EXPECT_EQ(services_.read_key(), "");
}

// x and y are due at once and are thrown away. The wait then runs to the blank at 3.0 and uses it
// up, so read_key finds nothing, while the "a" of 4.0 has not been delivered yet.
TEST_F(ServicesKeyboard, WaitForNewKeyDiscardsOldKeysThenWaits) {
  backend_.type("xy");
  backend_.press_at(3.0, 0x39, " ");
  backend_.press_at(4.0, 0x1E, "a");
  services_.wait_for_new_key();
  EXPECT_DOUBLE_EQ(backend_.time, 3.0) << "the keys typed before the call do not count";
  EXPECT_EQ(services_.read_key(), "");
  EXPECT_EQ(backend_.events.size(), 1u);
}

TEST_F(ServicesKeyboard, QuitIsThrownOnceThenWaitsAndReadsReturnAtOnce) {
  // Queued before the quit, to show that reads after it do not hand out older keys either.
  machine().key_down(0x1E, "a");
  machine().quit_requested = true;
  EXPECT_THROW(services_.read_key(), QuitRequested);
  EXPECT_EQ(services_.read_key(), "") << "key reads find nothing after the quit";
  services_.wait_for_new_key();
  services_.wait_seconds(100);
  services_.delay_units(1e6);
  services_.wait_display_refresh();
  services_.play_tone(440, 2);
  services_.play_tone(440, 2);
  // None of the waits or tones above has moved the virtual clock.
  EXPECT_DOUBLE_EQ(backend_.time, 0.0);
  EXPECT_EQ(services_.input_text("Code?"), "");
}

TEST_F(ServicesKeyboard, AWaitThrowsTheQuitThatArrivesDuringIt) {
  // The fake backend requests a quit when it runs out of keys.
  EXPECT_THROW(services_.wait_for_new_key(), QuitRequested);
  EXPECT_TRUE(machine().quit_delivered);
}

// Trimming applies to the returned text alone; the echo keeps the leading blanks as typed. Enter
// moves the cursor to the start of the next row.
TEST_F(ServicesKeyboard, InputTextTrimsBlanksAndEchoes) {
  services_.set_text_colour(3);
  backend_.type("  ABCD  \r");
  EXPECT_EQ(services_.input_text("Code?"), "ABCD");
  EXPECT_EQ(grid_row(1), "Code?  ABCD");
  EXPECT_EQ(machine().cursor_row, 2);
  EXPECT_EQ(machine().cursor_column, 1);
}

// A comma outside quotes makes two items where one is asked for, so the whole line is rejected and
// the prompt shown again: rows 1 to 3 are used and the cursor ends in row 4.
TEST_F(ServicesKeyboard, InputTextAsksAgainAfterACommaOutsideQuotes) {
  backend_.type("ab,cd\rWXYZ\r");
  EXPECT_EQ(services_.input_text("Code?"), "WXYZ");
  EXPECT_EQ(grid_row(1), "Code?ab,cd");
  EXPECT_EQ(grid_row(2), "Redo from start");
  EXPECT_EQ(grid_row(3), "Code?WXYZ");
  EXPECT_EQ(machine().cursor_row, 4);
}

TEST_F(ServicesKeyboard, InputTextItemRules) {
  const struct {
    const char* typed;
    const char* item;
  } rows[] = {
      {"\"a, b \"\r", "a, b "},  // quotes keep commas and blanks
      {"  \"q\"  \r", "q"},      // blanks around a quoted item
      {"\"open\r", "open"},      // no closing quote: the rest of the line
      {"abc\b\bx\r", "ax"},      // backspace editing
      {"abc\x1bxy\r", "xy"},     // Esc takes back the whole line
      {"\r", ""},
      {"a\tb\r", "ab"},  // control characters are not typed
  };
  for (const auto& row : rows) {
    services_.clear_screen();
    backend_.type(row.typed);
    EXPECT_EQ(services_.input_text("?"), row.item) << row.typed;
  }
  // The echo of a backspaced character is wiped from the screen.
  services_.clear_screen();
  backend_.type("abc\b\r");
  services_.input_text(">");
  EXPECT_EQ(grid_row(1), ">ab");
}

// If the key's second byte were taken as typed, the answer would be "H5".
TEST_F(ServicesKeyboard, InputTextIgnoresExtendedKeys) {
  backend_.press_at(0, 0x48, std::string("\0H", 2));
  backend_.type("5\r");
  EXPECT_EQ(services_.input_text("Save number?"), "5");
}

// The button arrives as a key text of its own, and each reader decides what it means: read_key
// turns it into Esc, input_text clears the line, and the two "or_back" calls give up with nullopt.
TEST_F(ServicesKeyboard, AGamepadsBIsEscExceptWhereAPromptMayBeLeft) {
  const std::string back(GAMEPAD_BACK_ENTRY);
  backend_.press_at(0, 0x01, back);
  EXPECT_EQ(services_.read_key(), "\x1b");
  // Where the prompt cannot be left it clears the line, as Esc does.
  backend_.type("7");
  backend_.press_at(0, 0x01, back);
  backend_.type("5\r");
  EXPECT_EQ(services_.input_text("Code?"), "5");
  backend_.type("7");
  backend_.press_at(0, 0x01, back);
  backend_.type("5");
  EXPECT_EQ(services_.input_text_or_back("Save number?"), std::nullopt);
  EXPECT_EQ(services_.read_key(), "5") << "the keys after B are left for the program";
  backend_.type("Ann\x1b");
  backend_.press_at(0, 0x01, back);
  EXPECT_EQ(services_.input_line_or_back("Name?"), std::nullopt);
  // Written as two literals because B is a hexadecimal digit and would otherwise be read as part
  // of the \x1b escape.
  backend_.type(
      "Ann\x1b"
      "Bo\r");
  EXPECT_EQ(services_.input_line_or_back("Name?"), "Bo") << "the keyboard's Esc only clears the line";
}

// Unlike input_text, this keeps outer blanks, quotes and commas.
TEST_F(ServicesKeyboard, InputLineReturnsTheWholeLine) {
  backend_.type(" \"a\", b  \r");
  EXPECT_EQ(services_.input_line("Name?"), " \"a\", b  ");
  EXPECT_EQ(machine().cursor_row, 2);
}

TEST_F(ServicesKeyboard, InputWaitsForKeysTypedLater) {
  backend_.press_at(2.0, 0x1E, "a");
  backend_.press_at(2.5, 0x1C, "\r");
  EXPECT_EQ(services_.input_text("?"), "a");
  EXPECT_DOUBLE_EQ(backend_.time, 2.5);
}

// A typed line is wanted while it is read, and only then (a page on a touch
// screen offers its keyboard for it), also when a quit ends it.
TEST_F(ServicesKeyboard, ATypedLineIsWantedWhileItIsRead) {
  backend_.press_at(1.0, 0x1E, "a");
  backend_.press_at(2.0, 0x1C, "\r");
  // Meant for the wait_for_new_key below; once it is used up, the last input_line runs out of keys
  // and gets the quit.
  backend_.press_at(3.0, 0x39, " ");
  EXPECT_EQ(services_.input_text("?"), "a");
  EXPECT_FALSE(machine().text_wanted);
  const std::vector<bool> line = backend_.text_wanted_seen;
  // Makes sure the backend was called at all, as the count of false below would be 0 for an empty
  // list too.
  EXPECT_GE(line.size(), 2u);
  EXPECT_EQ(std::count(line.begin(), line.end(), false), 0) << "the backend saw no line wanted while it was read";
  backend_.text_wanted_seen.clear();
  services_.wait_for_new_key();
  EXPECT_EQ(std::count(backend_.text_wanted_seen.begin(), backend_.text_wanted_seen.end(), true), 0)
      << "a wait for a key wants no line";
  EXPECT_THROW(services_.input_line("Name?"), QuitRequested);
  EXPECT_FALSE(machine().text_wanted);
}

// The prompt takes column 36, which leaves 37 to 40 for abcd. The other four letters are ignored,
// and Enter still ends the line.
TEST_F(ServicesKeyboard, TypingStopsAtTheEndOfTheRow) {
  services_.set_cursor(1, 36);
  backend_.type("abcdefgh\r");
  EXPECT_EQ(services_.input_line("?"), "abcd");
}

}  // namespace
}  // namespace vortan::testing
