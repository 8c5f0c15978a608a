// The random key stream of a soak game, as a headless input script: arrows
// pressed, held and released (sometimes several at once), every command key
// of the main loop, F2 followed by random answers to its two questions,
// typed level codes and the cheat code, Enter, Esc and other keys.
#pragma once

#include <cstdint>
#include <string>

namespace vortan::soak {

// Script lines of random keys from virtual time `from` to `to`; the same
// seed always gives the same lines. `leave_intro`: the first key, at once,
// leaves the level intro. `pace` stretches the gaps between keys and the
// time they are held (1 for passes of no time at speed 0; more at 70,
// where a pass takes 14 ms).
std::string random_key_lines(std::uint64_t seed, double from, double to, bool leave_intro, double pace);

// A level's route script (the keys that play it to its exit and type the
// right code) without its closing quit line, and the time of its last line.
struct RouteStart {
  std::string lines;
  double end = 0;
};
RouteStart route_without_quit(const std::string& route_script);

}  // namespace vortan::soak
