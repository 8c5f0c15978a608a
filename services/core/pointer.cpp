// The pointer: its events queued for the program that asked for them.
#include <algorithm>

#include "core/internal.hpp"
#include "vortan/backend.hpp"
#include "vortan/services.hpp"

namespace vortan {

// Returns false, with position and queue untouched, until use_pointer has been called. True means
// the event was taken, even when a full queue drops it.
bool Machine::pointer_event(PointerEvent::Kind kind, int x, int y, PointerButton button) {
  if (!pointer_wanted) return false;
  pointer_x = std::clamp(x, 0, SCREEN_WIDTH - 1);
  pointer_y = std::clamp(y, 0, SCREEN_HEIGHT - 1);
  const PointerEvent event{kind, pointer_x, pointer_y, button};
  // Successive moves collapse into the newest, so a long motion takes one entry, even in a full
  // queue. A move after a DOWN gets its own entry, which keeps the order.
  if (kind == PointerEvent::Kind::MOVE && !pointer_events.empty() &&
      pointer_events.back().kind == PointerEvent::Kind::MOVE) {
    pointer_events.back() = event;
  } else if (pointer_events.size() < POINTER_QUEUE_CAPACITY) {
    pointer_events.push_back(event);
  }
  return true;
}

void Services::use_pointer() { machine_.pointer_wanted = true; }

std::optional<PointerEvent> Services::read_pointer_event() {
  backend_.poll();
  detail::deliver_quit(machine_);
  if (machine_.quit_delivered || machine_.pointer_events.empty()) return std::nullopt;
  const PointerEvent event = machine_.pointer_events.front();
  machine_.pointer_events.pop_front();
  return event;
}

void Services::wait_for_input() {
  detail::deliver_quit(machine_);
  // Input already queued must end the wait before it starts, or it would sit unread until
  // something else arrived.
  if (machine_.quit_delivered || !machine_.key_queue.empty() || !machine_.pointer_events.empty()) return;
  backend_.wait_for_input();
  detail::restart_delay_pacing(machine_, backend_.now());
  detail::deliver_quit(machine_);
}

void Services::wait_for_new_key_or_click() {
  // Keys go first: draining them polls the backend, which may queue pointer events that the clear
  // then removes.
  drain_keys();
  machine_.pointer_events.clear();
  // A release counts only after a press seen here: of UP, DOWN, UP, the third returns.
  bool pressed = false;
  while (!machine_.quit_delivered) {
    if (!read_key().empty()) break;
    while (const std::optional<PointerEvent> event = read_pointer_event()) {
      if (event->kind == PointerEvent::Kind::DOWN) pressed = true;
      if (event->kind == PointerEvent::Kind::UP && pressed) return;
    }
    wait_for_input();
  }
  machine_.pointer_events.clear();
}

}  // namespace vortan
