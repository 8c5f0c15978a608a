// vortan-diagnostics: the game program (or the instructions program) in its
// window, in a diagnostics mode that reports its own times. A scenario plays
// the part of the player from a second thread, through the window system's
// event queue, and the program reports what it measured, one figure a line.
//
//   vortan-diagnostics intro-idle [--seconds S]    CPU at "Press a key..."
//   vortan-diagnostics play [--seconds S] [--tones] [--level N]
//                          CPU, pacing of the passes, presents, tones
//   vortan-diagnostics latency [--presses N] [--seed N]
//                          arrow key event to the first present showing it
//   vortan-diagnostics startup    one start: to the first present of the
//                          level intro and to the first pass (process start
//                          from VORTAN_DIAGNOSTICS_SPAWN, the realtime
//                          clock in seconds when the caller started it)
//   vortan-diagnostics howto-idle [--seconds S]    CPU of HOWTO left alone
//   vortan-diagnostics sleep-baseline [--seconds S]   no program: 14 ms sleeps
//                          against absolute deadlines, the machine's own
//                          lateness to compare the pacing with
//
// Every scenario takes --scale K (window scale, default 0: the largest that
// fits the desktop, the window players get), --fullscreen and --speed V
// (default 70). With VORTAN_X_SERVER_PID set, the X server's CPU over the
// same spans is reported beside the program's; every run reports the
// process's peak memory. The game runs in a new temporary folder holding the files
// the launcher's first run makes, "LW.CHK" with the level and "speed.dat".
// The video and audio drivers are SDL's choice (SDL_VIDEODRIVER,
// SDL_AUDIODRIVER).
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/core/main_loop.hpp"
#include "game/core/program_entry.hpp"
#include "howto/howto.hpp"
#include "measure/diagnostics_backend.hpp"
#include "measure/input_driver.hpp"
#include "measure/report.hpp"
#include "player_files/formats.hpp"
#include "player_files/player_files.hpp"
#include "vortan/program.hpp"
#include "vortan/sdl_backend.hpp"
#include "vortan/temporary_folder.hpp"
#include "vortan/text.hpp"

namespace {

using namespace vortan;
using namespace vortan::measure;
namespace fs = std::filesystem;

struct Options {
  std::string scenario;
  double seconds = 20;
  int level = 1;
  int scale = 0;
  bool fullscreen = false;
  double speed = 70;
  int presses = 100;
  unsigned seed = 1;
  bool tones = false;
};

[[noreturn]] void usage(const std::string& problem) {
  std::fprintf(stderr,
               "vortan-diagnostics: %s\n"
               "usage: vortan-diagnostics intro-idle|play|latency|startup|howto-idle|sleep-baseline\n"
               "       [--seconds S] [--level N] [--scale K] [--fullscreen] [--speed V] [--presses N] [--seed N]\n"
               "       [--tones]\n",
               problem.c_str());
  std::exit(2);
}

Options parse_options(int argc, char** argv) {
  if (argc < 2) usage("no scenario");
  Options o;
  o.scenario = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--tones") {
      o.tones = true;
      continue;
    }
    if (option == "--fullscreen") {
      o.fullscreen = true;
      continue;
    }
    if (i + 1 >= argc) usage(option + " needs a value");
    const std::string value = argv[++i];
    try {
      if (option == "--seconds") o.seconds = std::stod(value);
      else if (option == "--level") o.level = std::stoi(value);
      else if (option == "--scale") o.scale = std::stoi(value);
      else if (option == "--speed") o.speed = std::stod(value);
      else if (option == "--presses") o.presses = std::stoi(value);
      else if (option == "--seed") o.seed = static_cast<unsigned>(std::stoul(value));
      else usage("unknown option " + option);
    } catch (const std::logic_error&) {
      usage("not a number: " + value);
    }
    // Counted in whole passes: a number of seconds an int of passes holds.
    if (!(o.seconds > 0 && o.seconds <= 86400)) usage("--seconds is from 0 to 86400, not " + value);
  }
  return o;
}

