#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/phone.h"
#include "config/atad_gm.h"

namespace apptest {

inline const std::string kProbe(app::atad_gm::Probe_url);

// A phone whose first scene checks the connection; the other scenes are where it goes.
class Connectivity : public testing::Test {
 protected:
  void SetUp() override {
    phone.world.scenes.scene("Checked", R"([{"name": "Net", "components": [
      {"type": "CheckConnection"}]}])");
    phone.world.scenes.scene("Other", "[]");
    phone.world.scenes.scene("NoInternet", R"([{"name": "Quit",
      "button": {"onClick": [{"object": "Quit", "component": "TryAgain",
                              "operation": "TryAgainButton"}]},
      "components": [{"type": "TryAgain"}]}])");
  }

  apptest::Phone phone;
};

}  // namespace apptest
