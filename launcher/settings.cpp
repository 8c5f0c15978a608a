/*
 * Turns the text of the settings file into a Settings value and back, and carries that value on to
 * the window. Reading starts from the defaults and changes one key per line, so a bad line costs
 * only itself and leaves a problem text behind. An unreadable file gives the defaults with one
 * problem. Command line options are laid over the result by with_options, and window_settings then
 * copies what the window needs, so the options must be applied before that copy is made.
 */
#include "launcher/settings.hpp"

#include <sstream>
#include <system_error>

#include "launcher/words.hpp"
#include "vortan/file_store.hpp"
#include "vortan/read_file.hpp"
#include "vortan/services.hpp"
#include "vortan/text_lines.hpp"

namespace vortan::launcher {
namespace {

// Nothing is returned for an unknown word, so that a misspelling is reported and not taken as
// "no".
std::optional<bool> yes_or_no(std::string_view text) {
  const std::string word = lower(text);
  if (word == "yes" || word == "true" || word == "on" || word == "1") return true;
  if (word == "no" || word == "false" || word == "off" || word == "0") return false;
  return std::nullopt;
}

// These words must stay ones that aspect_of_name accepts, since the file written with them is read
// back through apply. The return after the switch covers a value outside the enumerators.
const char* aspect_name(WindowSettings::Aspect aspect) {
  switch (aspect) {
    case WindowSettings::Aspect::FOUR_BY_THREE: return "4:3";
    case WindowSettings::Aspect::SQUARE_PIXELS: return "square";
    case WindowSettings::Aspect::INTEGER_5X6: return "5x6";
  }
  return "4:3";
}

const char* yes_no(bool value) { return value ? "yes" : "no"; }

// Sets one key; returns what is wrong with the value, or "" when it was
// taken.
std::string apply(Settings& settings, const std::string& key, std::string_view value) {
  // The flag is assigned only after the word was understood, so a bad value leaves the default or
  // an earlier line's setting in place.
  auto set_flag = [&](bool& flag) -> std::string {
    const auto parsed = yes_or_no(value);
    if (!parsed) return key + " is yes or no, not \"" + std::string(value) + "\"";
    flag = *parsed;
    return {};
  };
  if (key == "scale") {
    // A number outside the range is refused, not clamped: "scale = 17" is reported and the scale
    // stays as it was.
    const auto scale = whole_number(value, 0, 16);
    if (!scale) return "scale is a whole number from 0 (as large as fits) to 16, not \"" + std::string(value) + "\"";
    settings.scale = *scale;
    return {};
  }
  if (key == "volume") {
    const auto volume = whole_number(value, 0, 100);
    if (!volume) return "volume is a percentage from 0 to 100, not \"" + std::string(value) + "\"";
    settings.volume_percent = *volume;
    return {};
  }
  if (key == "aspect") {
    const auto aspect = aspect_of_name(lower(value));
    if (!aspect) return "aspect is 4:3, square or 5x6, not \"" + std::string(value) + "\"";
    settings.aspect = *aspect;
    return {};
  }
  if (key == "fullscreen") return set_flag(settings.fullscreen);
  if (key == "integer_scaling") return set_flag(settings.integer_scaling);
  if (key == "sound") return set_flag(settings.sound);
  if (key == "pause_on_focus_loss") return set_flag(settings.pause_on_focus_loss);
  if (key == "mute_on_focus_loss") return set_flag(settings.mute_on_focus_loss);
  if (key == "demo") return set_flag(settings.demo);
  return "unknown setting \"" + key + "\"";
}

}  // namespace

// Keys may come in any order and may repeat. The last value that is accepted wins: "scale = 3"
// followed by "scale = 99" leaves 3 and reports the second line.
ParsedSettings parse_settings(std::string_view text, std::string_view source_name) {
  ParsedSettings parsed;
  // As a player's text editor may have saved it: a UTF-8 byte-order mark
  // first, lines ended by CR LF, LF or a CR alone.
  constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
  // Left in place, the mark would become part of the first line's key or hide its "#". On a text
  // shorter than the mark substr just returns what there is, and the comparison fails.
  if (text.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) text.remove_prefix(BYTE_ORDER_MARK.size());
  std::string lines;
  // The copy is never longer than the text, so one reservation is enough.
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      lines += '\n';
      // Skips the LF of a CR LF pair so that it ends one line, not two; otherwise the line numbers
      // in the reports would run ahead of the player's editor.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      lines += text[i];
    }
  }
  for (const TextLine& text_line : text_lines(lines)) {
    std::string_view line = text_line.text;
    const int number = text_line.number;
    // The comment goes before the line is split, so "scale = 2 # big" is read as "scale = 2". It
    // also means that no value can contain a "#".
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = trimmed(line);
    if (line.empty()) continue;
    auto report = [&](const std::string& what) {
      parsed.problems.push_back(std::string(source_name) + ":" + std::to_string(number) + ": " + what + "; ignored");
    };
    // The first "=" divides the line, so in "demo = yes = no" the value is "yes = no", which is
    // then refused.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      report("not a \"key = value\" line: \"" + std::string(line) + "\"");
      continue;
    }
    const std::string key = lower(trimmed(line.substr(0, equals)));
    // The value keeps its case here, so that a problem quotes it as the player typed it; apply
    // lowers it where case should not matter.
    const std::string_view value = trimmed(line.substr(equals + 1));
    if (key.empty()) {
      report("a value without a key: \"" + std::string(line) + "\"");
      continue;
    }
    if (const std::string problem = apply(parsed.settings, key, value); !problem.empty()) report(problem);
  }
  return parsed;
}

