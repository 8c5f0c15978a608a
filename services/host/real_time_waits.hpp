// What the backends that run in real time (the window and the web page)
// share in their waits: when a program that only polls is throttled, how
// long a wait for input sleeps before it looks again, and the time of day
// their timelines start at.
#pragma once

namespace vortan::host {

// A program that has polled for this long without waiting is throttled:
// each further poll sleeps POLL_THROTTLE_SECONDS first. 5 ms keeps a pure
// polling loop, such as HOWTO's, near 1.5% of a core on the dummy video
// driver; a millisecond made it wake 800 times a second for about 4%. The
// game polls five times a pass right after its wait: only a pass already late
// by 20 ms (its pacing then starts afresh anyway) is ever throttled, not one
// that the machine held up for a few milliseconds between its keyboard reads.
inline constexpr double POLL_THROTTLE_AFTER = 0.02;
inline constexpr double POLL_THROTTLE_SECONDS = 0.005;
// The longest a wait for input sleeps before it looks again.
inline constexpr double INPUT_WAIT_SECONDS = 0.1;

// True when a poll at `now` is to sleep POLL_THROTTLE_SECONDS first: the
// program has only polled since its last wait ended at `last_wait_end`.
constexpr bool poll_throttled(double now, double last_wait_end) { return now - last_wait_end > POLL_THROTTLE_AFTER; }

// Seconds since local midnight now.
double local_time_of_day();

}  // namespace vortan::host
