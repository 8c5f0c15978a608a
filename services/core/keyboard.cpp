// The typed-key queue, the keyboard controller's last byte and line input.
#include "core/internal.hpp"
#include "vortan/backend.hpp"
#include "vortan/services.hpp"

namespace vortan {
namespace {

constexpr char KEY_BACKSPACE = '\b';
constexpr char KEY_ENTER = '\r';
constexpr char KEY_ESCAPE = 27;
constexpr std::size_t LONGEST_LINE = 255;

// Where the typed line stands: the item rules of a typed answer. Returns
// false when the line holds more than one item (a comma outside quotes).
bool single_item(const std::string& line, std::string& item) {
  const std::string text = trim_leading_blanks(line);
  if (!text.empty() && text[0] == '"') {
    const auto closing = text.find('"', 1);
    if (closing == std::string::npos) {
      item = text.substr(1);
      return true;
    }
    item = text.substr(1, closing - 1);
    const std::string rest = trim_leading_blanks(text.substr(closing + 1));
    return rest.empty() || rest[0] != ',';
  }
  if (text.find(',') != std::string::npos) return false;
  item = trim_trailing_blanks(text);
  return true;
}

}  // namespace

void Machine::key_down(int make_code, const std::string& text) {
  scan_code = make_code & 0xFF;
  if (!text.empty() && key_queue.size() < KEY_QUEUE_CAPACITY) key_queue.push_back(text);
}

void Machine::key_up(int make_code) { scan_code = (make_code & 0x7F) | 0x80; }

std::string Services::read_queue_entry() {
  backend_.poll();
  detail::deliver_quit(machine_);
  if (machine_.quit_delivered || machine_.key_queue.empty()) return {};
  std::string key = std::move(machine_.key_queue.front());
  machine_.key_queue.pop_front();
  return key;
}

std::string Services::read_key() {
  std::string key = read_queue_entry();
  return key == GAMEPAD_BACK_ENTRY ? std::string(1, KEY_ESCAPE) : key;
}

int Services::last_scan_code() {
  backend_.poll();
  detail::deliver_quit(machine_);
  return machine_.scan_code;
}

void Services::drain_keys() {
  while (!read_key().empty()) {}
}

void Services::wait_for_new_key() {
  drain_keys();
  while (!machine_.quit_delivered) {
    if (!read_key().empty()) return;
    backend_.wait_for_input();
    detail::restart_delay_pacing(machine_, backend_.now());
  }
}

// Reads one typed line at the cursor: printable characters are echoed,
// backspace takes back the last one, Esc the whole line, Enter ends it.
// Extended keys are ignored. A gamepad's B is Esc, or with `back_leaves` ends
// the line with no value. The cursor then goes to the next row.
std::optional<std::string> Services::read_typed_line(bool back_leaves) {
  // Also when a quit or a failure ends the line.
  struct TextWanted {
    bool& wanted;
    explicit TextWanted(bool& flag) : wanted(flag) { wanted = true; }
    ~TextWanted() { wanted = false; }
    TextWanted(const TextWanted&) = delete;
    TextWanted& operator=(const TextWanted&) = delete;
  } text_wanted(machine_.text_wanted);
  const int row = machine_.cursor_row;
  const int column = machine_.cursor_column;
  std::string line;
  bool left = false;
  auto erase_last = [&] {
    line.pop_back();
    --machine_.cursor_column;
    const int keep = machine_.cursor_column;
    detail::put_characters(machine_, " ");
    machine_.cursor_column = keep;
  };
  while (!machine_.quit_delivered) {
    std::string key = read_queue_entry();
    if (key == GAMEPAD_BACK_ENTRY) {
      if (back_leaves) {
        left = true;
        break;
      }
      key = std::string(1, KEY_ESCAPE);
    }
    if (key.empty()) {
      if (!machine_.quit_delivered) {
        backend_.wait_for_input();
        detail::restart_delay_pacing(machine_, backend_.now());
      }
      continue;
    }
    if (key.size() != 1) continue;  // an extended key
    const char typed = key[0];
    if (typed == KEY_ENTER) break;
    if (typed == KEY_BACKSPACE) {
      if (!line.empty()) erase_last();
    } else if (typed == KEY_ESCAPE) {
      while (!line.empty()) erase_last();
    } else if (static_cast<unsigned char>(typed) >= 32 && line.size() < LONGEST_LINE &&
               machine_.cursor_column <= detail::text_columns_shown(machine_)) {
      line += typed;
      detail::put_characters(machine_, key);
    }
  }
  backend_.log_print(machine_.mode == ScreenMode::GRAPHICS ? 'G' : 'T', row, column, machine_.text_foreground, line);
  detail::next_row(machine_);
  if (left) return std::nullopt;
  return line;
}

std::optional<std::string> Services::input_text_or_back(std::string_view prompt) {
  for (;;) {
    print_text(prompt, Ending::NONE);
    const std::optional<std::string> line = read_typed_line(true);
    if (!line) return std::nullopt;
    std::string item;
    if (single_item(*line, item) || machine_.quit_delivered) return item;
    print_text("Redo from start", Ending::NEWLINE);
  }
}

std::optional<std::string> Services::input_line_or_back(std::string_view prompt) {
  print_text(prompt, Ending::NONE);
  return read_typed_line(true);
}

std::string Services::input_text(std::string_view prompt) {
  for (;;) {
    print_text(prompt, Ending::NONE);
    const std::string line = *read_typed_line(false);
    std::string item;
    if (single_item(line, item) || machine_.quit_delivered) return item;
    print_text("Redo from start", Ending::NEWLINE);
  }
}

std::string Services::input_line(std::string_view prompt) {
  print_text(prompt, Ending::NONE);
  return *read_typed_line(false);
}

}  // namespace vortan
