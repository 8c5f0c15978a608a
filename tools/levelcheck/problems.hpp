// A finding of the level checker: what would make the level fail or
// misbehave, and the record it is about.
#pragma once

#include <string>
#include <vector>

#include "levelcheck/level_records.hpp"

namespace vortan::levels {

// A place on the screen as findings name it: "(x, y)".
std::string place_text(int x, int y);

struct Problem {
  int record = 0;     // 0: the level as a whole
  std::string where;  // "record 7, line 7, cannon 3"; empty for the whole level
  std::string message;
};

class Problems {
 public:
  explicit Problems(const LevelRecords& records) : records_(records) {}
  // A finding about record `record` (1-based; 0 for the whole level).
  void add(int record, std::string message);
  // A finding about the record that makes object `object` of records of
  // the kinds `is_kind` accepts (cannon 3, terminal 2 ...).
  template <typename IsKind>
  void add_for(IsKind is_kind, int object, std::string message) {
    for (const LevelRecord& r : records_.records) {
      if (is_kind(r.kind) && r.object == object) {
        add(r.number, std::move(message));
        return;
      }
    }
    add(0, std::move(message));
  }
  const std::vector<Problem>& list() const { return list_; }
  std::vector<Problem> take() { return std::move(list_); }

 private:
  const LevelRecords& records_;
  std::vector<Problem> list_;
};

}  // namespace vortan::levels
