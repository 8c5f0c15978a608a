// Reading the items of a sequential file: texts and numbers separated by
// commas or line ends.
#include "core/file_table.hpp"
#include "vortan/services.hpp"

namespace vortan {
namespace {

// DOS text files may end with this marker; nothing after it is data.
constexpr char END_OF_FILE_MARK = 0x1A;

bool at_data_end(const OpenFile& file) {
  return file.position >= file.data.size() || file.data[file.position] == END_OF_FILE_MARK;
}

char current(const OpenFile& file) { return file.data[file.position]; }

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_line_end(char c) { return c == '\r' || c == '\n'; }

// Blanks, tabs and line feeds before an item; before a number also whole
// empty lines, so a blank line never reads as a number. (Before a text an
// empty line is an empty text.)
void skip_to_item(OpenFile& file, bool number) {
  while (!at_data_end(file) &&
         (is_blank(current(file)) || current(file) == '\n' || (number && current(file) == '\r'))) {
    if (current(file) == '\n') {
      ++file.line;
    } else if (current(file) == '\r' &&
               (file.position + 1 >= file.data.size() || file.data[file.position + 1] != '\n')) {
      ++file.line;  // a line end of a carriage return alone
    }
    ++file.position;
  }
  if (at_data_end(file))
    throw ServiceError(std::string(ERROR_PAST_END), file.name + " line " + std::to_string(file.line));
}

// After an item: blanks, then one comma or one line end.
void finish_item(OpenFile& file) {
  while (!at_data_end(file) && is_blank(current(file))) ++file.position;
  if (at_data_end(file)) return;
  if (current(file) == ',') {
    ++file.position;
  } else if (current(file) == '\r') {
    ++file.position;
    if (!at_data_end(file) && current(file) == '\n') ++file.position;
    ++file.line;
  } else if (current(file) == '\n') {
    ++file.position;
    ++file.line;
  }
}

std::string read_text_item(OpenFile& file) {
  skip_to_item(file, false);
  std::string value;
  if (current(file) == '"') {
    ++file.position;
    while (!at_data_end(file) && current(file) != '"' && !is_line_end(current(file)))
      value += file.data[file.position++];
    if (!at_data_end(file) && current(file) == '"') ++file.position;
  } else {
    while (!at_data_end(file) && current(file) != ',' && !is_line_end(current(file)))
      value += file.data[file.position++];
    value = trim_trailing_blanks(value);
  }
  finish_item(file);
  return value;
}

double read_number_item(OpenFile& file) {
  skip_to_item(file, true);
  std::string token;
  while (!at_data_end(file) && !is_blank(current(file)) && current(file) != ',' && !is_line_end(current(file))) {
    token += file.data[file.position++];
  }
  finish_item(file);
  return text_value(token);
}

}  // namespace

void Services::read_item(double file_number, std::string& text) {
  text = read_text_item(files_->entry(file_number, false));
}

void Services::read_item(double file_number, float& number) {
  number = static_cast<float>(read_number_item(files_->entry(file_number, false)));
}

void Services::read_item(double file_number, double& number) {
  number = read_number_item(files_->entry(file_number, false));
}

// True when nothing but blanks, tabs and line ends remain: no further item
// can be read, so a loop "until the end, read a record" stops cleanly before
// a trailing empty line.
bool Services::at_end_of_file(double file_number) {
  const OpenFile& file = files_->entry(file_number, false);
  for (std::size_t i = file.position; i < file.data.size(); ++i) {
    const char c = file.data[i];
    if (c == END_OF_FILE_MARK) return true;
    if (!is_blank(c) && !is_line_end(c)) return false;
  }
  return true;
}

}  // namespace vortan
