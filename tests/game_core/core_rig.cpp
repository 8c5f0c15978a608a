#include "core_rig.hpp"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "game/assets/sprites.hpp"

namespace vortan::game::testing {

namespace {

std::vector<std::string> read_lines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

std::filesystem::path fixtures_directory() { return VORTAN_FIXTURES_DIR; }
std::filesystem::path shipped_data_directory() { return VORTAN_SOURCE_DATADIR; }

std::filesystem::path make_temporary_directory(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

void write_text_file(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::string bytes;
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An 8-bit indexed snapshot, read back as its colour indexes.
Picture read_indexed_png(const std::filesystem::path& path) {
  Picture picture;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return picture;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {};
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8) {
    picture.width = static_cast<int>(png_get_image_width(png, info));
    picture.height = static_cast<int>(png_get_image_height(png, info));
    picture.indexes.resize(static_cast<std::size_t>(picture.width * picture.height));
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
      rows[static_cast<std::size_t>(y)] = &picture.indexes[static_cast<std::size_t>(y * picture.width)];
    }
    png_read_image(png, rows.data());
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return picture;
}

CoreRig::CoreRig(RigOptions options) : directory_(make_temporary_directory("vortan-core")) {
  std::ofstream(directory_ / "input.script") << options.script;
  const std::string clock = std::to_string(options.clock);
  setenv("VORTAN_CLOCK", clock.c_str(), 1);
  setenv("VORTAN_TONE_LOG", (directory_ / "tones.log").c_str(), 1);
  setenv("VORTAN_PRINT_LOG", (directory_ / "prints.log").c_str(), 1);
  backend_ = make_headless_backend((directory_ / "input.script").string());
  unsetenv("VORTAN_CLOCK");
  unsetenv("VORTAN_TONE_LOG");
  unsetenv("VORTAN_PRINT_LOG");
  services_ = std::make_unique<Services>(*backend_, options.arguments,
                                         FilePlaces{directory_, shipped_data_directory()});
  game_ = std::make_unique<Game>(Game{*services_, Build::MAIN, {}});
  game_->state.sound_on = options.sound_on ? 1 : 0;
}

CoreRig::~CoreRig() {
  game_.reset();
  services_.reset();
  backend_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

void CoreRig::install_level(const std::string& fixture, int number) {
  std::filesystem::create_directories(directory_ / "levels");
  std::filesystem::copy_file(fixtures_directory() / "levels" / fixture,
                             directory_ / "levels" / ("level" + std::to_string(number)),
                             std::filesystem::copy_options::overwrite_existing);
}

void CoreRig::write_file(const std::string& relative_path, const std::string& text) {
  write_text_file(directory_ / relative_path, text);
}

void CoreRig::enter_game_screen() {
  services_->enter_graphics_screen();
  load_sprites(*game_);
}

int CoreRig::count_lit(int x1, int y1, int x2, int y2) const {
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) count += pixel(x, y) != 0 ? 1 : 0;
  }
  return count;
}

std::vector<ToneLine> CoreRig::tones() const {
  std::vector<ToneLine> tones;
  for (const std::string& line : read_lines(directory_ / "tones.log")) {
    std::istringstream in(line);
    ToneLine tone;
    if (in >> tone.time >> tone.frequency >> tone.ticks) tones.push_back(tone);
  }
  return tones;
}

std::vector<PrintLine> CoreRig::prints() const {
  std::vector<PrintLine> prints;
  for (const std::string& line : read_lines(directory_ / "prints.log")) {
    std::istringstream in(line);
    PrintLine print;
    in >> print.time >> print.screen >> print.row >> print.column >> print.colour;
    // TEXT is everything after the single blank that follows the colour.
    std::string rest;
    std::getline(in, rest);
    print.text = rest.empty() ? rest : rest.substr(1);
    prints.push_back(print);
  }
  return prints;
}

}  // namespace vortan::game::testing