ParsedSettings read_settings_file(const std::filesystem::path& path) {
  const auto unreadable = [&](const std::string& why) {
    ParsedSettings parsed;
    parsed.problems.push_back(path.string() + ": " + why + "; the default settings are used");
    return parsed;
  };
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // No file yet is the first run: the defaults, nothing to say. A folder on
  // the way that is a file is not a first run.
  if (error == std::errc::not_a_directory) {
    return unreadable("cannot be read (" + path.parent_path().string() + " is not a folder)");
  }
  // The order of these tests matters. A missing file may set the error code too, so it must be
  // recognised before the general error test, and a path through a plain file can also count as
  // not found, so that case had to be caught above.
  if (status.type() == std::filesystem::file_type::not_found) return {};
  if (error) return unreadable("cannot be read (" + error.message() + ")");
  if (std::filesystem::is_directory(status)) return unreadable("is a folder, not a settings file");
  std::string text;
  try {
    text = read_whole_file(path, path.string());
  } catch (const ServiceError& failure) {
    return unreadable("cannot be read (" + read_failure_reason(failure, path.string()) + ")");
  }
  // The full path serves as the source name, so a problem begins with the path and the line
  // number.
  return parse_settings(text, path.string());
}

// Writes every key that apply knows, in a form parse_settings reads back to the same values. A new
// setting needs its line here and its branch in apply under the same key, and each line of
// explanation must begin with "#" or it would be reported as a bad line.
std::string settings_file_text(const Settings& s) {
  std::ostringstream text;
  text << "# Vortan's display and sound settings. Lines are \"key = value\"; a \"#\" starts a\n"
          "# comment. The command line's options override these for one run.\n"
          "\n"
          "# Window scale: the window is this many times the picture; 0 picks the\n"
          "# largest that fits on the desktop.\n"
       << "scale = " << s.scale << "\n"
       << "# Play on the whole screen (yes or no).\n"
       << "fullscreen = " << yes_no(s.fullscreen) << "\n"
       << "# The shape of the pixels: 4:3 as on a monitor of the game's time, square,\n"
          "# or 5x6 (every pixel the same whole block of screen pixels, 5 by 6 where\n"
          "# the window has room, close to 4:3).\n"
       << "aspect = " << aspect_name(s.aspect) << "\n"
       << "# Every pixel of the picture covers the same whole number of screen pixels\n"
          "# across and the same whole number down, the pair nearest to the shape\n"
          "# above that fits the window (yes or no).\n"
       << "integer_scaling = " << yes_no(s.integer_scaling) << "\n"
       << "# The PC speaker's sound, and its volume in percent.\n"
       << "sound = " << yes_no(s.sound) << "\n"
       << "volume = " << s.volume_percent << "\n"
       << "# When the window loses the keyboard: stop the game's time until it comes\n"
          "# back, or keep the game going without sound (yes or no each).\n"
       << "pause_on_focus_loss = " << yes_no(s.pause_on_focus_loss) << "\n"
       << "mute_on_focus_loss = " << yes_no(s.mute_on_focus_loss) << "\n"
       << "# When nobody touches the menu for 30 seconds, the game plays one of its\n"
          "# levels by itself until a key is pressed (yes or no).\n"
       << "demo = " << yes_no(s.demo) << "\n";
  return text.str();
}

// Returns true only when a file was written. False can mean that one was already there, that its
// presence could not be determined, or that writing failed; only the last fills in the problem, so
// a caller must look at that text to tell them apart.
bool write_default_settings_file(const std::filesystem::path& path, std::string* problem) {
  std::error_code error;
  if (std::filesystem::exists(path, error) || error) return false;
  try {
    std::filesystem::create_directories(path.parent_path(), error);
    // Thrown as a ServiceError so that a folder that cannot be made and a file that cannot be
    // written end in the same message below. A folder that already exists sets no error.
    if (error) throw ServiceError(error.message(), path.parent_path().string());
    // In one step: a kill or a full disk never leaves an empty settings file.
    write_file_safely(path.parent_path(), path.filename().string(), settings_file_text(Settings{}));
    return true;
  } catch (const ServiceError& failure) {
    if (problem != nullptr) {
      *problem = path.string() + " cannot be written (" + failure.text() + "); the default settings are used";
    }
    return false;
  }
}

// Works on its own copy, so the settings passed in stay as the file gave them. An option that was
// not given leaves the setting alone, while one given as false or 0 still overrides it. The
// no_sound option can only turn sound off, and it leaves the volume unchanged.
Settings with_options(Settings settings, const LauncherOptions& options) {
  if (options.fullscreen) settings.fullscreen = *options.fullscreen;
  if (options.scale) settings.scale = *options.scale;
  if (options.aspect) settings.aspect = *options.aspect;
  if (options.volume_percent) settings.volume_percent = *options.volume_percent;
  if (options.no_sound) settings.sound = false;
  return settings;
}

// The demo setting is not carried over, as it concerns the menu and not the window. A new window
// setting has to be copied here as well, or the file's value would have no effect.
WindowSettings window_settings(const Settings& settings) {
  WindowSettings window;
  window.title = "Vortan";
  window.scale = settings.scale;
  window.fullscreen = settings.fullscreen;
  window.aspect = settings.aspect;
  window.integer_scaling = settings.integer_scaling;
  window.sound = settings.sound;
  window.volume_percent = settings.volume_percent;
  window.pause_on_focus_loss = settings.pause_on_focus_loss;
  window.mute_on_focus_loss = settings.mute_on_focus_loss;
  return window;
}

}  // namespace vortan::launcher