double realtime_seconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Makes `folder` the player's folder as the launcher's first run leaves it,
// starting at `level` with `speed`.
void prepare_player_folder(const fs::path& folder, const Options& o) {
  player_files::make_first_run_files(folder);
  player_files::write_player_file(folder, player_files::START_LEVEL_FILE,
                                  player_files::lines_of({printed_number(o.level)}));
  player_files::write_player_file(folder, player_files::SPEED_FILE, player_files::lines_of({printed_number(o.speed)}));
}

// What the scenario reports once the program has ended.
using Report = std::function<void(DiagnosticsBackend&)>;

enum class Program { GAME, HOWTO };

int run_measured(const Options& o, Program program, const InputDriver::Script& script, const Report& report) {
  const double main_entry = realtime_seconds();
  WindowSettings settings;
  settings.title = program == Program::GAME ? "Vortan" : "HOWTO";
  settings.scale = o.scale;
  settings.fullscreen = o.fullscreen;
  auto diagnostics = std::make_unique<DiagnosticsBackend>(make_sdl_backend(settings));
  DiagnosticsBackend& d = *diagnostics;
  // The window backend's timeline starts as it begins to open the window
  // and the sound device; now() is how long that took.
  const double backend_ready = d.now();
  const double timeline_zero = realtime_seconds() - backend_ready;
  const TemporaryFolder folder("vortan-diagnostics");
  prepare_player_folder(folder.path(), o);
  FilePlaces places;
  places.working_directory = folder.path();
  places.data_directory = default_data_directory();
  int status = 0;
  {
    Services services(d, program == Program::GAME ? std::string(game::START_TOKEN) : std::string(), places);
    game::Game g{services, game::Build::MAIN};
    if (program == Program::GAME) d.watch_player(&g.state);
    InputDriver driver(d, script);
    status = run_program(
        services,
        [&](Services& s) {
          if (program == Program::HOWTO) {
            howto::show_instructions(s);
            return;
          }
          // As play_game, on a game whose state the diagnostics can see.
          try {
            game::main_program(g);
          } catch (const QuitRequested&) {
            game::quit_game(g);
          }
        },
        "vortan-diagnostics");
    driver.finish();
  }
  if (const char* spawn = std::getenv("VORTAN_DIAGNOSTICS_SPAWN")) {
    const double started = std::strtod(spawn, nullptr);
    print_figure("startup_to_main", (main_entry - started) * 1000, "ms");
    print_figure("startup_timeline_zero", (timeline_zero - started) * 1000, "ms");
    print_figure("startup_window_and_sound_opened", backend_ready * 1000, "ms");
  }
  report(d);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  print_figure("peak_memory", static_cast<double>(usage.ru_maxrss) / 1024.0, "MiB");
  const sdl::SdlStatistics window = sdl::sdl_statistics(d.window());
  print_figure("window_width", window.window_width, "");
  print_figure("window_height", window.window_height, "");
  if (window.sound_open) {
    print_figure("sound_latency", window.sound_latency * 1000, "ms");
    print_figure("sound_reopens", static_cast<double>(window.sound_reopens), "");
    print_figure("sound_longest_reopen", window.sound_longest_reopen * 1000, "ms");
  }
  print_figure("window_system_reads_per_second", d.now() > 0 ? static_cast<double>(window.event_reads) / d.now() : 0,
               "/s");
  print_figure("exit_status", status, "");
  return status;
}

// Leaves the level intro as a player would, once its prompt shows, and
// waits for the first pass.
bool enter_play(InputDriver& driver) {
  DiagnosticsBackend& d = driver.backend();
  if (!driver.wait_for([&] { return d.prompt_time() >= 0; }, 30)) return false;
  driver.sleep_for(0.2);
  driver.key_down("Space", " ");
  driver.sleep_for(0.05);
  driver.key_up("Space");
  return driver.wait_for([&] { return d.passes() > 0; }, 30);
}

