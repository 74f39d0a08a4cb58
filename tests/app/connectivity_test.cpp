#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/phone.h"
#include "config/atad_gm.h"
#include "host/curl_http_client.h"
#include "host/loopback_server.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const std::string kProbe(app::atad_gm::Probe_url);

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
  phone.http.setOnline(true);
  rt.runFor(1.0);
  ASSERT_TRUE(rt.tap(*rt.find("Quit")));
  rt.frame(1.0 / 60.0);
  EXPECT_TRUE(rt.quitRequested());
  EXPECT_EQ(phone.journal.ofKind("http").size(), 1u);
}

// Sends the probe's address to a loopback server instead, through the real HTTP client.
class ProbeRedirect : public platform::HttpClient {
 public:
  ProbeRedirect(platform::HttpClient& inner, std::string target)
      : inner_(inner), target_(std::move(target)) {}
  std::unique_ptr<platform::HttpRequest> get(const std::string& url) override {
    return inner_.get(url == kProbe ? target_ : url);
  }

 private:
  platform::HttpClient& inner_;
  std::string target_;
};

TEST_F(Connectivity, ProbeOutcomesOverARealConnection) {
  hosttest::LoopbackServer server;
  struct Case {
    std::string target;
    const char* scene;
  };
  const Case cases[] = {
      {server.url("/ok"), "Checked"},
      {server.url("/missing"), "NoInternet"},
      {"http://127.0.0.1:" + std::to_string(hosttest::refusedPort()) + "/", "NoInternet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    host::CurlHttpClient curl;
    ProbeRedirect redirect(curl, c.target);
    engine::Runtime& rt = phone.create();
    const engine::Connection redirected = rt.services().provide<platform::HttpClient>(redirect);
    const engine::Connection polling = rt.addFrameHook([&curl] { curl.poll(); });
    rt.boot("Checked");
    // Real network: frames on the virtual clock until the client has delivered the answer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    rt.frame(1.0 / 60.0);
    while (curl.pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
      rt.frame(1.0 / 60.0);
    }
    rt.runFor(0.1);
    EXPECT_EQ(rt.activeSceneName(), c.scene);
    phone.world.runtime.reset();
  }
}

}  // namespace
