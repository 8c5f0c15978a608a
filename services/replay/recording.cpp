// The text form of a recording: writing one call a line and reading the file
// back.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "vortan/read_file.hpp"
#include "vortan/replay.hpp"
#include "vortan/services.hpp"
#include "vortan/text_lines.hpp"

namespace vortan {
namespace {

// The shortest form that reads back as exactly the same double.
std::string exact_number(double value) {
  // Seventeen significant digits are enough to bring any finite double back unchanged. The longest
  // such text, a negative number with a three-digit exponent, takes 24 characters, so the buffer
  // cannot cut it short.
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// The one place where the kinds are spelled: recorded_call_line writes these words and
// kind_of_word searches them, so both directions agree. The "?" is for a value outside the cases
// and is not accepted when read back.
const char* kind_word(RecordedCall::Kind kind) {
  switch (kind) {
    case RecordedCall::Kind::ATTACH: return "attach";
    case RecordedCall::Kind::TIME_OF_DAY: return "day";
    case RecordedCall::Kind::NOW: return "now";
    case RecordedCall::Kind::WAIT_UNTIL: return "wait";
    case RecordedCall::Kind::WAIT_FOR_INPUT: return "input";
    case RecordedCall::Kind::POLL: return "poll";
  }
  return "?";
}

std::optional<RecordedCall::Kind> kind_of_word(std::string_view word) {
  using Kind = RecordedCall::Kind;
  // This list is kept by hand: a kind added to the enum must be added here too, or the lines
  // written for it are refused as no kind of call.
  for (Kind kind : {Kind::ATTACH, Kind::TIME_OF_DAY, Kind::NOW, Kind::WAIT_UNTIL, Kind::WAIT_FOR_INPUT, Kind::POLL}) {
    if (word == kind_word(kind)) return kind;
  }
  return std::nullopt;
}

// The digit's value, or -1 for any other character. Capitals are read as well, though hex_bytes
// writes small letters.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a line of the file word by word, reporting mistakes with its place.
class LineReader {
 public:
  // words_ works on its own copy of the line, but line_ only views the caller's text, which must
  // outlive the reader because fail() quotes it.
  LineReader(std::string_view line, std::string source, int number)
      : words_(std::string(line)), source_(std::move(source)), number_(number), line_(line) {}

  // At the end of the line this returns false and leaves `word` untouched. Callers that ignore the
  // result therefore pass an empty string and take a still empty one as a missing word.
  bool next(std::string& word) { return static_cast<bool>(words_ >> word); }
  // What is left of the line without its leading blanks; blanks inside it are kept. It is empty
  // when nothing is left, which is how parse_recording checks that a line has ended.
  std::string rest() {
    std::string text;
    std::getline(words_ >> std::ws, text);
    return text;
  }

  [[noreturn]] void fail(const std::string& what) const {
    throw ServiceError("Bad recording",
                       source_ + " line " + std::to_string(number_) + ": " + what + ": " + std::string(line_));
  }

  double number(const std::string& word) const {
    if (word.empty()) fail("a number is missing");
    char* end = nullptr;
    // strtod sets errno on a number out of range but does not clear it on success, so an ERANGE
    // left by an earlier call would condemn a good number.
    errno = 0;
    const double value = std::strtod(word.c_str(), &end);
    // Times, deadlines and codes are finite: strtod also reads "nan" and
    // "inf", which no recorder writes and no comparison or conversion of a
    // call can take.
    if (*end != '\0' || errno == ERANGE || !std::isfinite(value)) fail("\"" + word + "\" is not a number");
    return value;
  }

  // An empty text is valid here and gives no bytes, which an empty file relies on.
  std::string bytes(std::string_view hex) const {
    auto bytes = bytes_from_hex(hex);
    if (!bytes) fail(std::string("\"").append(hex).append("\" is not hexadecimal bytes"));
    return *bytes;
  }

 private:
  std::istringstream words_;
  std::string source_;
  int number_;
  std::string_view line_;
};

// A pointer event as a recording spells it: "d40:60", "u40:60r", "m12:3".
std::string pointer_event_text(const PointerEvent& event) {
  const char kind = event.kind == PointerEvent::Kind::DOWN ? 'd' : event.kind == PointerEvent::Kind::UP ? 'u' : 'm';
  std::string text = kind + std::to_string(event.x) + ":" + std::to_string(event.y);
  // Only the right button is marked; without the "r", pointer_event_of leaves the button at
  // PointerEvent's default.
  if (event.button == PointerButton::RIGHT) text += 'r';
  return text;
}

// The reverse of pointer_event_text. "u40:60r" loses its "u" (UP), then its "r" (RIGHT), and
// "40:60" splits at the colon into x 40 and y 60. Mistakes give no value instead of an exception,
// so that read_delivery can report them with the line.
std::optional<PointerEvent> pointer_event_of(std::string_view text) {
  PointerEvent event;
  if (text.empty()) return std::nullopt;
  switch (text.front()) {
    case 'd': event.kind = PointerEvent::Kind::DOWN; break;
    case 'u': event.kind = PointerEvent::Kind::UP; break;
    case 'm': event.kind = PointerEvent::Kind::MOVE; break;
    default: return std::nullopt;
  }
  text.remove_prefix(1);
  if (!text.empty() && text.back() == 'r') {
    event.button = PointerButton::RIGHT;
    text.remove_suffix(1);
  }
  const std::size_t colon = text.find(':');
  // At most three digits are taken, so the value stays below 1000 and cannot overflow; signs and
  // blanks are refused. With `most` at 319, "319" passes and "320" does not.
  const auto whole = [](std::string_view digits, int most) -> std::optional<int> {
    if (digits.empty() || digits.size() > 3) return std::nullopt;
    int value = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    if (value > most) return std::nullopt;
    return value;
  };
  if (colon == std::string_view::npos) return std::nullopt;
  const std::optional<int> x = whole(text.substr(0, colon), SCREEN_WIDTH - 1);
  // A second colon ends up in this part and is refused as a non-digit.
  const std::optional<int> y = whole(text.substr(colon + 1), SCREEN_HEIGHT - 1);
  if (!x || !y) return std::nullopt;
  event.x = *x;
  event.y = *y;
  return event;
}

// The fields after the kind of a wait or a poll.
void read_delivery(LineReader& reader, RecordedCall& call) {
  // The fields may come in any order. "@1.5 +61,0d s30" gives time 1.5, the added keys "a" and
  // carriage return, and scan code 30.
  std::string word;
  bool has_time = false;
  while (reader.next(word)) {
    if (word[0] == '@') {
      call.time = reader.number(word.substr(1));
      has_time = true;
    } else if (word[0] == '+' || word[0] == '=') {
      // A list read earlier on the line shows either by the flag or by its keys, since a "+" with
      // no keys is refused below. A "=" and a "+" on one line are therefore refused too.
      if (call.queue_replaced || !call.keys.empty()) reader.fail("more than one list of keys");
      call.queue_replaced = word[0] == '=';
      std::string_view list = std::string_view(word).substr(1);
      while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        if (item.empty() && !call.queue_replaced) reader.fail("an empty key text");
        call.keys.push_back(reader.bytes(item));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
      }
      // A lone "=" is meaningful, a queue replaced by an empty one, while a lone "+" would say
      // nothing.
      if (!call.queue_replaced && call.keys.empty()) reader.fail("an empty list of keys");
    } else if (word.size() >= 2 && word[0] == 'p' && (word[1] == '+' || word[1] == '=')) {
      if (call.pointer_replaced || !call.pointer.empty()) reader.fail("more than one list of pointer events");
      call.pointer_replaced = word[1] == '=';
      std::string_view list = std::string_view(word).substr(2);
      while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::optional<PointerEvent> event = pointer_event_of(list.substr(0, comma));
        if (!event) reader.fail("\"" + std::string(list.substr(0, comma)) + "\" is not a pointer event");
        call.pointer.push_back(*event);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
      }
      if (!call.pointer_replaced && call.pointer.empty()) reader.fail("an empty list of pointer events");
    } else if (word[0] == 's') {
      const double code = reader.number(word.substr(1));
      // The range and whole-number test comes before the conversion to int, so 30.5 is refused,
      // not cut to 30.
      if (!(code >= 0 && code <= 255 && code == std::floor(code))) reader.fail("a scan code is 0 to 255");
      call.scan_code = static_cast<int>(code);
    } else if (word == "quit") {
      call.quit = true;
    } else {
      reader.fail("\"" + word + "\" is not a field of a call");
    }
  }
  // A flag of its own is needed because 0 is a valid time.
  if (!has_time) reader.fail("the time (@) is missing");
}

}  // namespace

