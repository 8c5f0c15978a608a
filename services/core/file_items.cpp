// Reading the items of a sequential file: texts and numbers separated by
// commas or line ends.
#include "core/file_table.hpp"
#include "vortan/items.hpp"
#include "vortan/services.hpp"

namespace vortan {
namespace {

// DOS text files may end with this marker; nothing after it is data.
constexpr char END_OF_FILE_MARK = 0x1A;

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_line_end(char c) { return c == '\r' || c == '\n'; }

}  // namespace

ItemReader::ItemReader(std::string data, std::string name) : data_(std::move(data)), name_(std::move(name)) {}

bool ItemReader::at_data_end() const { return position_ >= data_.size() || data_[position_] == END_OF_FILE_MARK; }

// Blanks, tabs and line feeds before an item; before a number also whole
// empty lines, so a blank line never reads as a number. (Before a text an
// empty line is an empty text.)
void ItemReader::skip_to_item(bool number) {
  while (!at_data_end() && (is_blank(current()) || current() == '\n' || (number && current() == '\r'))) {
    if (current() == '\n') {
      ++line_;
    } else if (current() == '\r' && (position_ + 1 >= data_.size() || data_[position_ + 1] != '\n')) {
      ++line_;  // a line end of a carriage return alone
    }
    ++position_;
  }
  if (at_data_end()) throw ServiceError(std::string(ERROR_PAST_END), name_ + " line " + std::to_string(line_));
}

// After an item: blanks, then one comma or one line end.
void ItemReader::finish_item() {
  while (!at_data_end() && is_blank(current())) ++position_;
  if (at_data_end()) return;
  if (current() == ',') {
    ++position_;
  } else if (current() == '\r') {
    ++position_;
    if (!at_data_end() && current() == '\n') ++position_;
    ++line_;
  } else if (current() == '\n') {
    ++position_;
    ++line_;
  }
}

std::string ItemReader::read_text() {
  skip_to_item(false);
  std::string value;
  if (current() == '"') {
    ++position_;
    while (!at_data_end() && current() != '"' && !is_line_end(current())) value += data_[position_++];
    if (!at_data_end() && current() == '"') ++position_;
  } else {
    while (!at_data_end() && current() != ',' && !is_line_end(current())) value += data_[position_++];
    value = trim_trailing_blanks(value);
  }
  finish_item();
  return value;
}

double ItemReader::read_number() {
  skip_to_item(true);
  std::string token;
  while (!at_data_end() && !is_blank(current()) && current() != ',' && !is_line_end(current())) {
    token += data_[position_++];
  }
  finish_item();
  return text_value(token);
}

// True when nothing but blanks, tabs and line ends remain: no further item
// can be read, so a loop "until the end, read a record" stops cleanly before
// a trailing empty line.
bool ItemReader::at_end() const {
  for (std::size_t i = position_; i < data_.size(); ++i) {
    const char c = data_[i];
    if (c == END_OF_FILE_MARK) return true;
    if (!is_blank(c) && !is_line_end(c)) return false;
  }
  return true;
}

std::string ItemReader::position() const { return "line " + std::to_string(line_); }

void Services::read_item(double file_number, std::string& text) {
  text = files_->entry(file_number, false).items().read_text();
}

void Services::read_item(double file_number, float& number) {
  number = static_cast<float>(files_->entry(file_number, false).items().read_number());
}

void Services::read_item(double file_number, double& number) {
  number = files_->entry(file_number, false).items().read_number();
}

bool Services::at_end_of_file(double file_number) { return files_->entry(file_number, false).items().at_end(); }

ItemReader& Services::file_items(double file_number) { return files_->entry(file_number, false).items(); }

}  // namespace vortan
