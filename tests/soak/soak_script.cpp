#include "soak_script.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>
#include <string_view>
#include <vector>

#include "soak_random.hpp"

namespace vortan::soak {
namespace {

struct Line {
  double time;
  int order;  // lines of one time keep the order they were made in
  std::string text;
};

class ScriptBuilder {
 public:
  explicit ScriptBuilder(std::uint64_t seed) : random_(seed) {}

  SoakRandom& random() { return random_; }

  void add(double time, const std::string& event) { lines_.push_back({time, order_++, event}); }
  void press(double time, std::string_view key) { add(time, "press " + std::string(key)); }
  void release(double time, std::string_view key) { add(time, "release " + std::string(key)); }
  // `type` presses each character for 10 ms, one every 20 ms: the time the
  // text takes to type.
  double type(double time, const std::string& text, int keys) {
    add(time, "type " + text);
    return time + 0.02 * keys + 0.01;
  }

  std::string lines() {
    std::stable_sort(lines_.begin(), lines_.end(), [](const Line& a, const Line& b) {
      return a.time < b.time || (a.time == b.time && a.order < b.order);
    });
    std::string script;
    char time[32];
    for (const Line& line : lines_) {
      std::snprintf(time, sizeof time, "%.9f", line.time);
      script += "at " + std::string(time) + " " + line.text + "\n";
    }
    return script;
  }

 private:
  SoakRandom random_;
  std::vector<Line> lines_;
  int order_ = 0;
};

constexpr std::array<std::string_view, 4> ARROWS = {"UP", "DOWN", "LEFT", "RIGHT"};
// Keys pressed and released on their own: the main loop's command keys
// (the small s, "," and ".", "=" which is "+" unshifted), keys it ignores
// ("z", "0"), keys that answer the waits and dialogues, and function keys.
constexpr std::array<std::string_view, 17> SINGLE_KEYS = {
    "S", "Z", "0", "=", ",", ".", "SPACE", "ENTER", "ESC", "BACKSPACE", "TAB", "F1", "F3", "F10", "5", "K", "Y"};
// Typed with their shifted text: "+" (held cards), capitals (cheat keys,
// the capital S that also toggles the sound, Z that is not fed).
constexpr std::array<std::string_view, 7> TYPED_KEYS = {"+", "S", "Z", "A", "Y", "8", ":"};
// Answers to "Save number?": slots, numbers that match no slot, and texts
// that are not numbers.
constexpr std::array<std::string_view, 14> SLOT_ANSWERS = {"0",   "1",   "4", "7",  "9",   "10",       "-1",
                                                           "3.5", "abc", "",  " 2", "&H3", "12345678", "5,6"};
constexpr std::string_view NAME_CHARACTERS = "ABCabcxyz 0129,.-*\"'!";

// Letters of level codes (A to Y), leaving out Q: typed where no dialogue
// waits, a capital Q is the quit key, and the stream quits seldom on purpose.
constexpr std::string_view CODE_LETTERS = "ABCDEFGHIJKLMNOPRSTUVWXY";

std::string random_letters(SoakRandom& random, int count, bool capitals_only) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const char letter = CODE_LETTERS[random.below(CODE_LETTERS.size())];
    text += capitals_only || random.chance(0.7) ? letter : static_cast<char>(letter - 'A' + 'a');
  }
  return text;
}

std::string random_name(SoakRandom& random) {
  if (random.chance(0.1)) return "*Nothing";
  const std::size_t length = random.below(13);
  std::string name;
  for (std::size_t i = 0; i < length; ++i) name += NAME_CHARACTERS[random.below(NAME_CHARACTERS.size())];
  return name;
}

}  // namespace

std::string random_key_lines(std::uint64_t seed, double from, double to, bool leave_intro, double pace) {
  ScriptBuilder script(seed);
  SoakRandom& random = script.random();
  double t = from + 0.001;
  if (leave_intro) {
    script.press(t, "SPACE");
    script.release(t + 0.005, "SPACE");
    t += 0.01;
  }
  std::array<double, 4> arrow_up_at{};  // when each held arrow comes up
  while (t < to) {
    const double kind = random.real();
    if (kind < 0.45) {
      // An arrow held from a moment to a good stretch; others may be held
      // at the same time.
      const std::size_t a = random.below(ARROWS.size());
      if (arrow_up_at[a] <= t) {
        const double hold = pace * (random.chance(0.8) ? random.between(0.0005, 0.05) : random.between(0.05, 0.6));
        script.press(t, ARROWS[a]);
        script.release(t + hold, ARROWS[a]);
        arrow_up_at[a] = t + hold;
      }
    } else if (kind < 0.70) {
      const std::string_view key = SINGLE_KEYS[random.below(SINGLE_KEYS.size())];
      const double hold = random.between(0.002, 0.03);
      script.press(t, key);
      script.release(t + hold, key);
    } else if (kind < 0.80) {
      const std::string_view key = TYPED_KEYS[random.below(TYPED_KEYS.size())];
      script.type(t, std::string(key), 1);
    } else if (kind < 0.86) {
      // F2, then an answer to "Save number?" and one to "Name?".
      double at = script.type(t, "{F2}", 1) + random.between(0.001, 0.05);
      const std::string slot(SLOT_ANSWERS[random.below(SLOT_ANSWERS.size())]);
      at = script.type(at, slot + "{ENTER}", static_cast<int>(slot.size()) + 1) + random.between(0.001, 0.05);
      const std::string name = random_name(random);
      t = script.type(at, name + "{ENTER}", static_cast<int>(name.size()) + 1);
    } else if (kind < 0.93) {
      // A level code (right only by chance), typed with Enter.
      const std::string code = random_letters(random, 4, random.chance(0.8));
      t = script.type(t, code + "{ENTER}", 5);
    } else if (kind < 0.945) {
      t = script.type(t, "KQT862", 6);
    } else if (kind < 0.9452) {
      // The quit key, seldom, so that most games play their passes.
      script.type(t, random.chance(0.5) ? "q" : "Q", 1);
    }
    t += pace * (random.chance(0.9) ? random.between(0.001, 0.06) : random.between(0.06, 0.5));
  }
  return script.lines();
}

RouteStart route_without_quit(const std::string& route_script) {
  RouteStart start;
  std::istringstream lines(route_script);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string at, time, event;
    words >> at >> time >> event;
    if (at != "at") {
      start.lines += line + "\n";  // comments and blank lines
      continue;
    }
    if (event == "quit") continue;
    start.end = std::max(start.end, std::stod(time));
    start.lines += line + "\n";
  }
  return start;
}

}  // namespace vortan::soak
