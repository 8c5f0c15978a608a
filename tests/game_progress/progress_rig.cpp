#include "progress_rig.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vortan::game::testing {

namespace fs = std::filesystem;

void RecordingBackend::attach(Machine& machine) {
  machine_ = &machine;
  inner_->attach(machine);
}

void RecordingBackend::wait_until(double deadline) {
  if (on_wait) on_wait(*machine_);
  inner_->wait_until(deadline);
}

void RecordingBackend::wait_for_input() {
  if (on_wait) on_wait(*machine_);
  inner_->wait_for_input();
}

void RecordingBackend::log_tone(double start, double frequency, double ticks) {
  tones.push_back({start, frequency, ticks});
  inner_->log_tone(start, frequency, ticks);
}

void RecordingBackend::log_beep(double time) {
  beeps.push_back(time);
  inner_->log_beep(time);
}

void RecordingBackend::log_print(char screen, int row, int column, int colour, std::string_view text) {
  PrintRecord record{inner_->now(), screen, row, column, colour, std::string(text), {}, {}};
  if (machine_) {
    record.entry1 = machine_->palette[1];
    record.entry4 = machine_->palette[4];
  }
  prints.push_back(record);
  inner_->log_print(screen, row, column, colour, text);
}

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (fs::temp_directory_path() / "vortan-progress-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string empty_level_text() { return "20,0,100,100,4\r\n0,0,0,0,0,0\r\n"; }

ProgressRig::ProgressRig(const std::string& script, Build build) {
  put("script.txt", script);
  backend_ = std::make_unique<RecordingBackend>(make_headless_backend(file("script.txt").string()));
  services_ = std::make_unique<Services>(*backend_, "", FilePlaces{directory_.path(), {}});
  game_ = std::make_unique<Game>(Game{*services_, build, {}});
}

ProgressRig::~ProgressRig() = default;

void ProgressRig::put_levels(std::initializer_list<int> numbers) const {
  for (int number : numbers) put("levels/level" + std::to_string(number), empty_level_text());
}

void ProgressRig::give_sprites() {
  for (SpriteImage& image : game_->state.sprite_images) {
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

float ReferenceRandom::next() {
  state_ = (state_ * 16598013u + 12820163u) & 0xFFFFFFu;
  return static_cast<float>(state_) / 16777216.0f;
}

}  // namespace vortan::game::testing
