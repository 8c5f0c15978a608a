#include "sdl/sdl_video.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "core/snapshot.hpp"
#include "vortan/services.hpp"

namespace vortan::sdl {
namespace {

constexpr double FALLBACK_REFRESH_HZ = 60.0;

[[noreturn]] void fail(const std::string& what) {
  throw ServiceError("Device unavailable", what + ": " + SDL_GetError());
}

// Whether a graphics card would draw SDL's OpenGL renderer, judged without
// making one: on X11, a DRM render node (Mesa's drivers for graphics cards)
// or NVIDIA's device, unless Mesa is told to draw with the processor; SDL's
// dummy and offscreen drivers never; other window systems (Wayland, ...)
// are taken to have one. Where none is found, OpenGL would be Mesa's
// llvmpipe, which costs several times the processor time of scaling the
// picture here, and 30 threads and 70 MB besides. (Xvfb on a machine with a
// graphics card is judged wrongly, as having one; SDL_RENDER_DRIVER=software
// or running without /dev/dri corrects that.)
bool graphics_card_draws() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver != nullptr ? driver : "";
  if (name == "dummy" || name == "offscreen") return false;
  if (name != "x11") return true;
  if (const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
      software != nullptr && *software != '\0' && std::string_view(software) != "0") {
    return false;
  }
  std::error_code error;
  if (std::filesystem::exists("/dev/nvidia0", error)) return true;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

// Has the kernel map the pages of a new window surface before they are
// drawn in, in one call instead of a page fault for each of its pages (1,200
// at 1280x960: about 4 ms of the first picture here). Where the kernel cannot
// (before Linux 5.14), the pages fault in as they are drawn, as before.
void map_pages_in(void* pixels, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  if (pixels == nullptr || bytes == 0) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(pixels) & ~(page - 1);
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(pixels) + bytes;
  madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
  (void)pixels;
  (void)bytes;
#endif
}

// The strips of the output that the picture leaves uncovered.
std::vector<SDL_Rect> border_rectangles(Size output, const Rectangle& place) {
  std::vector<SDL_Rect> borders;
  const int below = place.y + place.height, right = place.x + place.width;
  if (place.y > 0) borders.push_back({0, 0, output.width, place.y});
  if (below < output.height) borders.push_back({0, below, output.width, output.height - below});
  if (place.x > 0) borders.push_back({0, place.y, place.x, place.height});
  if (right < output.width) borders.push_back({right, place.y, output.width - right, place.height});
  return borders;
}

// The renderer's own 32-bit format of plain colour, so that SDL converts
// nothing when a texture is updated.
Uint32 native_texture_format(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) == 0) {
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
      const Uint32 format = info.texture_formats[i];
      if (!SDL_ISPIXELFORMAT_FOURCC(format) && SDL_BYTESPERPIXEL(format) == 4 && !SDL_ISPIXELFORMAT_INDEXED(format)) {
        return format;
      }
    }
  }
  return SDL_PIXELFORMAT_ARGB8888;
}

// SDL falls back to a driver that draws nowhere (offscreen, dummy) when no
// window system is there; unless the player asked for such a driver
// (SDL_VIDEODRIVER), a window no one can see is refused.
void refuse_invisible_window() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver != nullptr ? driver : "";
  if (name != "offscreen" && name != "dummy") return;
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (chosen != nullptr && *chosen != '\0') return;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  throw ServiceError("Device unavailable",
                     "no display for the window: no X11 (DISPLAY) or Wayland (WAYLAND_DISPLAY) display "
                     "could be opened (SDL_VIDEODRIVER=offscreen runs it without a window)");
}

}  // namespace

SdlVideo::SdlVideo(const WindowSettings& settings) : settings_(settings) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("no display for the window");
  refuse_invisible_window();
  SDL_Rect usable{0, 0, 1280, 800};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) usable = {0, 0, 1280, 800};
  Size size = initial_window_size(settings, usable.w, usable.h);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  // The whole screen is set up, and the window shown, by WholeScreen.
  if (settings.fullscreen) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height, flags);
  if (window_ == nullptr) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    fail("cannot open the window");
  }
  SDL_SetWindowMinimumSize(window_, SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
  whole_screen_ = std::make_unique<WholeScreen>(window_, settings.fullscreen, size.width, size.height);
  // A renderer the player chose (SDL_RENDER_DRIVER) is used as it is.
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr || graphics_card_draws()) open_renderer();
  if (renderer_ == nullptr) {
    // The window system's own surface, not one that SDL would put on the
    // screen through an OpenGL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) open_renderer();
  }
  update_refresh_rate();
  SDL_StartTextInput();
}

