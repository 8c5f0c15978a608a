// A game on the headless machine in a fresh working directory, with a
// backend that also keeps what the game printed, played and waited for.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "tests/support/files.hpp"
#include "tests/support/logs.hpp"
#include "tests/support/reference_random.hpp"
#include "tests/support/temporary_folder.hpp"
#include "vortan/backend.hpp"
#include "vortan/machine.hpp"
#include "vortan/services.hpp"

namespace vortan::game::testing {

using test_support::read_file;
using test_support::ReferenceRandom;
using test_support::TemporaryFolder;
using test_support::ToneLine;
using test_support::write_file;

// A print as the print log has it, and the palette when it was printed.
struct PrintRecord : test_support::PrintLine {
  Rgb6 entry1, entry4;  // palette entries 1 and 4
};

// Delegates to the headless backend and keeps what the game printed, played
// and waited for.
class ObservingBackend : public Backend {
 public:
  explicit ObservingBackend(std::unique_ptr<Backend> inner) : inner_(std::move(inner)) {}

  std::vector<ToneLine> tones;
  std::vector<PrintRecord> prints;
  std::vector<double> beeps;
  // Called before every wait of the program, with the machine as it is then.
  std::function<void(const Machine&)> on_wait;

  void attach(Machine& machine) override;
  void detach() override;
  double now() override { return inner_->now(); }
  double start_time_of_day() override { return inner_->start_time_of_day(); }
  void wait_until(double deadline) override;
  void wait_for_input() override;
  void poll() override { inner_->poll(); }
  void start_tone(double start, double frequency, double seconds) override {
    inner_->start_tone(start, frequency, seconds);
  }
  void stop_tone(double time) override { inner_->stop_tone(time); }
  void beep(double time) override { inner_->beep(time); }
  void log_tone(double start, double frequency, double ticks) override;
  void log_beep(double time) override;
  void log_print(char screen, int row, int column, int colour, std::string_view text) override;

 private:
  std::unique_ptr<Backend> inner_;
  Machine* machine_ = nullptr;
};

// An empty level: only the top border, the player at (100, 100) facing right.
std::string empty_level_text();

class ProgressRig {
 public:
  // `script` is the headless input script; files are made before the game.
  explicit ProgressRig(const std::string& script, Build build = Build::MAIN);
  ~ProgressRig();

  std::filesystem::path file(const std::string& relative) const { return directory_.path() / relative; }
  void put(const std::string& relative, const std::string& bytes) const { write_file(file(relative), bytes); }
  // Level files "levels/level<n>" for each number, all the empty level.
  void put_levels(std::initializer_list<int> numbers) const;
  // Gives every sprite an 8x8 picture, so that drawing the player works
  // without the picture files.
  void give_sprites();

  ObservingBackend& backend() { return *backend_; }
  const ObservingBackend& backend() const { return *backend_; }
  Services& services() { return *services_; }
  Game& game() { return *game_; }
  GameState& state() { return game_->state; }

  // The prints whose text is exactly `text`.
  std::vector<PrintRecord> prints_of(const std::string& text) const;
  // True when some print had exactly this text.
  bool printed(const std::string& text) const { return !prints_of(text).empty(); }

 private:
  TemporaryFolder directory_{"vortan-progress"};
  std::unique_ptr<ObservingBackend> backend_;
  std::unique_ptr<Services> services_;
  std::unique_ptr<Game> game_;
};

}  // namespace vortan::game::testing
