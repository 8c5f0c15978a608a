/*
 * Turns the words of a command line into a filled options record, and holds the texts for help and
 * version. The words are walked once from left to right; an option that takes a value also uses up
 * the word after it, unless the value was attached with "=". Text becomes a number or an aspect
 * through helpers that return nothing for what they do not accept, and the walk turns that into a
 * message. The first bad word ends the walk with the error set and the options read so far still
 * filled in, so a caller has to look at the error first. Options that exclude each other are
 * compared after the walk, so their order does not matter.
 */
#include "launcher/options.hpp"

#include <charconv>

namespace vortan::launcher {

// The whole text has to be the number: "8x" stops at the x and gives nothing, as do an empty text,
// a leading blank or plus sign, and a number too large for int. Both bounds are allowed values.
std::optional<int> whole_number(std::string_view text, int lowest, int highest) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest) {
    return std::nullopt;
  }
  return value;
}

// Names match exactly, case included. The parser also uses this to tell whether the word after a
// bare --aspect belongs to it.
std::optional<WindowSettings::Aspect> aspect_of_name(std::string_view name) {
  using Aspect = WindowSettings::Aspect;
  if (name == "4:3") return Aspect::FOUR_BY_THREE;
  if (name == "square") return Aspect::SQUARE_PIXELS;
  if (name == "5x6") return Aspect::INTEGER_5X6;
  return std::nullopt;
}

ParsedOptions parse_options(const std::vector<std::string>& words) {
  ParsedOptions parsed;
  LauncherOptions& options = parsed.options;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string word = words[i];
    std::optional<std::string> attached;  // the value of "--name=value"
    // Only words starting with "--" are split, at the first "=": "--record=a=b" has the value
    // "a=b", while "-h=x" stays whole and ends as an unknown option.
    if (const std::size_t equals = word.find('='); word.rfind("--", 0) == 0 && equals != std::string::npos) {
      attached = word.substr(equals + 1);
      word.resize(equals);
    }
    // The value of an option that takes one: attached, or the next word.
    auto value = [&](std::string& out) {
      if (attached) {
        out = *attached;
      } else if (i + 1 < words.size()) {
        // Moving i here keeps the loop from reading the value as an option. The word is taken even
        // when it starts with a dash, so "--volume --help" is refused as a volume.
        out = words[++i];
      } else {
        parsed.error = word + " needs a value";
        return false;
      }
      return true;
    };
    auto no_value = [&] {
      // "--help=" counts as having a value too, since attached is then set, though empty.
      if (attached) parsed.error = word + " takes no value";
      return !attached;
    };
    std::string text;
    if (word == "--skip-intro") {
      if (!no_value()) return parsed;
      options.skip_intro = true;
    } else if (word == "--fullscreen" || word == "--window") {
      if (!no_value()) return parsed;
      // The later of the two wins when both are given.
      options.fullscreen = word == "--fullscreen";
    } else if (word == "--scale") {
      if (!value(text)) return parsed;
      options.scale = whole_number(text, 0, 16);
      if (!options.scale) {
        parsed.error = "--scale takes a whole number from 0 (as large as fits) to 16, not \"" + text + "\"";
        return parsed;
      }
    } else if (word == "--aspect") {
      // Alone it asks for the 4:3 picture of a monitor of its time.
      options.aspect = WindowSettings::Aspect::FOUR_BY_THREE;
      // The next word is used up only when it names an aspect: "--aspect square" takes it,
      // "--aspect --window" leaves --window for the next round.
      if (!attached && i + 1 < words.size() && aspect_of_name(words[i + 1])) attached = words[++i];
      if (attached) {
        options.aspect = aspect_of_name(*attached);
        if (!options.aspect) {
          parsed.error = "--aspect is 4:3, square or 5x6, not \"" + *attached + "\"";
          return parsed;
        }
      }
    } else if (word == "--square-pixels") {
      if (!no_value()) return parsed;
      options.aspect = WindowSettings::Aspect::SQUARE_PIXELS;
    } else if (word == "--volume") {
      if (!value(text)) return parsed;
      options.volume_percent = whole_number(text, 0, 100);
      if (!options.volume_percent) {
        parsed.error = "--volume takes a percentage from 0 to 100, not \"" + text + "\"";
        return parsed;
      }
    } else if (word == "--no-sound") {
      if (!no_value()) return parsed;
      options.no_sound = true;
    } else if (word == "--record" || word == "--replay" || word == "--install-pack" || word == "--pack") {
      if (!value(text)) return parsed;
      // An empty path stands for "not given" in the checks after the loop, so "--record=" must not
      // get through.
      if (text.empty()) {
        parsed.error = word + " needs a file name";
        return parsed;
      }
      (word == "--record"         ? options.record_path
       : word == "--replay"       ? options.replay_path
       : word == "--install-pack" ? options.install_pack_path
                                  : options.pack_path) = text;
    } else if (word == "--edit") {
      options.edit = true;
      // The file is optional: the next word, unless it is an option.
      if (attached) {
        options.edit_path = *attached;
      } else if (i + 1 < words.size() && words[i + 1].rfind("-", 0) != 0) {
        // A file whose name starts with a dash can still be given as "--edit=-name".
        options.edit_path = words[++i];
      }
      if (options.edit_path.empty()) options.edit_path = EDIT_DEFAULT_FILE;
    } else if (word == "--help" || word == "-h") {
      if (!no_value()) return parsed;
      options.help = true;
    } else if (word == "--version") {
      if (!no_value()) return parsed;
      options.version = true;
    } else if (word.rfind("-", 0) == 0) {
      // This test has to stay below the known options, as they start with a dash too.
      parsed.error = "unknown option " + word;
      return parsed;
    } else {
      parsed.error = "unexpected argument \"" + word + "\"";
      return parsed;
    }
  }
  // The pointer's events are not recorded: an editing session could not be
  // played back.
  if (options.edit && (!options.record_path.empty() || !options.replay_path.empty())) {
    parsed.error = "--edit cannot be recorded or replayed";
  }
  if (!options.pack_path.empty() && (!options.record_path.empty() || !options.replay_path.empty())) {
    // Replaces the --edit message when both combinations are present.
    parsed.error = "--pack cannot be recorded or replayed (a recording keeps the player's own files only)";
  }
  return parsed;
}

