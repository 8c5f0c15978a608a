/*
 * Runs a program's entry function in this process, or a built executable through the shell, each
 * fed by a script file written first, and turns the resulting pictures into palette indexes that
 * can be compared. A HeadlessRun keeps its script and snapshots in one temporary folder. Expected
 * screens are painted with put_font_text and checked with compare_screen, which reports the first
 * mismatch and the total. Trouble with files and folders is mostly thrown as runtime_error, while
 * a program's own failure comes back as a number.
 */
#include "tests/logo/program_rig.hpp"

#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace vortan::program_testing {
namespace {

void write_text_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // One check after the write also catches a failed open, since such a stream stays failed.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The current directory for the life of the object.
class CurrentDirectory {
 public:
  // The old directory is stored before the move, so the destructor can go back even when the code
  // in between throws.
  explicit CurrentDirectory(const std::filesystem::path& path) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~CurrentDirectory() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and reopens it: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

ScreenDifference compare_indexes(const std::uint8_t* pixels, const Screen& expected) {
  ScreenDifference difference;
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * SCREEN_WIDTH + x);
      if (pixels[i] == expected[i]) continue;
      // Tests the count before raising it, so only the first mismatch in row order is recorded;
      // equal screens keep the defaults -1 and 0.
      if (difference.count++ == 0) {
        difference.first_x = x;
        difference.first_y = y;
        difference.actual = pixels[i];
        difference.wanted = expected[i];
      }
    }
  }
  return difference;
}

}  // namespace

TemporaryFolder::TemporaryFolder() {
  // mkdtemp replaces the X's in place, so it needs a writable string, and path_ is set only
  // afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "vortan-program-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

HeadlessRun::HeadlessRun(const std::string& script, const std::string& arguments, double clock) {
  const std::filesystem::path script_path = folder_.path() / "script.txt";
  write_text_file(script_path, script);
  const std::string clock_text = std::to_string(clock);
  // Set only while the backend is made, so later runs and child processes do not inherit this
  // clock.
  setenv("VORTAN_CLOCK", clock_text.c_str(), 1);
  backend_ = make_headless_backend(script_path.string());
  unsetenv("VORTAN_CLOCK");
  services_ = std::make_unique<Services>(*backend_, arguments, FilePlaces{folder_.path(), {}});
}

// Members go in reverse order: the services before the backend they were built on, the folder
// last.
HeadlessRun::~HeadlessRun() = default;

int HeadlessRun::run(const std::function<int(Services&)>& entry) {
  CurrentDirectory inside(folder_.path());
  return entry(*services_);
}

IndexedPicture HeadlessRun::snapshot(const std::string& name) const {
  return read_indexed_png(folder_.path() / (name + ".png"));
}

int run_executable(const std::string& executable, const std::string& arguments,
                   const std::filesystem::path& folder, const std::string& script,
                   const std::string& environment) {
  write_text_file(folder / "script.txt", script);
  // The cd comes first, so a relative executable path is resolved from the folder. Environment and
  // arguments stay unquoted, which lets the shell split them into several words.
  const std::string command = "cd " + shell_quoted(folder.string()) +
                              " && " + environment + " VORTAN_HEADLESS=script.txt " + shell_quoted(executable) + " " +
                              arguments + " >output.txt 2>&1";
  const int status = std::system(command.c_str());
  // A shell that could not start and one ended by a signal both give -1, which no real exit status
  // (0 to 255) can equal.
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string read_text_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

IndexedPicture read_indexed_png(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error("no picture " + path.string());
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  IndexedPicture picture;
  bool read = false;
  // libpng reports errors by jumping back here with a non-zero value, which skips the block,
  // leaves read false and still reaches the cleanup.
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8) {
      picture.width = static_cast<int>(png_get_image_width(png, info));
      picture.height = static_cast<int>(png_get_image_height(png, info));
      // The rows belong to the png structure, so they are copied out before it is destroyed.
      png_bytepp rows = png_get_rows(png, info);
      picture.indexes.resize(static_cast<std::size_t>(picture.width) * picture.height);
      for (int y = 0; y < picture.height; ++y) {
        std::copy(rows[y], rows[y] + picture.width,
                  picture.indexes.begin() + static_cast<std::ptrdiff_t>(y) * picture.width);
      }
      png_colorp colours = nullptr;
      int count = 0;
      png_get_PLTE(png, info, &colours, &count);
      for (int i = 0; i < count; ++i) {
        // The 8-bit components hold the 6-bit value in their top bits.
        picture.palette.push_back({static_cast<std::uint8_t>(colours[i].red >> 2),
                                   static_cast<std::uint8_t>(colours[i].green >> 2),
                                   static_cast<std::uint8_t>(colours[i].blue >> 2)});
      }
      read = true;
    }
  }
  // Runs before the throw below so that a rejected picture leaks neither the structures nor the
  // file.
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  if (!read) throw std::runtime_error("not an 8-bit indexed picture: " + path.string());
  return picture;
}

void put_font_text(Screen& screen, const std::string& text, int x, int y, int columns, int rows,
                   std::uint8_t colour) {
  const auto& font = font_8x8();
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      // Column 10 is column 2 of character 1, tested with 0x80 >> 2 = 0x20, as the high bit is
      // leftmost. More columns than eight per character make at() throw.
      const auto character = static_cast<unsigned char>(text.at(static_cast<std::size_t>(column / 8)));
      const std::uint8_t bits = font[static_cast<std::size_t>(character) * 8 + static_cast<std::size_t>(row)];
      if (bits & (0x80 >> (column % 8))) at(screen, x + column, y + row) = colour;
    }
  }
}

ScreenDifference compare_screen(const IndexedPicture& picture, const Screen& expected) {
  // compare_indexes gets a bare pointer and reads a full screen, so a smaller picture must be
  // refused first.
  if (picture.width != SCREEN_WIDTH || picture.height != SCREEN_HEIGHT) {
    throw std::runtime_error("not a 320x200 picture");
  }
  return compare_indexes(picture.indexes.data(), expected);
}

ScreenDifference compare_screen(const Machine& machine, const Screen& expected) {
  return compare_indexes(machine.pixels.data(), expected);
}

}  // namespace vortan::program_testing
