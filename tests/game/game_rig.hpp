// The game tests' rig: a game on the headless machine in a fresh working
// directory, with a backend that keeps what the game printed (and the palette
// at the time), played and waited for. One options struct says how the game
// starts; the defaults are a silent main build with no pictures and no data
// folder, and a script that only ends the run long after any test.
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "tests/support/files.hpp"
#include "tests/support/logs.hpp"
#include "tests/support/reference_random.hpp"
#include "tests/support/snapshots.hpp"
#include "tests/support/temporary_folder.hpp"
#include "vortan/delegating_backend.hpp"
#include "vortan/machine.hpp"
#include "vortan/services.hpp"

namespace vortan::game::testing {

using test_support::PrintLine;
using test_support::read_file;
using test_support::read_snapshot;
using test_support::ReferenceRandom;
using test_support::Snapshot;
using test_support::TemporaryFolder;
using test_support::ToneLine;
using test_support::write_crlf_file;
using test_support::write_file;

// The pictures the game has when the rig hands it over.
enum class Pictures {
  NONE,     // none: the text screen, an empty sprite table
  SHIPPED,  // the graphics screen and the shipped pictures, as before a level
  TEST,     // the graphics screen and the solid test pictures (test_pictures.hpp)
};

// Every member has a default, so that a rig names only what it changes:
// {.script = "at 1 type x\n", .sound_on = true}.
struct RigOptions {
  std::string script = "at 100000 quit\n";  // the headless input script
  double clock = 36000;                     // time of day at the start
  std::string arguments = "/V7R4TN1GO";     // the command line, the start token by default
  Build build = Build::MAIN;
  bool sound_on = false;  // most tests run silent; the game itself starts with the sound on
  // Files missing from the working directory are read from the shipped data
  // folder (Pictures::SHIPPED reads from it too); otherwise from nowhere.
  bool shipped_data = false;
  Pictures pictures = Pictures::NONE;
};

std::filesystem::path fixtures_directory();
std::filesystem::path shipped_data_directory();
// Copies fixtures/levels/<fixture> to levels/level<number> of `directory`,
// where the game finds it.
void copy_level_fixture(const std::string& fixture, const std::filesystem::path& directory, int number);

// A print as the print log has it, and the palette when it was printed.
struct PrintRecord : PrintLine {
  Rgb6 entry1, entry4;  // palette entries 1 and 4
};

// Passes every call on to the headless backend and keeps what the game
// printed, played and waited for.
class ObservingBackend : public DelegatingBackend {
 public:
  using DelegatingBackend::DelegatingBackend;

  std::vector<ToneLine> tones;
  std::vector<PrintRecord> prints;
  std::vector<double> beeps;
  // Called before every wait of the program, with the machine as it is then.
  std::function<void(const Machine&)> on_wait;

  void wait_until(double deadline) override;
  void wait_for_input() override;
  void log_tone(double start, double frequency, double ticks) override;
  void log_beep(double time) override;
  void log_print(char screen, int row, int column, int colour, std::string_view text) override;
};

// The failure `call` stopped with; when it returned, a failure whose text is
// "no failure", so that a check of the text fails.
ServiceError failure_of(const std::function<void()>& call);

class GameRig {
 public:
  explicit GameRig(RigOptions options = {});
  ~GameRig();
  GameRig(const GameRig&) = delete;
  GameRig& operator=(const GameRig&) = delete;

  Game& game() { return *game_; }
  GameState& state() { return game_->state; }
  Services& services() { return *services_; }
  Machine& machine() { return services_->machine(); }
  const Machine& machine() const { return services_->machine(); }

  // The working directory, and files in it.
  const std::filesystem::path& directory() const { return directory_.path(); }
  std::filesystem::path file(const std::string& relative) const { return directory_.path() / relative; }
  // Writes `bytes` exactly as given.
  void put(const std::string& relative, const std::string& bytes) const { write_file(file(relative), bytes); }
  // Writes `text` with each "\n" turned into CR LF.
  void put_text(const std::string& relative, const std::string& text) const { write_crlf_file(file(relative), text); }
  // Copies fixtures/levels/<fixture> to levels/level<number>, where
  // load_level finds it.
  void install_level(const std::string& fixture, int number) const;
  // Level files levels/level<n> for each number, all an empty level: only the
  // top border, the player at (100, 100) facing right.
  void put_levels(std::initializer_list<int> numbers) const;

  // Installs the fixture level as level 1 and loads it on the game screen
  // (the rig must have the shipped pictures), with the health regeneration
  // stamp taken now, as the main loop finds it on entry.
  void start_on_level(const std::string& fixture);
  // Places the player image (as a free step would leave it).
  void place_player(float x, float y, float dir);

  int pixel(int x, int y) const { return services_->read_pixel(x, y); }
  // Pixels other than colour 0 in the box (x1, y1)-(x2, y2).
  int count_lit(int x1, int y1, int x2, int y2) const;
  // Pixels of `colour` in the box (x1, y1)-(x2, y2).
  int count_colour(int x1, int y1, int x2, int y2, int colour) const;

  // Seconds on the program's timeline.
  double now() { return backend_->now(); }
  const std::vector<ToneLine>& tones() const { return backend_->tones; }
  const std::vector<PrintRecord>& prints() const { return backend_->prints; }
  const std::vector<double>& beeps() const { return backend_->beeps; }
  // The prints whose text is exactly `text`.
  std::vector<PrintRecord> prints_of(const std::string& text) const;
  // The texts of all prints, in order.
  std::vector<std::string> printed_texts() const;
  // True when some print had exactly this text.
  bool printed(const std::string& text) const { return !prints_of(text).empty(); }
  // `watch` is called before every wait of the program.
  void on_wait(std::function<void(const Machine&)> watch) { backend_->on_wait = std::move(watch); }

 private:
  // Destroyed in reverse: the game, the services, the backend, the folder.
  TemporaryFolder directory_{"vortan-game"};
  std::unique_ptr<ObservingBackend> backend_;
  std::unique_ptr<Services> services_;
  std::unique_ptr<Game> game_;
};

}  // namespace vortan::game::testing
