// End to end: the built vortan1 plays a small practice level through a
// headless script: the card, the terminal that switches the field off, one
// cannon hit, and the exit with its empty code.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/game_state.hpp"

namespace vortan::game {
namespace {

namespace fs = std::filesystem;

// The colour indexes of an indexed snapshot.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> indexes;
  int at(int x, int y) const { return indexes[static_cast<std::size_t>(y * width + x)]; }
  int count(int x1, int y1, int x2, int y2, int colour) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) n += at(x, y) == colour ? 1 : 0;
    }
    return n;
  }
};

Picture read_snapshot(const fs::path& path) {
  Picture picture;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return picture;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
        png_get_bit_depth(png, info) == 8) {
      picture.width = static_cast<int>(png_get_image_width(png, info));
      picture.height = static_cast<int>(png_get_image_height(png, info));
      png_bytepp rows = png_get_rows(png, info);
      for (int y = 0; y < picture.height; ++y) {
        picture.indexes.insert(picture.indexes.end(), rows[y], rows[y] + picture.width);
      }
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return picture;
}

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> lines_of(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The text of each print-log line (after TIME SCREEN ROW COLUMN COLOUR).
std::vector<std::string> printed_texts(const fs::path& path) {
  std::vector<std::string> texts;
  for (const std::string& line : lines_of(path)) {
    std::size_t at = 0;
    for (int field = 0; field < 5 && at != std::string::npos; ++field) at = line.find(' ', at + 1);
    texts.push_back(at == std::string::npos ? "" : line.substr(at + 1));
  }
  return texts;
}

bool contains(const std::vector<std::string>& texts, const std::string& text) {
  for (const std::string& t : texts) {
    if (t == text) return true;
  }
  return false;
}

// Practice level 1: walk right over the card, up into the terminal (it
// switches off the field in the lower corridor; the right-facing cannon at
// the left wall hits once while the player stands there), down, right
// through where the field was, into the exit; Enter answers the empty code.
constexpr const char* PLAY_SCRIPT =
    "at 0.5 press SPACE\n"  // the level intro
    "+0.1 release SPACE\n"
    "at 0.8 press RIGHT\n"  // 112 pixels to the wall; the card at x 61
    "at 3.0 release RIGHT\n"
    "at 3.1 press UP\n"     // 16 pixels up into the terminal
    "at 3.8 release UP\n"   // during the access
    "at 9.0 snapshot switched\n"
    "at 9.2 press DOWN\n"
    "at 11.0 release DOWN\n"
    "at 11.1 press RIGHT\n"
    "at 12.1 release RIGHT\n"  // while the exit's tones play
    "at 12.8 type {ENTER}\n"
    "at 17 press SPACE\n"   // the practice ending's key
    "+0.1 release SPACE\n";

TEST(GamePlayPlayRun, APracticeLevelPlayedToItsExit) {
  char pattern[] = "/tmp/vortan-play-run-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path directory = pattern;
  fs::create_directories(directory / "levels");
  fs::copy_file(fs::path(VORTAN_FIXTURES_DIR) / "levels" / "practice_run",
                directory / "levels" / "level32");
  std::ofstream(directory / "LW.CHK") << "32\r\n";
  std::ofstream(directory / "speed.dat") << " 70 \r\n";
  std::ofstream(directory / "game.dat") << "0000\r\n";
  std::ofstream(directory / "run.script") << PLAY_SCRIPT;
  const std::string command = "cd '" + directory.string() +
                              "' && VORTAN_HEADLESS=run.script VORTAN_PRINT_LOG=prints.log "
                              "VORTAN_TONE_LOG=tones.log VORTAN_DATA='" VORTAN_SOURCE_DATADIR
                              "' '" VORTAN1_PROGRAM "' /V7R4TN1GO >stdout.txt 2>stderr.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << file_text(directory / "stderr.txt");

  const auto texts = printed_texts(directory / "prints.log");
  EXPECT_TRUE(contains(texts, "Practice level 1"));
  EXPECT_TRUE(contains(texts, "Accessing..."));
  EXPECT_TRUE(contains(texts, "Access granted!"));
  EXPECT_TRUE(contains(texts, "Code?"));
  EXPECT_TRUE(contains(texts, "Correct!"));
  EXPECT_FALSE(contains(texts, "Incorrect!"));
  EXPECT_TRUE(contains(texts, "Practice level 2 is available"));
  // One shot took 10: regeneration counts up from 90.
  EXPECT_TRUE(contains(texts, "91"));
  EXPECT_FALSE(contains(texts, "81"));

  // Exactly one hit tone, and the card's eight pairs of tones.
  int hits = 0, card_tones = 0;
  for (const std::string& line : lines_of(directory / "tones.log")) {
    double time = 0, frequency = 0, ticks = 0;
    if (std::sscanf(line.c_str(), "%lf %lf %lf", &time, &frequency, &ticks) != 3) continue;
    hits += frequency == 500 && ticks == 0.5 ? 1 : 0;
    card_tones += ticks == 0.1 && frequency >= 500 && frequency <= 4500 ? 1 : 0;
  }
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(card_tones, 16);

  // In the middle of the run: the card gone, the field off, the player at
  // the terminal, its image a player picture of the shipped set.
  const Picture screen = read_snapshot(directory / "switched.png");
  ASSERT_EQ(screen.width, 320);
  EXPECT_EQ(screen.count(170, 141, 170, 199, COLOUR_FORCE_FIELD), 0);
  EXPECT_EQ(screen.count(60, 97, 65, 102, 0), 36);
  EXPECT_EQ(screen.count(134, 80, 137, 83, COLOUR_TERMINAL), 12);
  EXPECT_EQ(screen.at(140, 100), COLOUR_WALL);
  EXPECT_GT(64 - screen.count(132, 84, 139, 91, 0), 0);

  // The ending kept the speed and unlocked practice level 2.
  EXPECT_EQ(file_text(directory / "speed.dat"), " 70 \r\n");
  EXPECT_EQ(file_text(directory / "game.dat"), "1100\r\n");

  std::error_code ignored;
  fs::remove_all(directory, ignored);
}

}  // namespace
}  // namespace vortan::game
