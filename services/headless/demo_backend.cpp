// The demo: the program runs on a script clock of its own, attached to its
// machine; the player's backend is attached to a copy of that machine with
// the notice drawn over it, so the notice never reaches the pixels the
// program reads back, and the player's keys and clicks reach the copy only,
// where they end the demo instead of steering the program.
#include <algorithm>

#include "core/internal.hpp"
#include "headless/headless_backend.hpp"
#include "headless/script_clock.hpp"
#include "vortan/demo.hpp"
#include "vortan/machine.hpp"

namespace vortan {
namespace {

// The picture and the player's keys are looked at at least this often.
constexpr double SHOW_STEP = 1.0 / 70;
// A demo that falls further behind real time than this (a slow machine, a
// window being dragged) goes on from where it is instead of racing.
constexpr double MOST_BEHIND = 0.25;
constexpr int NOTICE_ROW = 25;
constexpr int NOTICE_COLOUR = 15;  // white

class Demo final : public DemoBackend {
 public:
  Demo(Backend& shown, headless::Script script, std::string notice)
      : shown_(shown), clock_(std::move(script)), notice_(std::move(notice)) {}

  bool interrupted() const override { return interrupted_; }
  bool window_closed() const override { return closed_; }

  void attach(Machine& machine) override {
    program_ = &machine;
    clock_.attach(machine);
    display_ = Machine{};
    // A press of the pointer's button (a click, a tap) ends the demo too.
    display_.pointer_wanted = true;
    shown_version_ = 0;
    noticed_ = false;
    shown_.attach(display_);
    origin_ = shown_.now() - clock_.now();
  }
  void detach() override {
    clock_.detach();
    shown_.detach();
    program_ = nullptr;
  }
  double now() override { return clock_.now(); }
  // The routes are made at ten o'clock, as the headless backend starts.
  double start_time_of_day() override { return headless::DEFAULT_START_TIME_OF_DAY; }

  void wait_until(double deadline) override {
    clock_.wait_until(deadline);
    keep_pace();
  }
  void wait_for_input() override {
    clock_.wait_for_input();
    keep_pace();
  }
  void poll() override {
    clock_.poll();
    // A program that only polls still shows its picture and sees the player.
    if (clock_.now() - paced_at_ >= SHOW_STEP) keep_pace();
  }

  void start_tone(double start, double frequency, double seconds) override {
    shown_.start_tone(origin_ + start, frequency, seconds);
  }
  void stop_tone(double time) override { shown_.stop_tone(origin_ + time); }
  void beep(double time) override { shown_.beep(origin_ + time); }
  void log_tone(double start, double frequency, double ticks) override {
    shown_.log_tone(origin_ + start, frequency, ticks);
  }
  void log_beep(double time) override { shown_.log_beep(origin_ + time); }
  void log_print(char screen, int row, int column, int colour, std::string_view text) override {
    shown_.log_print(screen, row, column, colour, text);
  }

 private:
  // Sleeps on the player's backend until real time catches up with the
  // program's clock, showing the picture and looking for the player's keys.
  void keep_pace() {
    paced_at_ = clock_.now();
    if (stopped()) return;
    double target = origin_ + clock_.now();
    if (shown_.now() - target > MOST_BEHIND) {
      origin_ += shown_.now() - target;
      target = origin_ + clock_.now();
    }
    while (true) {
      show();
      const double until = std::min(target, shown_.now() + SHOW_STEP);
      shown_.wait_until(until);
      if (player_acted() || until >= target) return;
    }
  }

  // Copies what the program shows into the player's machine, the notice
  // over it.
  void show() {
    Machine& program = *program_;
    if (noticed_ && program.screen_version == shown_version_) return;
    shown_version_ = program.screen_version;
    // Marks the player's backend has not presented yet are kept, as a whole.
    const bool pending = !display_.screen_changes.empty();
    display_.mode = program.mode;
    display_.pixels = program.pixels;
    display_.palette = program.palette;
    display_.text_columns = program.text_columns;
    display_.cells = program.cells;
    display_.screen_changes = program.screen_changes;
    if (pending) display_.screen_changes.mark_everything();
    program.screen_changes.clear();
    const int columns = detail::text_columns_shown(display_);
    const int column = std::max(1, (columns - static_cast<int>(notice_.size())) / 2 + 1);
    display_.cursor_row = NOTICE_ROW;
    display_.cursor_column = column;
    display_.text_foreground = NOTICE_COLOUR;
    display_.text_background = 0;
    detail::put_characters(display_, notice_);
    if (!noticed_) {
      noticed_ = true;
      shown_.log_print(display_.mode == ScreenMode::GRAPHICS ? 'G' : 'T', NOTICE_ROW, column, NOTICE_COLOUR, notice_);
    }
  }

  // True when the player pressed a key or a button of the pointer, or closed
  // the window; the program is then asked to end. The pointer moving alone
  // does not end it.
  bool player_acted() {
    const auto pressed = [](const PointerEvent& event) { return event.kind == PointerEvent::Kind::DOWN; };
    if (display_.quit_requested) closed_ = true;
    else if (!display_.key_queue.empty() || display_.scan_code != 0) interrupted_ = true;
    else if (std::any_of(display_.pointer_events.begin(), display_.pointer_events.end(), pressed)) interrupted_ = true;
    display_.pointer_events.clear();
    if (!stopped()) return false;
    if (program_ != nullptr) program_->quit_requested = true;
    return true;
  }
  bool stopped() const { return closed_ || interrupted_; }

  Backend& shown_;
  headless::ScriptClock clock_;
  std::string notice_;
  Machine* program_ = nullptr;
  Machine display_;
  std::uint64_t shown_version_ = 0;
  bool noticed_ = false;
  double origin_ = 0;    // the player's time when the program's clock was 0
  double paced_at_ = 0;  // the program's time at the last look
  bool interrupted_ = false, closed_ = false;
};

}  // namespace

std::unique_ptr<DemoBackend> make_demo_backend(Backend& shown_on, std::string_view script_text,
                                               std::string_view source_name, std::string notice) {
  return std::make_unique<Demo>(shown_on, headless::parse_script(script_text, source_name), std::move(notice));
}

}  // namespace vortan
