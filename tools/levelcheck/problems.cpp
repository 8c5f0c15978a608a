#include "levelcheck/problems.hpp"

namespace vortan::levels {

std::string place_text(int x, int y) {
  // Appended piece by piece: "(" + std::to_string(x) + ... sets off a false
  // -Wrestrict of GCC 12 at -O3.
  std::string text = "(";
  text.append(std::to_string(x)).append(", ").append(std::to_string(y)).append(")");
  return text;
}

void Problems::add(int record, std::string message) {
  Problem p;
  p.record = record;
  p.message = std::move(message);
  if (record >= 1 && record <= static_cast<int>(records_.records.size())) {
    const LevelRecord& r = records_.records[static_cast<std::size_t>(record - 1)];
    p.where = "record " + std::to_string(r.number) + ", " + r.line + ", " + record_object_name(r);
  }
  list_.push_back(std::move(p));
}

}  // namespace vortan::levels
