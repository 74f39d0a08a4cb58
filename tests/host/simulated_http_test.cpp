/*
 * Checks the scripted network the app's logic is tested against, with time moved by hand. A
 * request picks its answer by URL prefix or from a file in the packed assets folder when it is
 * made, and it is delivered by a later poll() once the clock has passed its delay. The tests cover
 * the timing, the choice of route, being offline, file limits, running out of memory, and requests
 * or networks destroyed early. One test runs the curl client beside it to hold both to the same
 * size limit.
 */
#include "host/simulated_http.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "host/curl_http_client.h"
#include "host/journal.h"
#include "platform/assets.h"
#include "support/address_space.h"
#include "support/clocks.h"
#include "temp_folder.h"

namespace {

using host::SimulatedAnswer;
using platform::HttpResult;

// The network holds on to the clock and the journal, so both are declared before it and outlive
// it.
struct SimulatedFixture : ::testing::Test {
  hosttest::TempFolder assets;
  testsupport::ManualClock clock;
  host::Journal journal{clock};
  host::SimulatedHttp http{assets.path(), clock, &journal};

  void SetUp() override { http.setLatency(0.5); }
  // The clock moves first, because poll() delivers what is due at the time it finds; in the other
  // order an answer would come one step late.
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
  // This answer has a status but no whole body: the request ends as a data error that still
  // reports 200.
  http.route("https://cut.example/", SimulatedAnswer::cutShort());

  struct Case {
    std::string url;
    HttpResult result;
    long status;
    // No value means the request has no body at all, as after a failed connection. An empty text
    // means a body of no bytes, as for the 204.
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

