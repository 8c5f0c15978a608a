// The window: the machine's screen scaled into a resizable window with
// nearest-neighbour sampling (sharp on high-DPI screens), letterboxed.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "sdl/window_geometry.hpp"
#include "vortan/backend.hpp"
#include "vortan/machine.hpp"

namespace vortan::sdl {

class SdlVideo {
 public:
  // Opens the window; throws ServiceError when there is no display.
  explicit SdlVideo(const WindowSettings& settings);
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  // Draws what the machine shows and puts it on the screen.
  void present(const Machine& machine);
  void toggle_fullscreen();
  bool fullscreen() const;
  // The display's refresh rate in Hz (60 when the display does not say).
  double refresh_rate() const { return refresh_rate_; }
  void update_refresh_rate();
  std::uint32_t window_id() const { return SDL_GetWindowID(window_); }
  Size window_size() const;
  Size output_size() const;

 private:
  SDL_Texture* texture_for(int width, int height);

  WindowSettings settings_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0;
  int texture_height_ = 0;
  std::vector<std::uint32_t> argb_;
  double refresh_rate_ = 60;
};

}  // namespace vortan::sdl