void SdlVideo::open_renderer() {
  // No vsync: presenting must never block a timed wait; the backend paces
  // presents to the refresh rate itself.
  // SDL's software renderer draws into the window surface, which must not be
  // one that SDL puts on the screen through an OpenGL texture.
  const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (chosen != nullptr && std::string_view(chosen) == "software") {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_ == nullptr) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    fail("cannot draw in the window");
  }
}

SdlVideo::~SdlVideo() {
  SDL_StopTextInput();
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (texture_format_ != nullptr) SDL_FreeFormat(texture_format_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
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

void SdlVideo::map_colours(const IndexedPicture& picture, const SDL_PixelFormat* format, bool whole) {
  if (colours_mapped_ && !whole) return;
  colours_mapped_ = true;
  for (std::size_t i = 0; i < picture.palette.size() && i < colours_.size(); ++i) {
    const Rgb6& c = picture.palette[i];
    colours_[i] = SDL_MapRGB(format, palette_component_8bit(c.red), palette_component_8bit(c.green),
                             palette_component_8bit(c.blue));
  }
}

bool SdlVideo::present(const Machine& machine, bool whole) {
  const std::vector<ScreenRectangle>& changed = shown_.update(machine, whole);
  if (changed.empty()) return false;
  // A new palette (or screen) is mapped to the window's colours again.
  if (shown_.whole()) colours_mapped_ = false;
  const IndexedPicture& picture = shown_.picture();
  return renderer_ != nullptr ? present_to_renderer(picture, changed, whole)
                              : present_to_surface(picture, changed, whole);
}

bool SdlVideo::present_to_surface(const IndexedPicture& picture, const std::vector<ScreenRectangle>& changed,
                                  bool whole) {
  // A new surface after the window changed size, with nothing drawn in it.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return false;
  if (surface != surface_) {
    whole = true;
    map_pages_in(surface->pixels, static_cast<std::size_t>(surface->h) * static_cast<std::size_t>(surface->pitch));
  }
  surface_ = surface;
  const Size output{surface->w, surface->h};
  const Rectangle place = picture_rectangle(output.width, output.height, picture.width, picture.height, settings_);
  if (place.width <= 0 || place.height <= 0) return false;
  if (!scaler_.has_geometry(picture.width, picture.height, place)) {
    scaler_.set_geometry(picture.width, picture.height, place);
    whole = true;
  }
  map_colours(picture, surface->format, whole);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  if (whole) {
    const std::vector<SDL_Rect> borders = border_rectangles(output, place);
    SDL_FillRects(surface, borders.data(), static_cast<int>(borders.size()), SDL_MapRGB(surface->format, 0, 0, 0));
    scaler_.draw(picture, colours_, {0, 0, picture.width, picture.height}, pixels, surface->pitch);
  } else {
    window_rectangles_.clear();
    for (const ScreenRectangle& r : changed) {
      const Rectangle drawn = scaler_.draw(picture, colours_, r, pixels, surface->pitch);
      if (drawn.width > 0) window_rectangles_.push_back({drawn.x, drawn.y, drawn.width, drawn.height});
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) return SDL_UpdateWindowSurface(window_) == 0;
  if (window_rectangles_.empty()) return false;
  return SDL_UpdateWindowSurfaceRects(window_, window_rectangles_.data(),
                                      static_cast<int>(window_rectangles_.size())) == 0;
}

bool SdlVideo::present_to_renderer(const IndexedPicture& picture, const std::vector<ScreenRectangle>& changed,
                                   bool whole) {
  if (texture_ == nullptr || texture_width_ != picture.width || texture_height_ != picture.height) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    const Uint32 format = native_texture_format(renderer_);
    texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, picture.width, picture.height);
    if (texture_ == nullptr) fail("cannot make the screen texture");
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    if (texture_format_ != nullptr) SDL_FreeFormat(texture_format_);
    texture_format_ = SDL_AllocFormat(format);
    if (texture_format_ == nullptr) fail("cannot make the screen texture");
    texture_width_ = picture.width;
    texture_height_ = picture.height;
    whole = true;
  }
  map_colours(picture, texture_format_, whole);
  const std::vector<ScreenRectangle> everything{{0, 0, picture.width, picture.height}};
  for (const ScreenRectangle& r : whole ? everything : changed) {
    pixels_.resize(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height));
    std::uint32_t* out = pixels_.data();
    for (int y = r.y; y < r.y + r.height; ++y) {
      const std::uint8_t* indexes = &picture.indexes[static_cast<std::size_t>(y * picture.width + r.x)];
      for (int x = 0; x < r.width; ++x) *out++ = colours_[indexes[x]];
    }
    const SDL_Rect area{r.x, r.y, r.width, r.height};
    SDL_UpdateTexture(texture_, &area, pixels_.data(), r.width * static_cast<int>(sizeof(std::uint32_t)));
  }
  const Size output = output_size();
  const Rectangle place = picture_rectangle(output.width, output.height, picture.width, picture.height, settings_);
  // A renderer's back buffer is not kept from one present to the next, so
  // the borders (not the whole window) are drawn each time.
  const std::vector<SDL_Rect> borders = border_rectangles(output, place);
  if (!borders.empty()) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRects(renderer_, borders.data(), static_cast<int>(borders.size()));
  }
  const SDL_Rect destination{place.x, place.y, place.width, place.height};
  SDL_RenderCopy(renderer_, texture_, nullptr, &destination);
  SDL_RenderPresent(renderer_);
  return true;
}