  // All requests were made at 0 with a latency of 0.5, so at 0.49 none may be done, and the next
  // 0.01 makes them all due.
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
  // The entries stand in the order the requests were made, so the indexes below are rows of the
  // table above.
  const auto entries = journal.ofKind("http");
  ASSERT_EQ(entries.size(), cases.size());
  EXPECT_EQ(entries[0].detail, "GET http://time.example/api/ip -> success 200");
  EXPECT_EQ(entries[1].detail, "GET https://probe.example/ -> protocol-error 503");
  // A failed connection says why: a host that answers no connection, or one that is unknown.
  EXPECT_EQ(entries[2].detail,
            "GET https://dead.example/ -> connection-error \"cannot connect to host\"");
  EXPECT_EQ(entries[4].detail,
            "GET https://unknown.example/ -> connection-error \"cannot resolve host\"");
  // An entry carries the time of delivery, not the time 0 at which the request was made.
  EXPECT_DOUBLE_EQ(entries[0].time, 0.5);
}

// Frames of 1/60 s add up to whole seconds only up to a rounding error, in either direction: an
// answer due at S comes on the first frame at or after S all the same.
TEST_F(SimulatedFixture, AnAnswerComesOnTheFirstFrameAtOrAfterItsDelay) {
  // At 60 frames a second 1.25 s is frame 75 and 9.9 s is frame 594, while 0.11 s is 6.6 frames
  // and so waits for frame 7. A delay of 0 still needs one poll, hence frame 1.
  const struct {
    double delay;
    int frame;
  } cases[] = {{0.1, 6}, {1.25, 75}, {6, 360}, {9.9, 594}, {0.11, 7}, {0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delay);
    // Each pass scripts the same prefix again, and the new answer must take the place of the last
    // one. The clock is not set back between passes, so the delay has to count from the request.
    http.route("http://late.example/", SimulatedAnswer::success("ok").after(c.delay));
    const auto request = http.get("http://late.example/");
    int frame = 0;
    // The cap lies well above the largest expected frame, 594, so an answer that never comes fails
    // the check instead of hanging the test.
    while (!request->done() && frame < 1000) {
      ++frame;
      advance(1.0 / 60);
    }
    EXPECT_EQ(frame, c.frame);
  }
}

TEST_F(SimulatedFixture, LongestPrefixAndOwnLatencyWin) {
  http.route("https://site.example/", SimulatedAnswer::success("root"));
  // A request for /slow/page matches both prefixes; the longer one wins, and its own 12 s replace
  // the network's 0.5 s.
  http.route("https://site.example/slow", SimulatedAnswer::success("slow").after(12.0));
  auto fast = http.get("https://site.example/page");
  auto slow = http.get("https://site.example/slow/page");
  advance(0.5);
  EXPECT_EQ(fast->text(), "root");
  EXPECT_FALSE(slow->done());
  // 0.5 and 11.5 add up to the 12 s of the slow answer.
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
  // The network goes offline while the request is still waiting, and it succeeds all the same.
  http.setOnline(false);
  advance(0.5);
  EXPECT_EQ(again->result(), HttpResult::Success);
}

TEST_F(SimulatedFixture, PackedAssetsComeFromTheFileSystem) {
  // The length is given because a text built from the literal alone would end at the zero byte.
  assets.write("worlds/a.mod", std::string("a\0b", 3));
  assets.write("empty.mod", "");
  // A tebibyte, sparse: refused by its size, before any of it is read or held.
  assets.write("huge.mod", "");
  std::filesystem::resize_file(assets.file("huge.mod"), std::uintmax_t{1} << 40);
  // Opening a pipe for reading normally waits until someone opens it for writing. Nobody does
  // here, so a reader that did not turn it down would hang the test.
  ASSERT_EQ(::mkfifo(assets.file("pipe.mod").c_str(), 0600), 0);
  auto byPath = http.get(assets.file("worlds/a.mod"));
  auto byUrl = http.get("file://" + assets.file("worlds/a.mod"));
  auto empty = http.get(assets.file("empty.mod"));
  struct Failed {
    std::unique_ptr<platform::HttpRequest> request;
    HttpResult result;
    std::string error;
  };
  const Failed failed[] = {
      {http.get(assets.file("missing.mod")), HttpResult::ConnectionError, "cannot read"},
      {http.get("/etc/hostname"), HttpResult::ConnectionError, "lies outside the folder"},
      {http.get(assets.file("pipe.mod")), HttpResult::ConnectionError, "cannot read"},
      {http.get(assets.file("huge.mod")), HttpResult::DataProcessingError,
       "the answer is larger than its limit of 268435456 bytes"},
  };
  advance(0.5);
  EXPECT_EQ(byPath->text(), std::string("a\0b", 3));
  // A file has no HTTP status, so a successful read reports 0 where a network answer would report
  // 200.
  EXPECT_EQ(byPath->status(), 0);
  EXPECT_EQ(byUrl->text(), std::string("a\0b", 3));
  // An empty file is a success with a body of no bytes, unlike the failures below, whose body is
  // null.
  ASSERT_NE(empty->body(), nullptr);
  EXPECT_TRUE(empty->body()->empty());
  for (const auto& f : failed) {
    SCOPED_TRACE(f.error);
    EXPECT_EQ(f.request->result(), f.result);
    EXPECT_EQ(f.request->body(), nullptr);
    EXPECT_THAT(f.request->error(), testing::HasSubstr(f.error));
  }
}

// Both networks hold a packed asset to the same limit before reading any of it, and refuse a
// larger one in the same words.
TEST(PackedAssetLimit, IsTheSameOnTheSimulatedAndTheRealNetwork) {
  hosttest::TempFolder assets;
  assets.write("huge.mod", "");
  // One byte over the limit is the smallest size that must be refused.
  std::filesystem::resize_file(assets.file("huge.mod"), platform::kMaxPackedAssetBytes + 1);
  testsupport::ManualClock clock;
  host::SimulatedHttp simulated(assets.path(), clock);
  host::CurlHttpOptions options;
  options.packedAssetsFolder = assets.path();
  host::CurlHttpClient real(options);
  // The option was left at its default, so this checks that the curl client starts out with the
  // shared limit.
  EXPECT_EQ(options.maxPackedAssetBytes, platform::kMaxPackedAssetBytes);

  auto fromSimulated = simulated.get(assets.file("huge.mod"));
  auto fromReal = real.get(assets.file("huge.mod"));
  clock.advance(1.0);
  simulated.poll();
  // The simulated answer comes with the hand-moved clock, but the curl client works in real time,
  // so it is polled until it is done or ten real seconds have passed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fromReal->done() && std::chrono::steady_clock::now() < deadline) {
    real.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (const auto* request : {fromSimulated.get(), fromReal.get()}) {
    EXPECT_EQ(request->result(), HttpResult::DataProcessingError);
    EXPECT_EQ(request->body(), nullptr);
    EXPECT_EQ(request->error(), "the answer is larger than its limit of 268435456 bytes");
  }
}

#if !COMPANION_UNDER_SANITIZER
// Reads a 64 MB packed asset while the process may map only a few megabytes more; answers the
// exit code: 0 when the request failed cleanly.
int readPastTheMemory() {
  hosttest::TempFolder assets;
  assets.write("big.mod", "");
  // 64 MiB is below the packed asset limit of 256 MiB, so the size check lets it through and the
  // failure can come only from memory.
  std::filesystem::resize_file(assets.file("big.mod"), std::size_t{64} << 20);  // sparse
  testsupport::ManualClock clock;
  host::SimulatedHttp http(assets.path(), clock);
  // The limit is set after the folder and the network exist, so it bears on the read alone: 16 MiB
  // of growth cannot hold 64 MiB.
  testsupport::limitAddressSpaceGrowth(std::size_t{16} << 20);
  auto request = http.get(assets.file("big.mod"));
  clock.advance(1.0);
  http.poll();
  // The line goes to stderr because that is the output the death test compares with its pattern.
  std::fprintf(stderr, "%s: %s\n", platform::httpResultName(request->result()),
               request->error().c_str());
  return request->result() == HttpResult::DataProcessingError && !request->body() ? 0 : 1;
}

// Memory that runs out on the thread that reads a packed asset fails the read, not the process.
TEST(SimulatedOutOfMemory, APackedAssetThatCannotBeHeldIsADataError) {
  // In this style the child runs the test binary anew instead of carrying on from a bare fork,
  // which is unreliable once a process has threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The body runs in a child process, so the lowered memory limit ends with it and does not touch
  // the other tests.
  EXPECT_EXIT(std::_Exit(readPastTheMemory()), testing::ExitedWithCode(0),
              "data-processing-error: no memory to hold the answer");
}
#endif

TEST_F(SimulatedFixture, DestroyedRequestIsNeverDelivered) {
  http.route("https://probe.example/", SimulatedAnswer::success("ok"));
  auto dropped = http.get("https://probe.example/");
  auto kept = http.get("https://probe.example/");
  EXPECT_EQ(http.pendingCount(), 2u);
  // Destroying a request takes it off the pending list at once, so the later poll neither delivers
  // nor journals it.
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
    // The request is never polled and is still pending when the network is destroyed at the end of
    // this block. It must then end as failed by itself, with nothing left to deliver it.
    request = http.get("https://probe.example/");
  }
  EXPECT_EQ(request->result(), HttpResult::ConnectionError);
}

}  // namespace