void type_key(InputDriver& driver, const char* key, const char* text) {
  driver.key_down(key, text);
  driver.sleep_for(0.05);
  driver.key_up(key);
}

// A time span of the run with the process's CPU readings at its ends.
struct Span {
  CpuMark from, to;
  bool complete = false;
  void report() const {
    print_figure("span_complete", complete ? 1 : 0, "");
    print_figure("span_seconds", to.time - from.time, "s");
    print_figure("cpu_seconds", to.cpu_seconds - from.cpu_seconds, "s");
    print_figure("cpu_percent", cpu_percent(from, to), "%");
    if (const double server = server_cpu_percent(from, to); server >= 0) {
      print_figure("x_server_cpu_percent", server, "%");
    }
  }
};

int intro_idle(const Options& o) {
  Span span;
  auto script = [&](InputDriver& driver) {
    DiagnosticsBackend& d = driver.backend();
    if (!driver.wait_for([&] { return d.prompt_time() >= 0; }, 30)) return;
    driver.sleep_for(0.5);
    span.from = driver.mark();
    span.complete = driver.sleep_for(o.seconds);
    span.to = driver.mark();
    driver.close_window();
  };
  return run_measured(o, Program::GAME, script, [&](DiagnosticsBackend& d) {
    span.report();
    report_presents(d, span.from.time, span.to.time, d.refresh_rate());
  });
}

// Plays for o.seconds: the player shuffles right and left; with --tones
// the sound is switched off and on again every five seconds ("Sound On"
// plays two tones of one tick).
int play(const Options& o) {
  Span span;
  auto script = [&](InputDriver& driver) {
    if (!enter_play(driver)) return;
    driver.sleep_for(0.5);
    span.from = driver.mark();
    const double end = span.from.time + o.seconds;
    double next_tones = span.from.time + 2;
    bool right = true;
    while (!driver.ended() && driver.now() < end) {
      const char* arrow = right ? "Right" : "Left";
      driver.key_down(arrow);
      driver.sleep_for(0.3);
      driver.key_up(arrow);
      driver.sleep_for(0.2);
      right = !right;
      if (o.tones && driver.now() >= next_tones) {
        type_key(driver, "S", "s");
        driver.sleep_for(0.6);
        type_key(driver, "S", "s");
        next_tones += 5;
      }
    }
    span.complete = !driver.ended();
    span.to = driver.mark();
    driver.close_window();
  };
  return run_measured(o, Program::GAME, script, [&](DiagnosticsBackend& d) {
    span.report();
    report_pacing(d, span.from.time, span.to.time, o.speed * 100);
    report_presents(d, span.from.time, span.to.time, d.refresh_rate());
    report_tones(d, span.from.time, span.to.time);
  });
}

// Arrow presses at random moments: right and left in turn, held 80 to
// 150 ms, 150 to 400 ms apart, so the player shuffles about its start.
int latency(const Options& o) {
  auto script = [&](InputDriver& driver) {
    if (!enter_play(driver)) return;
    driver.sleep_for(0.5);
    std::mt19937 random(o.seed);
    std::uniform_real_distribution<double> gap(0.15, 0.4), hold(0.08, 0.15);
    for (int i = 0; i < o.presses && !driver.ended(); ++i) {
      driver.sleep_for(gap(random));
      const char* arrow = i % 2 == 0 ? "Right" : "Left";
      driver.key_down_timed(arrow);
      driver.sleep_for(hold(random));
      driver.key_up(arrow);
    }
    driver.sleep_for(0.2);
    driver.close_window();
  };
  return run_measured(o, Program::GAME, script, [&](DiagnosticsBackend& d) {
    report_latency(d, d.refresh_rate(), o.speed * 100 * DELAY_UNIT_SECONDS);
  });
}

