/*
 * Checks where the connection probe leads, using simulated answers. Each test sets the probe's
 * answer or the network state, starts the Checked scene and steps the runtime, then reads the
 * active scene, the pending requests and the journal.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/connectivity_fixture.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using apptest::Connectivity;
using apptest::kProbe;

TEST_F(Connectivity, AnythingButSuccessOpensTheNoInternetScene) {
  struct Case {
    const char* name;
    host::SimulatedAnswer answer;
    bool online;
    const char* scene;
  };
  const Case cases[] = {
      {"200", host::SimulatedAnswer::success("<html>"), true, "Checked"},
      {"404", host::SimulatedAnswer::withStatus(404), true, "NoInternet"},
      {"503", host::SimulatedAnswer::withStatus(503), true, "NoInternet"},
      {"unknown host", host::SimulatedAnswer::connectionError(), true, "NoInternet"},
      {"offline", host::SimulatedAnswer::success("<html>"), false, "NoInternet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    phone.http.route(kProbe, c.answer);
    phone.http.setOnline(c.online);
    engine::Runtime& rt = phone.start("Checked");
    rt.runFor(1.0);
    EXPECT_EQ(rt.activeSceneName(), c.scene);
    EXPECT_EQ(phone.http.pendingCount(), 0u) << "the request is released";
    EXPECT_THAT(rt.log().lines(), IsEmpty());
  }
  // One probe per start of the scene, never repeated.
  EXPECT_EQ(phone.journal.ofKind("http").size(), std::size(cases));
}

TEST_F(Connectivity, LeavingTheSceneBeforeTheAnswerDropsTheProbe) {
  // A 404 would open NoInternet at 2 s if the probe outlived its scene; the run goes on to about
  // 3.5 s to pass that moment.
  phone.http.route(kProbe, host::SimulatedAnswer::withStatus(404).after(2.0));
  engine::Runtime& rt = phone.start("Checked");
  rt.runFor(0.5);
  EXPECT_EQ(phone.http.pendingCount(), 1u);
  rt.loadScene("Other");
  rt.frame(1.0 / 60.0);
  EXPECT_EQ(phone.http.pendingCount(), 0u) << "released with its routine";
  rt.runFor(3.0);
  EXPECT_EQ(rt.activeSceneName(), "Other");
}

TEST_F(Connectivity, TryAgainQuitsWithoutAnotherProbe) {
  phone.http.setOnline(false);
  engine::Runtime& rt = phone.start("Checked");
  rt.runFor(1.0);
  ASSERT_EQ(rt.activeSceneName(), "NoInternet");
  // With the network back a new probe could succeed, yet the button only asks to quit and the
  // count stays at one.
  phone.http.setOnline(true);
  rt.runFor(1.0);
  ASSERT_TRUE(rt.tap(*rt.find("Quit")));
  rt.frame(1.0 / 60.0);
  EXPECT_TRUE(rt.quitRequested());
  EXPECT_EQ(phone.journal.ofKind("http").size(), 1u);
}

}  // namespace
