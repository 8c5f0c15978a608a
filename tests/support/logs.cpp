/*
 * Turns log files into structs, one per line, by way of read_lines(), and offers simple searches
 * over the prints. The tone reader skips lines it cannot parse, while the print reader throws on
 * them.
 */
#include "tests/support/logs.hpp"

#include <sstream>
#include <stdexcept>

#include "tests/support/files.hpp"

namespace vortan::test_support {

std::vector<ToneLine> read_tone_log(const std::filesystem::path& path) {
  std::vector<ToneLine> tones;
  for (const std::string& line : read_lines(path)) {
    std::istringstream fields(line);
    ToneLine tone;
    // A "TIME beep" line fails at the frequency, since "beep" is no number, and so is dropped.
    if (fields >> tone.time >> tone.frequency >> tone.ticks) tones.push_back(tone);
  }
  return tones;
}

std::vector<PrintLine> read_print_log(const std::filesystem::path& path) {
  std::vector<PrintLine> prints;
  for (const std::string& line : read_lines(path)) {
    std::istringstream fields(line);
    PrintLine print;
    if (!(fields >> print.time >> print.screen >> print.row >> print.column >> print.colour)) {
      throw std::runtime_error("not a print-log line in " + path.string() + ": " + line);
    }
    // The text keeps its own blanks: only the one separating it goes.
    std::getline(fields, print.text);
    // After "1.5 G 3 4 7  HI" is read up to the colour, two blanks and HI remain; the text becomes
    // " HI", with its own blank kept.
    if (!print.text.empty() && print.text[0] == ' ') print.text.erase(0, 1);
    prints.push_back(print);
  }
  return prints;
}

std::vector<std::string> printed_texts(const std::vector<PrintLine>& prints) {
  std::vector<std::string> texts;
  for (const PrintLine& print : prints) texts.push_back(print.text);
  return texts;
}

bool was_printed(const std::vector<PrintLine>& prints, const std::string& text) {
  for (const PrintLine& print : prints) {
    if (print.text == text) return true;
  }
  return false;
}

}  // namespace vortan::test_support
