/*
 * Puts a recording layer between the game and a headless backend: tones, beeps and prints are
 * stored and then passed on, and on_wait runs before a wait is handed down. ProgressRig builds the
 * chain in the order backend, services, game, because each is made from the one before. Tests then
 * look up the stored records, for instance by their exact text.
 */
#include "progress_rig.hpp"

#include "tests/support/headless_run.hpp"

namespace vortan::game::testing {

void ObservingBackend::attach(Machine& machine) {
  machine_ = &machine;
  inner_->attach(machine);
}

void ObservingBackend::detach() {
  machine_ = nullptr;
  inner_->detach();
}

void ObservingBackend::wait_until(double deadline) {
  // A set callback receives *machine_, so it needs a machine attached at the time of the wait.
  if (on_wait) on_wait(*machine_);
  inner_->wait_until(deadline);
}

void ObservingBackend::wait_for_input() {
  if (on_wait) on_wait(*machine_);
  inner_->wait_for_input();
}

void ObservingBackend::log_tone(double start, double frequency, double ticks) {
  tones.push_back({start, frequency, ticks});
  inner_->log_tone(start, frequency, ticks);
}

void ObservingBackend::log_beep(double time) {
  beeps.push_back(time);
  inner_->log_beep(time);
}

void ObservingBackend::log_print(char screen, int row, int column, int colour, std::string_view text) {
  PrintRecord record{{inner_->now(), screen, row, column, colour, std::string(text)}, {}, {}};
  // The two palette entries are copied now because the game may change them after the print; with
  // no machine attached they keep their initial values.
  if (machine_) {
    record.entry1 = machine_->palette[1];
    record.entry4 = machine_->palette[4];
  }
  prints.push_back(record);
  inner_->log_print(screen, row, column, colour, text);
}

std::string empty_level_text() { return "20,0,100,100,4\r\n0,0,0,0,0,0\r\n"; }

ProgressRig::ProgressRig(const std::string& script, Build build) {
  // The recording backend keeps the tones and prints; no log files.
  backend_ = std::make_unique<ObservingBackend>(test_support::make_script_backend(
      directory_.path(), script, {.tone_log = false, .print_log = false}));
  services_ = std::make_unique<Services>(*backend_, "", FilePlaces{directory_.path(), {}});
  game_ = std::make_unique<Game>(Game{*services_, build, {}});
}

ProgressRig::~ProgressRig() = default;

void ProgressRig::put_levels(std::initializer_list<int> numbers) const {
  for (int number : numbers) put("levels/level" + std::to_string(number), empty_level_text());
}

void ProgressRig::give_sprites() {
  for (SpriteImage& image : game_->state.sprite_images) {
    // 64 is 8 times 8, so the capacity and the pixel data agree with the size.
    image.capacity = 64;
    image.width = 8;
    image.height = 8;
    image.pixels.assign(64, 7);
  }
}

std::vector<PrintRecord> ProgressRig::prints_of(const std::string& text) const {
  std::vector<PrintRecord> found;
  for (const PrintRecord& p : backend_->prints)
    if (p.text == text) found.push_back(p);
  return found;
}

}  // namespace vortan::game::testing
