// Readers of the headless backend's logs (VORTAN_TONE_LOG, VORTAN_PRINT_LOG).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vortan::test_support {

// A tone-log line "TIME FREQUENCY TICKS": when a tone starts sounding, its
// frequency and its length in clock ticks.
struct ToneLine {
  double time = 0;
  double frequency = 0;
  double ticks = 0;
};

// A print-log line "TIME SCREEN ROW COLUMN COLOUR TEXT": when, on which screen
// ('G' graphics, 'T' text), where, in which colour and what was printed.
struct PrintLine {
  double time = 0;
  char screen = 'G';
  int row = 0, column = 0, colour = 0;
  std::string text;  // everything after the blank that follows the colour
};

// The tones of a tone log in order; the "TIME beep" lines are left out. No
// file reads as no tones.
std::vector<ToneLine> read_tone_log(const std::filesystem::path& path);
// The prints of a print log in order; no file reads as no prints. A line of
// another form throws std::runtime_error naming it.
std::vector<PrintLine> read_print_log(const std::filesystem::path& path);

// The texts of `prints`, in order.
std::vector<std::string> printed_texts(const std::vector<PrintLine>& prints);
// True when some print's text is exactly `text`.
bool was_printed(const std::vector<PrintLine>& prints, const std::string& text);

}  // namespace vortan::test_support
