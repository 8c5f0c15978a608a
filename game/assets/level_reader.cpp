/*
 * Reads a level's numbers in sequence through one fixed file number and turns bad values into
 * refusals that say where they were found. begin_record has to come before a record's numbers,
 * since refuse and where report the count and position it stored.
 */
#include "game/assets/level_reader.hpp"

#include <cmath>

#include "vortan/text.hpp"

namespace vortan::game {

namespace {
constexpr double LEVEL_FILE = 1;
}  // namespace

std::string level_file_name(double level_number) {
  return "levels\\level" + trim_leading_blanks(number_text(level_number));
}

LevelReader::LevelReader(Services& services, std::string file_name)
    : services_(services), file_name_(std::move(file_name)) {
  services_.open_for_reading(file_name_, LEVEL_FILE);
  open_ = true;
}

LevelReader::~LevelReader() {
  if (!open_) return;
  try {
    services_.close_file(LEVEL_FILE);
  } catch (...) {
    // Already unwinding from the error that stopped the load.
  }
}

bool LevelReader::at_end() { return services_.at_end_of_file(LEVEL_FILE); }

void LevelReader::begin_record() {
  ++record_number_;
  // Taken before any number is read, so a message points to the record's start even when reading
  // has moved on.
  record_position_ = services_.file_position(LEVEL_FILE);
}

float LevelReader::number() {
  float value = 0;
  services_.read_items(LEVEL_FILE, value);
  return value;
}

// The negated test also refuses NaN. -32768.5 rounds to the even -32768 and fits; 32767.5 would
// become 32768.
std::int16_t LevelReader::field(float value, std::string_view what) {
  // Rounding keeps values from -32768.5 up to (not including) 32767.5 in range.
  if (!(value >= -32768.5f && value < 32767.5f)) {
    refuse("The " + std::string(what) + " " + trim_leading_blanks(number_text(value)) + " does not fit a 16-bit field");
  }
  return static_cast<std::int16_t>(round_to_int(value));
}

void LevelReader::refuse(const std::string& what) const { throw LevelRefused(what, where()); }

std::string LevelReader::where() const {
  std::string text = file_name_ + ", record " + std::to_string(record_number_);
  if (!record_position_.empty()) text += ", " + record_position_;
  return text;
}

void LevelReader::close() {
  // Cleared first, so the destructor does not close again if close_file throws.
  open_ = false;
  services_.close_file(LEVEL_FILE);
}

bool rounds_into(float value, int low, int high) {
  // Drops NaN and huge values before the integer conversion. With high 12, 12.5 then rounds to 12
  // and passes, 12.6 to 13 and fails.
  if (!(value > low - 1.0f && value < high + 1.0f)) return false;
  const int whole = round_to_int(value);
  return whole >= low && whole <= high;
}

}  // namespace vortan::game
