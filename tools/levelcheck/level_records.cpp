/*
 * Reads a level file number by number into a list of records and puts into words what each one
 * makes. read_level_records takes the two header numbers, then read_fields takes as many more as
 * the kind calls for, with read_link_list for a terminal's three lists. The kind alone decides how
 * many numbers are taken, so the counts in read_fields must agree with the file's layout.
 */
#include "levelcheck/level_records.hpp"

#include "game/assets/level_reader.hpp"

namespace vortan::levels {

// Kinds are compared exactly: 2.5 is no cannon, and read_fields takes no numbers for such a
// record.
bool is_cannon_kind(float kind) { return kind == 1 || kind == 2 || kind == 3 || kind == 4; }
bool is_terminal_kind(float kind) { return kind == KIND_TALL_TERMINAL || kind == KIND_SMALL_TERMINAL; }

namespace {

// One terminal link list: the count, then the numbers or one placeholder.
// As the game's loader: the placeholder follows a count of 0 alone (after a
// negative count the next record begins).
void read_link_list(game::LevelReader& reader, std::vector<float>& values) {
  const float count = reader.number();
  values.push_back(count);
  if (count == 0) {
    values.push_back(reader.number());
    return;
  }
  // A count of 2.5 takes two numbers, a negative one none; 64 bounds the loop for an absurd count.
  for (int j = 1; j <= count && j <= 64; ++j) values.push_back(reader.number());
}

// The numbers of one record after its header; false at the end mark.
bool read_fields(game::LevelReader& reader, LevelRecord& record) {
  auto take = [&](int n) {
    for (int i = 0; i < n; ++i) record.values.push_back(reader.number());
  };
  const float kind = record.kind;
  if (kind == KIND_WALL) {
    take(4);
    // One number other than 0 makes it a wall.
    for (float v : record.values) {
      if (v != 0) return true;
    }
    return false;
  }
  if (is_cannon_kind(kind) || kind == KIND_FIELD) take(6);
  else if (kind == KIND_CARD || kind == KIND_START) take(3);
  else if (kind == KIND_EXIT) take(2);
  else if (kind == KIND_QUAD) {
    // The quad's number and its count n come first, then n pairs, then two more numbers: n = 3
    // gives 2 + 6 + 2 = 10 values.
    take(2);
    const float n = record.values[1];
    for (int j = 1; j <= n && j <= 64; ++j) take(2);
    take(2);
  } else if (is_terminal_kind(kind)) {
    take(3);
    for (int list = 0; list < 3; ++list) read_link_list(reader, record.values);
  }
  return true;
}

}  // namespace

LevelRecords read_level_records(Services& services, const std::string& name) {
  LevelRecords result;
  game::LevelReader reader(services, name);
  int cannons = 0, fields = 0, cards = 0, terminals = 0;
  // The reader is made outside the try, so an error thrown while making it reaches the caller
  // instead of becoming cut_short.
  try {
    while (!reader.at_end()) {
      reader.begin_record();
      LevelRecord record;
      record.number = static_cast<int>(result.records.size()) + 1;
      record.line = services.file_position(1);
      record.kind = reader.number();
      reader.number();  // the group mark
      const bool more = read_fields(reader, record);
      // Objects are counted after read_fields, so a record whose numbers run out uses up no object
      // number and is not listed.
      if (is_cannon_kind(record.kind)) record.object = ++cannons;
      else if (record.kind == KIND_FIELD) record.object = ++fields;
      else if (record.kind == KIND_CARD) record.object = ++cards;
      else if (is_terminal_kind(record.kind)) record.object = ++terminals;
      else if (record.kind == KIND_QUAD) record.object = round_to_int(record.values[0]);
      result.records.push_back(std::move(record));
      if (!more) {
        result.ended_by_mark = true;
        break;
      }
    }
  } catch (const ServiceError&) {
    result.cut_short = true;
  }
  return result;
}

int followed_links(float count, int most) {
  // The negated test also sends a count that is not a number to 0. With most = 5, a count of 2.7
  // gives 2 and 1e30 gives 5.
  if (!(count >= 1)) return 0;
  return count >= static_cast<float>(most) ? most : static_cast<int>(count);
}

std::string record_object_name(const LevelRecord& record) {
  const std::string number = std::to_string(record.object);
  if (is_cannon_kind(record.kind)) return "cannon " + number;
  if (is_terminal_kind(record.kind)) return "terminal " + number;
  if (record.kind == KIND_WALL) return "wall";
  if (record.kind == KIND_CARD) return "card " + number;
  if (record.kind == KIND_FIELD) return "force field " + number;
  if (record.kind == KIND_QUAD) return "quad cannon " + number;
  if (record.kind == KIND_EXIT) return "exit pass";
  if (record.kind == KIND_START) return "player start";
  // Any number the file holds, 1e30 too: as the game prints it.
  return "record of kind " + trim_leading_blanks(number_text(record.kind));
}

}  // namespace vortan::levels