// One start: the level intro is left as soon as its prompt shows; the run
// ends after the first pass.
int startup(const Options& o) {
  auto script = [&](InputDriver& driver) {
    DiagnosticsBackend& d = driver.backend();
    if (!driver.wait_for([&] { return d.prompt_time() >= 0; }, 30)) return;
    driver.key_down("Space", " ");
    driver.key_up("Space");
    if (!driver.wait_for([&] { return d.passes() > 0; }, 30)) return;
    driver.close_window();
  };
  return run_measured(o, Program::GAME, script, [&](DiagnosticsBackend& d) {
    // The intro begins with its title; its first frame is the first present
    // of a screen version from then on.
    std::uint64_t intro_version = 0;
    double intro_print = -1;
    for (const PrintRecord& p : d.prints()) {
      if (p.text.rfind("Level ", 0) == 0 || p.text.rfind("Practice level ", 0) == 0 ||
          p.text == "The Unbeatable Level") {
        intro_version = p.version;
        intro_print = p.time;
        break;
      }
    }
    double intro_present = -1;
    for (const PresentRecord& p : d.presents()) {
      if (intro_print >= 0 && p.version >= intro_version) {
        intro_present = p.time;
        break;
      }
    }
    const double first_pass = d.first_pass_time();
    double waiting = 0, waiting_for_key = 0;
    for (const WaitRecord& w : d.waits()) {
      if (first_pass < 0 || w.entry >= first_pass) break;
      waiting += w.exit - w.entry;
      if (w.deadline < 0) waiting_for_key += w.exit - w.entry;
    }
    print_figure("timeline_intro_title", intro_print * 1000, "ms");
    print_figure("timeline_intro_first_present", intro_present * 1000, "ms");
    print_figure("timeline_prompt", d.prompt_time() * 1000, "ms");
    print_figure("timeline_first_pass", first_pass * 1000, "ms");
    print_figure("timeline_waiting_before_first_pass", waiting * 1000, "ms");
    print_figure("timeline_waiting_for_key", waiting_for_key * 1000, "ms");
    print_figure("timeline_first_pass_outside_waits", (first_pass - waiting) * 1000, "ms");
  });
}

// The machine's timer: sleeps to absolute deadlines one pass apart, with no
// window and no program, as a floor for the pacing's lateness.
int sleep_baseline(const Options& o) {
  const double period = o.speed * 100 * DELAY_UNIT_SECONDS;
  std::vector<double> lateness;
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  const auto passes = static_cast<int>(o.seconds / period);
  for (int i = 0; i < passes; ++i) {
    deadline.tv_nsec += static_cast<long>(period * 1e9);
    while (deadline.tv_nsec >= 1000000000L) {
      deadline.tv_nsec -= 1000000000L;
      ++deadline.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    lateness.push_back(static_cast<double>(now.tv_sec - deadline.tv_sec) +
                       static_cast<double>(now.tv_nsec - deadline.tv_nsec) * 1e-9);
  }
  print_spread("baseline_lateness", spread_of(lateness), 1000, "ms");
  return 0;
}

int howto_idle(const Options& o) {
  Span span;
  auto script = [&](InputDriver& driver) {
    if (!driver.sleep_for(1.0)) return;
    span.from = driver.mark();
    span.complete = driver.sleep_for(o.seconds);
    span.to = driver.mark();
    driver.close_window();
  };
  return run_measured(o, Program::HOWTO, script, [&](DiagnosticsBackend& d) {
    span.report();
    report_presents(d, span.from.time, span.to.time, d.refresh_rate());
  });
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse_options(argc, argv);
  try {
    if (o.scenario == "intro-idle") return intro_idle(o);
    if (o.scenario == "play") return play(o);
    if (o.scenario == "latency") return latency(o);
    if (o.scenario == "startup") return startup(o);
    if (o.scenario == "howto-idle") return howto_idle(o);
    if (o.scenario == "sleep-baseline") return sleep_baseline(o);
  } catch (const ServiceError& error) {
    std::fprintf(stderr, "vortan-diagnostics: %s\n", error.what());
    return 1;
  }
  usage("unknown scenario " + o.scenario);
}