std::vector<std::uint32_t> SdlVideo::read_window(Size& size) const {
  std::vector<std::uint32_t> pixels;
  if (renderer_ != nullptr) {
    size = output_size();
    pixels.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(),
                         size.width * static_cast<int>(sizeof(std::uint32_t)));
    for (std::uint32_t& p : pixels) p &= 0xFFFFFFu;
    return pixels;
  }
  if (surface_ == nullptr) return pixels;
  size = {surface_->w, surface_->h};
  pixels.reserve(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
  for (int y = 0; y < size.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface_->pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * surface_->pitch);
    for (int x = 0; x < size.width; ++x) {
      Uint8 r = 0, g = 0, b = 0;
      SDL_GetRGB(row[x], surface_->format, &r, &g, &b);
      pixels.push_back((std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b);
    }
  }
  return pixels;
}

void SdlVideo::toggle_fullscreen() { whole_screen_->set(!whole_screen_->on()); }

bool SdlVideo::fullscreen() const { return whole_screen_->on(); }

void SdlVideo::screen_point(int window_x, int window_y, int& screen_x, int& screen_y) const {
  const Size window = window_size();
  const Size output = output_size();
  const Rectangle place = picture_rectangle(output.width, output.height, SCREEN_WIDTH, SCREEN_HEIGHT, settings_);
  if (window.width <= 0 || window.height <= 0 || place.width <= 0 || place.height <= 0) {
    screen_x = screen_y = 0;
    return;
  }
  // A window on a display of dense pixels has more output pixels than points.
  const double out_x = static_cast<double>(window_x) * output.width / window.width;
  const double out_y = static_cast<double>(window_y) * output.height / window.height;
  screen_x =
      std::clamp(static_cast<int>(std::floor((out_x - place.x) * SCREEN_WIDTH / place.width)), 0, SCREEN_WIDTH - 1);
  screen_y =
      std::clamp(static_cast<int>(std::floor((out_y - place.y) * SCREEN_HEIGHT / place.height)), 0, SCREEN_HEIGHT - 1);
}

Size SdlVideo::window_size() const {
  Size size;
  SDL_GetWindowSize(window_, &size.width, &size.height);
  return size;
}

Size SdlVideo::output_size() const {
  Size size;
  if (renderer_ != nullptr && SDL_GetRendererOutputSize(renderer_, &size.width, &size.height) == 0) return size;
  if (renderer_ == nullptr) {
    SDL_GetWindowSizeInPixels(window_, &size.width, &size.height);
    return size;
  }
  return window_size();
}

}  // namespace vortan::sdl
