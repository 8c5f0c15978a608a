// Reading the items of a sequential text file: texts and numbers separated by
// commas or line ends. The one reader of the programs' item files: the
// services read an open file with it, and whoever judges a file without
// running a program (the launcher's check, the menu) reads the same bytes
// with it, so both see the same items.
#pragma once

#include <cstddef>
#include <string>

namespace vortan {

class ItemReader {
 public:
  // `name` is the file as the program spells it, for messages.
  ItemReader(std::string data, std::string name);

  // The next text item: a quoted text up to the next double quote (commas and
  // blanks kept), else up to the next comma or line end without its trailing
  // blanks. The next number item: up to the next blank, comma or line end,
  // read as text_value reads it. Both throw ServiceError "Input past end of
  // file" when no item is left.
  std::string read_text();
  double read_number();
  // True when only blanks, tabs and line ends (or a Ctrl-Z end mark) are left.
  bool at_end() const;
  // Where the next read starts, for messages: "line L".
  std::string position() const;
  // The byte of the data where the next read starts.
  std::size_t offset() const { return position_; }
  const std::string& name() const { return name_; }

 private:
  bool at_data_end() const;
  char current() const { return data_[position_]; }
  void skip_to_item(bool number);
  void finish_item();

  std::string data_;
  std::string name_;
  std::size_t position_ = 0;
  int line_ = 1;
};

}  // namespace vortan
