#include "host/simulated_http.h"

#include <gtest/gtest.h>

#include "host/journal.h"
#include "support/clocks.h"
#include "temp_folder.h"

namespace {

using host::SimulatedAnswer;
using platform::HttpResult;

struct SimulatedFixture : ::testing::Test {
  hosttest::TempFolder assets;
  testsupport::ManualClock clock;
  host::Journal journal{clock};
  host::SimulatedHttp http{assets.path(), clock, &journal};

  void SetUp() override { http.setLatency(0.5); }
  void advance(double seconds) {
    clock.advance(seconds);
    http.poll();
  }
};

TEST_F(SimulatedFixture, ScriptedAnswersArriveAfterTheLatency) {
  http.route("http://time.example/", SimulatedAnswer::success("2024-06-07T10:00:00"));
  http.route("https://probe.example/", SimulatedAnswer::withStatus(503, "down"));
  http.route("https://dead.example/", SimulatedAnswer::connectionError());
  http.route("https://moved.example/", SimulatedAnswer::withStatus(204));
  http.route("https://cut.example/", SimulatedAnswer::cutShort());

  struct Case {
    std::string url;
    HttpResult result;
    long status;
    std::optional<std::string> body;
  };
  const std::vector<Case> cases = {
      {"http://time.example/api/ip", HttpResult::Success, 200, "2024-06-07T10:00:00"},
      {"https://probe.example/", HttpResult::ProtocolError, 503, "down"},
      {"https://dead.example/", HttpResult::ConnectionError, 0, std::nullopt},
      {"https://moved.example/x", HttpResult::Success, 204, ""},
      {"https://unknown.example/", HttpResult::ConnectionError, 0, std::nullopt},
      {"https://cut.example/", HttpResult::DataProcessingError, 200, std::nullopt},
  };
  std::vector<std::unique_ptr<platform::HttpRequest>> requests;
  for (const auto& c : cases)
    requests.push_back(http.get(c.url));

  advance(0.49);
  for (const auto& r : requests)
    EXPECT_FALSE(r->done());
  advance(0.01);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].url);
    EXPECT_EQ(requests[i]->result(), cases[i].result);
    EXPECT_EQ(requests[i]->status(), cases[i].status);
    EXPECT_EQ(requests[i]->text(), cases[i].body);
  }
  const auto entries = journal.ofKind("http");
  ASSERT_EQ(entries.size(), cases.size());
  EXPECT_EQ(entries[0].detail, "GET http://time.example/api/ip -> success 200");
  EXPECT_EQ(entries[1].detail, "GET https://probe.example/ -> protocol-error 503");
  // A failed connection says why: a host that answers no connection, or one that is unknown.
  EXPECT_EQ(entries[2].detail,
            "GET https://dead.example/ -> connection-error \"cannot connect to host\"");
  EXPECT_EQ(entries[4].detail,
            "GET https://unknown.example/ -> connection-error \"cannot resolve host\"");
  EXPECT_DOUBLE_EQ(entries[0].time, 0.5);
}

// Frames of 1/60 s add up to whole seconds only up to a rounding error, in either direction: an
// answer due at S comes on the first frame at or after S all the same.
TEST_F(SimulatedFixture, AnAnswerComesOnTheFirstFrameAtOrAfterItsDelay) {
  const struct {
    double delay;
    int frame;
  } cases[] = {{0.1, 6}, {1.25, 75}, {6, 360}, {9.9, 594}, {0.11, 7}, {0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delay);
    http.route("http://late.example/", SimulatedAnswer::success("ok").after(c.delay));
    const auto request = http.get("http://late.example/");
    int frame = 0;
    while (!request->done() && frame < 1000) {
      ++frame;
      advance(1.0 / 60);
    }
    EXPECT_EQ(frame, c.frame);
  }
}

TEST_F(SimulatedFixture, LongestPrefixAndOwnLatencyWin) {
  http.route("https://site.example/", SimulatedAnswer::success("root"));
  http.route("https://site.example/slow", SimulatedAnswer::success("slow").after(12.0));
  auto fast = http.get("https://site.example/page");
  auto slow = http.get("https://site.example/slow/page");
  advance(0.5);
  EXPECT_EQ(fast->text(), "root");
  EXPECT_FALSE(slow->done());
  advance(11.5);
  EXPECT_EQ(slow->text(), "slow");
}

TEST_F(SimulatedFixture, OfflineFailsEveryNetworkRequestButNotPackedAssets) {
  http.route("https://probe.example/", SimulatedAnswer::success("ok"));
  assets.write("world.mod", "bytes");
  http.setOnline(false);
  auto probe = http.get("https://probe.example/");
  auto asset = http.get(assets.file("world.mod"));
  advance(0.5);
  EXPECT_EQ(probe->result(), HttpResult::ConnectionError);
  EXPECT_EQ(probe->body(), nullptr);
  EXPECT_EQ(asset->text(), "bytes");
  EXPECT_EQ(journal.ofKind("http").at(0).detail,
            "GET https://probe.example/ -> connection-error \"the network is unreachable\"");

  // The answer is decided when the request is made.
  http.setOnline(true);
  auto again = http.get("https://probe.example/");
  http.setOnline(false);
  advance(0.5);
  EXPECT_EQ(again->result(), HttpResult::Success);
}

TEST_F(SimulatedFixture, PackedAssetsComeFromTheFileSystem) {
  assets.write("worlds/a.mod", std::string("a\0b", 3));
  assets.write("empty.mod", "");
  auto byPath = http.get(assets.file("worlds/a.mod"));
  auto byUrl = http.get("file://" + assets.file("worlds/a.mod"));
  auto empty = http.get(assets.file("empty.mod"));
  auto missing = http.get(assets.file("missing.mod"));
  auto foreign = http.get("/etc/hostname");
  advance(0.5);
  EXPECT_EQ(byPath->text(), std::string("a\0b", 3));
  EXPECT_EQ(byPath->status(), 0);
  EXPECT_EQ(byUrl->text(), std::string("a\0b", 3));
  ASSERT_NE(empty->body(), nullptr);
  EXPECT_TRUE(empty->body()->empty());
  for (const auto* failed : {missing.get(), foreign.get()}) {
    EXPECT_EQ(failed->result(), HttpResult::ConnectionError);
    EXPECT_EQ(failed->body(), nullptr);
    EXPECT_FALSE(failed->error().empty());
  }
}

TEST_F(SimulatedFixture, DestroyedRequestIsNeverDelivered) {
  http.route("https://probe.example/", SimulatedAnswer::success("ok"));
  auto dropped = http.get("https://probe.example/");
  auto kept = http.get("https://probe.example/");
  EXPECT_EQ(http.pendingCount(), 2u);
  dropped.reset();
  EXPECT_EQ(http.pendingCount(), 1u);
  advance(1.0);
  EXPECT_TRUE(kept->done());
  EXPECT_EQ(journal.ofKind("http").size(), 1u);
}

TEST(SimulatedHttp, RequestsOutlivingTheNetworkFail) {
  std::unique_ptr<platform::HttpRequest> request;
  {
    testsupport::ManualClock clock;
    host::SimulatedHttp http("/assets", clock);
    request = http.get("https://probe.example/");
  }
  EXPECT_EQ(request->result(), HttpResult::ConnectionError);
}

}  // namespace