std::string hex_bytes(std::string_view bytes) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    // Where char is signed, a byte from 0x80 up would be negative and index outside DIGITS. As
    // unsigned, 0xe9 gives 14 and 9, written "e9".
    const auto byte = static_cast<unsigned char>(c);
    hex += DIGITS[byte >> 4];
    hex += DIGITS[byte & 15];
  }
  return hex;
}

// Two digits make a byte, so an odd count is refused. An empty text gives an empty string, which
// is not the same as no value.
std::optional<std::string> bytes_from_hex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = hex_digit(hex[i]);
    const int low = hex_digit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

// When a key occurs more than once, the first note wins; parse_recording keeps duplicates.
std::optional<std::string> Recording::note(std::string_view key) const {
  for (const auto& [name, value] : notes) {
    if (name == key) return value;
  }
  return std::nullopt;
}

// The line has no line end. Attach stands alone, and day and now carry only their number; the
// other kinds go on to the fields that read_delivery reads, as in "wait 2.5 @2.5 +61 s30".
std::string recorded_call_line(const RecordedCall& call) {
  using Kind = RecordedCall::Kind;
  std::string line = kind_word(call.kind);
  switch (call.kind) {
    case Kind::ATTACH: return line;
    case Kind::TIME_OF_DAY:
    case Kind::NOW: return line + " " + exact_number(call.value);
    case Kind::WAIT_UNTIL: line.append(" ").append(exact_number(call.value)); break;
    case Kind::WAIT_FOR_INPUT:
    case Kind::POLL: break;
  }
  line.append(" @").append(exact_number(call.time));
  // The flag is tested as well as the keys, so that a queue replaced by nothing is still written,
  // as a bare "=".
  if (call.queue_replaced || !call.keys.empty()) {
    line += call.queue_replaced ? " =" : " +";
    for (std::size_t i = 0; i < call.keys.size(); ++i) {
      if (i > 0) line += ',';
      line += hex_bytes(call.keys[i]);
    }
  }
  if (call.scan_code) line += " s" + std::to_string(*call.scan_code);
  if (call.pointer_replaced || !call.pointer.empty()) {
    line += call.pointer_replaced ? " p=" : " p+";
    for (std::size_t i = 0; i < call.pointer.size(); ++i) {
      if (i > 0) line += ',';
      line += pointer_event_text(call.pointer[i]);
    }
  }
  if (call.quit) line += " quit";
  return line;
}

