// Reading a level file record by record, keeping the file name and the
// position of the record being read for every message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vortan/services.hpp"

namespace vortan::game {

// A level that does not fit the game's tables. Its text says what is wrong,
// its detail names the file and the record.
class LevelRefused : public ServiceError {
 public:
  using ServiceError::ServiceError;
};

// "levels\level" followed by the level number's digits, no extension.
std::string level_file_name(double level_number);

// True when the real rounds (to nearest, ties to even) to a whole number from
// `low` to `high`: a valid index of a table with those bounds.
bool rounds_into(float value, int low, int high);

class LevelReader {
 public:
  // Opens the level file as file 1; the destructor closes it if close() was
  // not reached.
  LevelReader(Services& services, std::string file_name);
  ~LevelReader();
  LevelReader(const LevelReader&) = delete;
  LevelReader& operator=(const LevelReader&) = delete;

  bool at_end();
  // Marks the start of the next record: its number and its line.
  void begin_record();
  // The next number of the file, as a real.
  float number();
  // A real rounded to nearest (ties to even) for a signed 16-bit field;
  // refuses the level when it does not fit one.
  std::int16_t field(float value, std::string_view what);
  [[noreturn]] void refuse(const std::string& what) const;
  // "levels\level7, record 3, line 4": where the current record starts.
  std::string where() const;
  const std::string& file_name() const { return file_name_; }
  void close();

 private:
  Services& services_;
  std::string file_name_;
  int record_number_ = 0;
  std::string record_position_;
  bool open_ = false;
};

}  // namespace vortan::game
