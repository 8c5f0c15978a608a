// The base of the core tests that run the main loop: a game standing on an
// empty level 1 with the shipped pictures, as the main loop finds it on entry.
#pragma once

#include <gtest/gtest.h>

#include "tests/game/game_rig.hpp"

namespace vortan::game::testing {

class OnEmptyLevel : public ::testing::Test {
 protected:
  // `options` as the test needs them; the pictures are always the shipped ones.
  explicit OnEmptyLevel(RigOptions options = {}) : rig(with_shipped_pictures(std::move(options))) {
    rig.start_on_level("empty.lvl");
  }

  GameRig rig;

 private:
  static RigOptions with_shipped_pictures(RigOptions options) {
    options.pictures = Pictures::SHIPPED;
    return options;
  }
};

}  // namespace vortan::game::testing
