// The screen operations the game calls many times per pass: reading a pixel
// for collisions, setting a pixel, and drawing an 8x8 sprite in XOR mode.
#include <benchmark/benchmark.h>

#include "vortan/services.hpp"
#include "vortan/virtual_clock_backend.hpp"

namespace {

// Nothing to show and no waits: only the services are measured.
using StillBackend = vortan::VirtualClockBackend;

struct Screen {
  StillBackend backend;
  vortan::Services services{backend, ""};
  Screen() {
    services.enter_graphics_screen();
    for (int i = 0; i < 64000; i += 7) services.set_pixel(i % 320, i / 320, i & 255);
  }
};

void read_pixel(benchmark::State& state) {
  Screen screen;
  double x = 0, y = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(screen.services.read_pixel(x, y));
    x = x >= 318 ? 0 : x + 1.5;
    y = y >= 198 ? 0 : y + 0.5;
  }
}
BENCHMARK(read_pixel);

void set_pixel(benchmark::State& state) {
  Screen screen;
  double x = 0, y = 0, colour = 0;
  for (auto _ : state) {
    screen.services.set_pixel(x, y, colour);
    x = x >= 318 ? 0 : x + 1.5;
    y = y >= 198 ? 0 : y + 0.5;
    colour = colour >= 255 ? 0 : colour + 1;
  }
  benchmark::DoNotOptimize(screen.services.machine().pixels.data());
}
BENCHMARK(set_pixel);

void draw_image_xor_8x8(benchmark::State& state) {
  Screen screen;
  vortan::SpriteImage sprite;
  sprite.capacity = 64;
  screen.services.capture_image(100, 100, 107, 107, sprite);
  double x = 0;
  for (auto _ : state) {
    screen.services.draw_image(x, 50, sprite, vortan::DrawMode::XOR);
    x = x >= 300 ? 0 : x + 1;
  }
  benchmark::DoNotOptimize(screen.services.machine().pixels.data());
}
BENCHMARK(draw_image_xor_8x8);

}  // namespace
