// The default VGA palette of the 320x200 256-colour mode and the 16 colours
// of the text screen.
#include <array>

#include "vortan/machine.hpp"
#include "vortan/render.hpp"

namespace vortan {
namespace {

// The 16 colours of the EGA/CGA text attributes.
// clang-format off
constexpr std::array<Rgb6, 16> EGA_COLOURS = {{
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
    {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
}};
// clang-format on

constexpr std::array<std::uint8_t, 16> GREY_RAMP = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// The five component levels of each hue block, from the lowest to the highest:
// high, medium and low intensity, each at high, moderate and low saturation.
// clang-format off
constexpr std::array<std::array<std::uint8_t, 5>, 9> HUE_LEVELS = {{
    {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
}};
// clang-format on

// One turn of the hue wheel from blue over magenta, red, yellow, green and
// cyan back towards blue, as level numbers (0 lowest .. 4 highest).
struct HueStep {
  std::uint8_t red, green, blue;
};
constexpr std::array<HueStep, 24> HUE_WHEEL = {{
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
}};

constexpr std::array<Rgb6, 256> make_vga_palette() {
  std::array<Rgb6, 256> palette{};
  for (std::size_t i = 0; i < 16; ++i) palette[i] = EGA_COLOURS[i];
  for (std::size_t i = 0; i < 16; ++i) palette[16 + i] = {GREY_RAMP[i], GREY_RAMP[i], GREY_RAMP[i]};
  for (std::size_t block = 0; block < HUE_LEVELS.size(); ++block) {
    const auto& level = HUE_LEVELS[block];
    for (std::size_t step = 0; step < HUE_WHEEL.size(); ++step) {
      const HueStep& hue = HUE_WHEEL[step];
      palette[32 + block * 24 + step] = {level[hue.red], level[hue.green], level[hue.blue]};
    }
  }
  // 248..255 stay black.
  return palette;
}

constexpr std::array<Rgb6, 256> VGA_PALETTE = make_vga_palette();
static_assert(32 + 9 * 24 == 248);
static_assert(VGA_PALETTE[32] == Rgb6{0, 0, 63});
static_assert(VGA_PALETTE[40] == Rgb6{63, 0, 0});

}  // namespace

const std::array<Rgb6, 256>& default_vga_palette() { return VGA_PALETTE; }

const std::array<Rgb6, 16>& text_screen_colours() { return EGA_COLOURS; }

}  // namespace vortan
