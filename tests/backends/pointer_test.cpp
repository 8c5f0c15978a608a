// The pointer: the script's pointer lines, their events on the virtual clock,
// and that a program which never asked for the pointer sees none of them.
#include <gtest/gtest.h>

#include <vector>

#include "backend_rig.hpp"
#include "headless/script.hpp"

namespace vortan::testing {
namespace {

using Kind = PointerEvent::Kind;
// Script times are sums of doubles, so the clock is compared with a tolerance that covers rounding
// only.
constexpr double EXACT = 1e-9;

// Empties the queue as it reads, so each call gives only the events that came since the previous
// one; the checks below rely on that.
std::vector<PointerEvent> read_all(Services& services) {
  std::vector<PointerEvent> events;
  while (auto event = services.read_pointer_event()) events.push_back(*event);
  return events;
}

TEST(PointerScript, ClickDragAndButtonsGiveTheirEventsInTime) {
  HeadlessMachine run(
      "at 1 click 40 60\nat 2 drag 10 20 300 190 RIGHT\nat 3 move 5 6\n+0 mousedown\n+0.5 mouseup left\n");
  // Has to come before the first wait: events that fall due while the pointer is not wanted are
  // not queued.
  run.services->use_pointer();
  // Stops at the click's own time, when the button is down but not yet up; its UP turns up in the
  // next read.
  run.backend->wait_until(1.0);
  EXPECT_EQ(read_all(*run.services), (std::vector<PointerEvent>{{Kind::MOVE, 40, 60}, {Kind::DOWN, 40, 60}}));
  run.backend->wait_until(2.5);
  EXPECT_EQ(read_all(*run.services), (std::vector<PointerEvent>{{Kind::UP, 40, 60},
                                                                {Kind::MOVE, 10, 20},
                                                                {Kind::DOWN, 10, 20, PointerButton::RIGHT},
                                                                {Kind::MOVE, 300, 190},
                                                                {Kind::UP, 300, 190, PointerButton::RIGHT}}));
  // The +0 and +0.5 lines count on from the move at 3, so the release falls at 3.5, inside this
  // wait.
  run.backend->wait_until(4);
  // A press without a place is where the pointer stands.
  EXPECT_EQ(read_all(*run.services),
            (std::vector<PointerEvent>{{Kind::MOVE, 5, 6}, {Kind::DOWN, 5, 6}, {Kind::UP, 5, 6}}));
}

TEST(PointerScript, AWaitForInputEndsAtAPointerEventOnlyForAProgramThatWantsIt) {
  HeadlessMachine wanting("at 2 click 1 1\nat 5 press A\n");
  wanting.services->use_pointer();
  wanting.services->wait_for_input();
  // The click at 2 ends the wait, well before the key at 5.
  EXPECT_NEAR(wanting.backend->now(), 2.0, EXACT);

  // The others: nothing queued, and their waits run on to the key.
  HeadlessMachine other("at 2 click 1 1\nat 5 press A\n");
  other.backend->wait_for_input();
  EXPECT_NEAR(other.backend->now(), 5.0, EXACT);
  EXPECT_TRUE(other.machine().pointer_events.empty());
}

TEST(PointerScript, BadPointerLinesAreRefused) {
  // One fault a line: x one past the last column (319), no y, a negative x, an unknown button, a
  // drag without its end's y, and a lone number after mousedown.
  for (const char* line : {"at 1 click 320 10", "at 1 click 10", "at 1 move -1 5", "at 1 click 1 1 MIDDLE",
                           "at 1 drag 1 1 2", "at 1 mousedown 4"}) {
    EXPECT_THROW(headless::parse_script(line, "s"), ServiceError) << line;
  }
}

TEST(PointerMachine, MovesInARowAreKeptAsTheLastAndTheQueueIsBounded) {
  Machine machine;
  EXPECT_FALSE(machine.pointer_event(Kind::MOVE, 1, 1));
  machine.pointer_wanted = true;
  machine.pointer_event(Kind::MOVE, 1, 1);
  machine.pointer_event(Kind::MOVE, 400, -3);  // clamped to the screen
  ASSERT_EQ(machine.pointer_events.size(), 1u);
  EXPECT_EQ(machine.pointer_events.front(), (PointerEvent{Kind::MOVE, 319, 0}));
  // DOWN and UP alternate, so none merge as moves do: 101 events are offered with the move, and
  // the size stops at the capacity.
  for (int i = 0; i < 100; ++i) machine.pointer_event(i % 2 ? Kind::DOWN : Kind::UP, i, i);
  EXPECT_EQ(machine.pointer_events.size(), POINTER_QUEUE_CAPACITY);
}

}  // namespace
}  // namespace vortan::testing
