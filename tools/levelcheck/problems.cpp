/*
 * Keeps findings in the order added; a record number from 1 to the record count gets a location,
 * any other, such as 0, none.
 */
#include "levelcheck/problems.hpp"

namespace vortan::levels {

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