// The order is header, then notes and files, then calls, then the end line. Text that stops before
// the end line is still returned, with `complete` left false.
Recording parse_recording(std::string_view text, std::string_view source_name) {
  Recording recording;
  const std::string source(source_name);
  bool header_seen = false;
  for (const TextLine& text_line : text_lines(text)) {
    std::string_view line = text_line.text;
    const int number = text_line.number;
    // Lines ending in "\r\n" must compare equal to the header and end lines, which are matched
    // whole.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    LineReader reader(line, source, number);
    if (!header_seen) {
      if (line != RECORDING_HEADER) reader.fail("not a Vortan recording (the first line is not the header)");
      header_seen = true;
      continue;
    }
    // Tested before the end line is recognised, so a second end line is refused as well. Empty
    // lines were skipped above and may follow.
    if (recording.complete) reader.fail("nothing goes after the end line");
    if (line == RECORDING_END) {
      recording.complete = true;
      continue;
    }
    std::string word;
    reader.next(word);
    if (word == "note" || word == "file" || word == "absent") {
      if (!recording.calls.empty()) reader.fail("notes and files go before the first call");
      std::string name;
      if (!reader.next(name)) reader.fail("a name is missing");
      if (word == "note") {
        recording.notes.emplace_back(name, reader.rest());
      } else if (word == "absent") {
        if (!reader.rest().empty()) reader.fail("an absent file has no bytes");
        // No value marks a file that did not exist, apart from an empty file, which is stored as
        // an empty string.
        recording.files.push_back({name, std::nullopt});
      } else {
        std::string hex;
        reader.next(hex);  // an empty file has no word here
        if (!reader.rest().empty()) reader.fail("more than the bytes of a file");
        recording.files.push_back({name, reader.bytes(hex)});
      }
      continue;
    }
    const auto kind = kind_of_word(word);
    if (!kind) reader.fail("\"" + word + "\" is not a kind of call");
    RecordedCall call;
    call.kind = *kind;
    call.line = number;
    using Kind = RecordedCall::Kind;
    if (*kind == Kind::ATTACH) {
      if (!reader.rest().empty()) reader.fail("attach takes nothing more");
    } else if (*kind == Kind::TIME_OF_DAY || *kind == Kind::NOW) {
      std::string value;
      reader.next(value);
      // A missing value leaves the string empty, which number() reports.
      call.value = reader.number(value);
      if (!reader.rest().empty()) reader.fail("more than one number");
      // A time of day, as a clock gives it: the session counts whole seconds
      // of it (the demos' turn), which an int holds only for these.
      if (*kind == Kind::TIME_OF_DAY && !(call.value >= 0 && call.value < SECONDS_PER_DAY)) {
        reader.fail("a time of day is from 0 to below 86400 seconds");
      }
    } else {
      if (*kind == Kind::WAIT_UNTIL) {
        std::string deadline;
        reader.next(deadline);
        call.value = reader.number(deadline);
      }
      read_delivery(reader, call);
    }
    recording.calls.push_back(std::move(call));
  }
  // Reached when the text has no line but empty ones, so there is no line for a LineReader to
  // quote.
  if (!header_seen) {
    throw ServiceError("Bad recording", source + ": empty, not a Vortan recording");
  }
  return recording;
}

Recording read_recording(const std::filesystem::path& path) {
  // The parser works on views into the text just read; that temporary lives until the whole
  // expression is done, so they stay valid throughout.
  return parse_recording(read_whole_file(path, path.string(), RECORDING_SIZE_LIMIT), path.string());
}

}  // namespace vortan