// The ranges and mode names are written out by hand here, so a change in the parser needs one here
// as well.
std::string usage_text() {
  return "Usage: vortan [OPTION]...\n"
         "Plays Vortan: the logo, the title, then the menu of the game.\n"
         "\n"
         "  --skip-intro        go straight to the menu\n"
         "  --fullscreen        play on the whole screen\n"
         "  --window            play in a window\n"
         "  --scale N           window N times the picture (0: as large as fits)\n"
         "  --aspect[=MODE]     pixel shape: 4:3 (the default), square or 5x6\n"
         "  --square-pixels     the same as --aspect=square\n"
         "  --volume N          sound volume in percent (0 to 100)\n"
         "  --no-sound          play without sound\n"
         "  --record FILE       record the keys, the mouse and the clock of this run\n"
         "                      into FILE\n"
         "  --replay FILE       play a recorded run back\n"
         "  --edit [FILE]       the level editor on FILE, a level or a .vortanpack\n"
         "                      (default newlevel)\n"
         "  --install-pack FILE check the level pack FILE and install it\n"
         "  --pack FILE         play the level pack FILE without installing it\n"
         "  --help              show this text\n"
         "  --version           show the version\n"
         "\n"
         "Settings last in $XDG_CONFIG_HOME/vortan/vortan.cfg (~/.config/vortan/vortan.cfg);\n"
         "the options above override them for one run. Saved games, progress and the\n"
         "speed are kept in $XDG_DATA_HOME/vortan (~/.local/share/vortan); level packs\n"
         "dropped into its folder \"packs\" are installed at the next start.\n";
}

// VORTAN_VERSION has to be a string literal, because it is joined to its neighbours at compile
// time.
std::string version_text() { return "vortan " VORTAN_VERSION "\n"; }

}  // namespace vortan::launcher
