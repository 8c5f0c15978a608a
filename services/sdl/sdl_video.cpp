#include "sdl/sdl_video.hpp"

#include <array>
#include <string>
#include <string_view>

#include "headless/snapshot.hpp"
#include "vortan/render.hpp"
#include "vortan/services.hpp"

namespace vortan::sdl {
namespace {

constexpr double FALLBACK_REFRESH_HZ = 60.0;

[[noreturn]] void fail(const std::string& what) {
  throw ServiceError("Device unavailable", what + ": " + SDL_GetError());
}

// OpenGL drawn by the processor (Mesa's llvmpipe or softpipe, as under Xvfb
// or in a virtual machine without a graphics card). SDL's own software
// renderer presents a frame for a fraction of that processor time: at a 1x
// window 0.3 ms instead of 2 to 4 ms, and 2.5 ms instead of 12 ms at 4x.
bool opengl_drawn_by_processor(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr || std::string_view(info.name) != "opengl") {
    return false;
  }
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER, the renderer's name
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const auto* name = get_string != nullptr ? reinterpret_cast<const char*>(get_string(GL_RENDERER_NAME)) : nullptr;
  if (name == nullptr) return false;
  const std::string_view text(name);
  return text.find("llvmpipe") != std::string_view::npos || text.find("softpipe") != std::string_view::npos ||
         text.find("Software Rasterizer") != std::string_view::npos;
}

}  // namespace

SdlVideo::SdlVideo(const WindowSettings& settings) : settings_(settings) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("no display for the window");
  SDL_Rect usable{0, 0, 1280, 800};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) usable = {0, 0, 1280, 800};
  Size size = initial_window_size(settings, usable.w, usable.h);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height, flags);
  if (window_ == nullptr) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    fail("cannot open the window");
  }
  SDL_SetWindowMinimumSize(window_, SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
  // No vsync: presenting must never block a timed wait; the backend paces
  // presents to the refresh rate itself.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  // A renderer the player chose (SDL_RENDER_DRIVER) is kept as it is.
  if (renderer_ != nullptr && SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr && opengl_drawn_by_processor(renderer_)) {
    SDL_DestroyRenderer(renderer_);
    // Else the software renderer would present its frames through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    fail("cannot draw in the window");
  }
  update_refresh_rate();
  SDL_StartTextInput();
}

SdlVideo::~SdlVideo() {
  SDL_StopTextInput();
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlVideo::update_refresh_rate() {
  SDL_DisplayMode mode{};
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    refresh_rate_ = mode.refresh_rate;
  } else {
    refresh_rate_ = FALLBACK_REFRESH_HZ;
  }
}

SDL_Texture* SdlVideo::texture_for(int width, int height) {
  if (texture_ != nullptr && texture_width_ == width && texture_height_ == height) return texture_;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (texture_ == nullptr) fail("cannot make the screen texture");
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  texture_width_ = width;
  texture_height_ = height;
  return texture_;
}

void SdlVideo::present(const Machine& machine) {
  const IndexedPicture picture = render_screen(machine);
  std::array<std::uint32_t, 256> colours{};
  for (std::size_t i = 0; i < picture.palette.size() && i < colours.size(); ++i) {
    const Rgb6& c = picture.palette[i];
    colours[i] = 0xFF000000u | (std::uint32_t{palette_component_8bit(c.red)} << 16) |
                 (std::uint32_t{palette_component_8bit(c.green)} << 8) | palette_component_8bit(c.blue);
  }
  argb_.resize(picture.indexes.size());
  for (std::size_t i = 0; i < picture.indexes.size(); ++i) argb_[i] = colours[picture.indexes[i]];

  SDL_Texture* texture = texture_for(picture.width, picture.height);
  SDL_UpdateTexture(texture, nullptr, argb_.data(), picture.width * static_cast<int>(sizeof(std::uint32_t)));
  Size output = output_size();
  Rectangle place = picture_rectangle(output.width, output.height, picture.width, picture.height, settings_);
  SDL_Rect destination{place.x, place.y, place.width, place.height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture, nullptr, &destination);
  SDL_RenderPresent(renderer_);
}

void SdlVideo::toggle_fullscreen() {
  SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool SdlVideo::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

Size SdlVideo::window_size() const {
  Size size;
  SDL_GetWindowSize(window_, &size.width, &size.height);
  return size;
}

Size SdlVideo::output_size() const {
  Size size;
  if (SDL_GetRendererOutputSize(renderer_, &size.width, &size.height) != 0) return window_size();
  return size;
}

}  // namespace vortan::sdl
