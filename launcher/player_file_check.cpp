/*
 * Judges the speed, progress and saved-games files by running them through the game's readers and
 * turns what goes wrong into lines for the player. The speed and progress files share one routine,
 * which takes a verdict function: a verdict of nothing leaves the file alone, while a text leads
 * to a rewrite with the first-run bytes. The saved games have a routine of their own that never
 * writes. Both routines append to one list of reports, and a file that is absent or passes adds
 * nothing to it.
 */
#include "launcher/player_file_check.hpp"

#include <functional>
#include <optional>

#include "game/core/game_control.hpp"
#include "player_files/formats.hpp"
#include "player_files/player_files.hpp"
#include "vortan/file_store.hpp"
#include "vortan/items.hpp"
#include "vortan/read_file.hpp"
#include "vortan/services.hpp"
#include "vortan/text.hpp"

namespace vortan::launcher {
namespace {

using namespace player_files;

// How much of a damaged file is shown to the player.
constexpr std::size_t SHOWN_BYTES = 40;

// The cut is made on the raw bytes before they are made printable, so the count left over is in
// file bytes: a file of 45 bytes shows its first 40 and then "and 5 bytes more".
std::string shown(std::string_view bytes) {
  std::string text = "\"" + printable_text(bytes.substr(0, SHOWN_BYTES)) + "\"";
  if (bytes.size() > SHOWN_BYTES) text += " and " + std::to_string(bytes.size() - SHOWN_BYTES) + " bytes more";
  return text;
}

// What the game finds wrong in a file's bytes when it reads them, or nothing
// when it plays them.
using GameVerdict = std::function<std::optional<std::string>(ItemReader&)>;

// Only running out of items counts as a verdict on the content. Another error is thrown on, and as
// the verdict is called outside the try blocks of check_setting_file, it ends the whole check.
std::optional<std::string> past_end(const ServiceError& error) {
  if (error.text() != ERROR_PAST_END) throw error;
  return std::string("nothing the game can read");
}

std::optional<std::string> speed_verdict(ItemReader& items) {
  try {
    // Narrowed to float before the rule is asked, so the rounded value is the one judged.
    const auto speed = static_cast<float>(read_number_file(items));
    if (const std::string problem = game::speed_problem(speed); !problem.empty()) return "a speed " + problem;
    return std::nullopt;
  } catch (const ServiceError& error) {
    return past_end(error);
  }
}

std::optional<std::string> progress_verdict(ItemReader& items) {
  try {
    // The flags themselves are dropped: whatever text the reader accepts passes, and only a failed
    // read gives a verdict.
    read_progress_flags(items);
    return std::nullopt;
  } catch (const ServiceError& error) {
    return past_end(error);
  }
}

// Puts a speed or progress file back to its first-run content when the game
// would stop at it; leaves a file it cannot read as it is, and says why.
void check_setting_file(const std::filesystem::path& directory, std::string_view name, const GameVerdict& verdict,
                        std::vector<std::string>& reports) {
  const auto found = find_player_file(directory, name);
  if (!found) return;
  std::string bytes;
  try {
    bytes = read_player_file(directory, name);
  } catch (const ServiceError& error) {
    reports.push_back(found->string() + " cannot be read (" + read_failure_reason(error, found->string()) +
                      "); it is left as it is, and the game will stop at it");
    // Leaving here keeps an unreadable file away from the write below, which would replace content
    // nobody has seen.
    return;
  }
  ItemReader items(bytes, std::string(name));
  const std::optional<std::string> problem = verdict(items);
  if (!problem) return;
  // For an empty file the verdict's own words are left out, as "was empty" already says why.
  const std::string what_was_there = bytes.empty() ? "was empty" : "held " + shown(bytes) + ", " + *problem;
  const std::string first_run = first_run_bytes(name);
  try {
    write_player_file(directory, name, first_run);
    reports.push_back(found->string() + " " + what_was_there + "; it holds its first-run content " + shown(first_run) +
                      " again");
  } catch (const ServiceError& error) {
    reports.push_back(found->string() + " " + what_was_there + ", and it could not be put back to its first-run " +
                      "content (" + error.text() + "); the game will stop at it");
  }
}

void check_saved_games_file(const std::filesystem::path& directory, std::vector<std::string>& reports) {
  const auto found = find_player_file(directory, SAVED_GAMES_FILE);
  if (!found) return;
  std::string problem;
  try {
    ItemReader items(read_player_file(directory, SAVED_GAMES_FILE), SAVED_GAMES_FILE);
    // A read that returns false and one that throws both go on to the single report below,
    // differing only in the reason given.
    if (read_ten_records(items)) return;
    problem = "does not hold the ten saved games in order, slots 0 to 9";
  } catch (const ServiceError& error) {
    problem = "cannot be read (" + read_failure_reason(error, found->string()) + ")";
  }
  reports.push_back(found->string() + " " + problem +
                    "; it is left as it is, and a save into it is refused until it is mended");
}

}  // namespace

std::vector<std::string> check_player_files(const std::filesystem::path& directory) {
  std::vector<std::string> reports;
  // Held until the function returns, so reading a file, judging it and replacing it happen under
  // one hold of the lock.
  const FolderLock lock(directory);
  check_setting_file(directory, SPEED_FILE, speed_verdict, reports);
  check_setting_file(directory, PROGRESS_FILE, progress_verdict, reports);
  check_saved_games_file(directory, reports);
  return reports;
}

}  // namespace vortan::launcher
