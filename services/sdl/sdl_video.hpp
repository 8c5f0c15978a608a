// The window: the machine's screen scaled into a resizable window with
// nearest-neighbour sampling (sharp on high-DPI screens), letterboxed.
//
// A present converts and hands over only what changed since the last one
// (the machine's screen_changes, less what is as it was shown), in one of
// two ways chosen once when the window opens, without trying the other:
//   the window surface: the picture is scaled here, straight into the
//     window's own pixels in their format, and only the changed window
//     rectangles are handed to the window system. Used where no graphics
//     card draws OpenGL (Xvfb, a virtual machine, SDL's dummy driver).
//   a renderer: a texture of the picture's size in the renderer's own pixel
//     format, updated rectangle by rectangle, that the graphics card scales.
//     Used where a graphics card is found, or a renderer is named in
//     SDL_RENDER_DRIVER.
// The black borders are drawn when the window's geometry changes, never a
// clear of the whole window.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "sdl/picture_scaler.hpp"
#include "sdl/whole_screen.hpp"
#include "sdl/window_geometry.hpp"
#include "vortan/backend.hpp"
#include "vortan/machine.hpp"
#include "vortan/render.hpp"

namespace vortan::sdl {

class SdlVideo {
 public:
  // Opens the window; throws ServiceError when there is no display.
  explicit SdlVideo(const WindowSettings& settings);
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  // Puts what changed in the machine's picture since the last present on the
  // screen (everything, borders too, when `whole`: the window changed).
  // Returns false, having presented nothing, when no pixel differs from what
  // is shown. The caller clears the machine's screen_changes.
  bool present(const Machine& machine, bool whole);
  void toggle_fullscreen();
  bool fullscreen() const;
  // The display's refresh rate in Hz (60 when the display does not say).
  double refresh_rate() const { return refresh_rate_; }
  void update_refresh_rate();
  std::uint32_t window_id() const { return SDL_GetWindowID(window_); }
  Size window_size() const;
  Size output_size() const;
  // The graphics screen's pixel under a point of the window, in the
  // window's coordinates (as SDL's mouse events give them); outside the
  // picture, the nearest pixel of its edge.
  void screen_point(int window_x, int window_y, int& screen_x, int& screen_y) const;
  // True when presents go through a renderer, false for the window surface.
  bool uses_renderer() const { return renderer_ != nullptr; }
  // The window's pixels as last presented, 0xRRGGBB row by row (for tests).
  std::vector<std::uint32_t> read_window(Size& size) const;

 private:
  void open_renderer();
  bool present_to_surface(const IndexedPicture& picture, const std::vector<ScreenRectangle>& changed, bool whole);
  bool present_to_renderer(const IndexedPicture& picture, const std::vector<ScreenRectangle>& changed, bool whole);
  // The picture's palette in the window's pixel format, mapped again when
  // the palette changed or `whole` (a new surface or texture).
  void map_colours(const IndexedPicture& picture, const SDL_PixelFormat* format, bool whole);

  WindowSettings settings_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<WholeScreen> whole_screen_;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0;
  int texture_height_ = 0;
  SDL_PixelFormat* texture_format_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window surface last drawn into
  PictureScaler scaler_;
  ShownPicture shown_;  // the picture on the screen
  std::array<std::uint32_t, 256> colours_{};
  bool colours_mapped_ = false;              // colours_ holds shown_'s palette
  std::vector<std::uint32_t> pixels_;        // converted rectangles for the texture
  std::vector<SDL_Rect> window_rectangles_;  // handed to the window system
  double refresh_rate_ = 60;
};

}  // namespace vortan::sdl
