// The connection probe over a real connection: the desktop's HTTP client (curl) against a
// loopback server.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/connectivity_fixture.h"
#include "host/curl_http_client.h"
#include "host/loopback_server.h"

namespace {

using apptest::Connectivity;
using apptest::kProbe;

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
