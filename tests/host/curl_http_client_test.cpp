#include "host/curl_http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "host/journal.h"
#include "loopback_server.h"
#include "raw_http_server.h"
#include "support/address_space.h"
#include "support/clocks.h"
#include "temp_folder.h"

namespace platform {
// Outcomes by name in failure messages.
inline void PrintTo(HttpResult result, std::ostream* out) {
  *out << httpResultName(result);
}
}  // namespace platform

namespace {

using platform::HttpResult;
using namespace std::chrono_literals;

// Polls as the frame loop would until the request is done or ten seconds have passed.
bool finish(host::CurlHttpClient& client, const platform::HttpRequest& request) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!request.done() && std::chrono::steady_clock::now() < deadline) {
    client.poll();
    if (!request.done()) std::this_thread::sleep_for(1ms);
  }
  return request.done();
}

struct CurlFixture : ::testing::Test {
  hosttest::LoopbackServer server;
  hosttest::TempFolder assets;
  testsupport::ManualClock clock;
  host::Journal journal{clock};
  std::unique_ptr<host::CurlHttpClient> client;

  void SetUp() override {
    host::CurlHttpOptions options;
    options.packedAssetsFolder = assets.path();
    options.stallTimeoutSeconds = 1;  // a stalled answer aborts quickly
    client = std::make_unique<host::CurlHttpClient>(options, &journal);
  }
};

TEST_F(CurlFixture, OutcomesOfServerAnswers) {
  struct Case {
    std::string url;
    HttpResult result;
    long status;
    std::optional<std::string> body;
  };
  const std::vector<Case> cases = {
      {server.url("/ok"), HttpResult::Success, 200, "hello"},
      {server.url("/empty"), HttpResult::Success, 200, ""},
      {server.url("/redirect"), HttpResult::Success, 200, "hello"},
      {server.url("/missing"), HttpResult::ProtocolError, 404, "not here"},
      {server.url("/fail"), HttpResult::ProtocolError, 500, "boom"},
      {"http://127.0.0.1:" + std::to_string(hosttest::refusedPort()) + "/",
       HttpResult::ConnectionError, 0, std::nullopt},
      {"http://no-such-host.invalid/", HttpResult::ConnectionError, 0, std::nullopt},
      // A redirect may never reach the local file system.
      {server.url("/redirect-to-file"), HttpResult::ConnectionError, 0, std::nullopt},
  };
  // All at once, as several routines would.
  std::vector<std::unique_ptr<platform::HttpRequest>> requests;
  for (const auto& c : cases)
    requests.push_back(client->get(c.url));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.url);
    const auto& request = *requests[i];
    ASSERT_TRUE(finish(*client, request));
    EXPECT_EQ(request.result(), c.result)
        << platform::httpResultName(request.result()) << ": " << request.error();
    if (c.result != HttpResult::ConnectionError) {
      EXPECT_EQ(request.status(), c.status);
    }
    EXPECT_EQ(request.text(), c.body);
    EXPECT_EQ(request.error().empty(), c.result == HttpResult::Success) << request.error();
  }
  EXPECT_EQ(client->pendingCount(), 0u);
}

// Answers a hostile or broken server may give. None is taken for a success except where noted,
// none hands out a partial body, and none holds the client for long or fills its memory.
TEST(CurlHostileAnswers, EachEndsWithItsOutcome) {
  using Ending = hosttest::RawHttpServer::Ending;
  const std::string lengthHeader = "HTTP/1.1 200 OK\r\nContent-Length: ";
  hosttest::RawHttpServer raw({
      {"/reset", {lengthHeader + "100000\r\n\r\n" + std::string(1000, 'x'), Ending::Reset}},
      {"/cut-short", {lengthHeader + "100\r\n\r\nshort"}},
      {"/two-lengths", {lengthHeader + "2\r\nContent-Length: 5\r\n\r\nhello"}},
      {"/length-list", {lengthHeader + "5, 2\r\n\r\nhello"}},
      {"/same-length-twice", {lengthHeader + "5\r\nContent-Length: 5\r\n\r\nhello"}},
      {"/negative-length", {lengthHeader + "-5\r\n\r\nhello"}},
      {"/garbage-status", {"HELLO WORLD\r\n\r\nbody"}},
      {"/word-status", {"HTTP/1.1 abc OK\r\nContent-Length: 2\r\n\r\nhi"}},
      {"/long-status", {"HTTP/1.1 2000 OK\r\nContent-Length: 2\r\n\r\nhi"}},
      {"/binary-status", {std::string("\0\x01\xff\xfe junk\r\n\r\n", 12)}},
      {"/nothing", {""}},
      {"/giant-header",
       {"HTTP/1.1 200 OK\r\nX: " + std::string(200000, 'a') + "\r\nContent-Length: 2\r\n\r\nhi"}},
  });
  hosttest::LoopbackServer server;
  hosttest::LoopbackServer otherHost;
  host::CurlHttpOptions options;
  options.stallTimeoutSeconds = 1;
  options.totalTimeoutSeconds = 3;  // the trickle is fast enough for the stall limit
  options.maxAnswerBytes = 1 << 20;
  host::CurlHttpClient client(options);

  struct Case {
    std::string what;
    std::string url;
    HttpResult result;
    std::optional<std::string> body = std::nullopt;
  };
  const std::string elsewhere = "http://localhost:" + otherHost.url("/ok").substr(17);
  const std::vector<Case> cases = {
      {"reset in the middle of the body", raw.url("/reset"), HttpResult::ConnectionError},
      {"body cut short under its length", raw.url("/cut-short"), HttpResult::DataProcessingError},
      {"two conflicting lengths", raw.url("/two-lengths"), HttpResult::DataProcessingError},
      {"conflicting lengths in one list", raw.url("/length-list"), HttpResult::DataProcessingError},
      {"the same length twice", raw.url("/same-length-twice"), HttpResult::Success, "hello"},
      {"a negative length", raw.url("/negative-length"), HttpResult::DataProcessingError},
      {"a header over libcurl's limit", raw.url("/giant-header"), HttpResult::DataProcessingError},
      // Not an HTTP answer at all: as if nothing had answered.
      {"a garbage status line", raw.url("/garbage-status"), HttpResult::ConnectionError},
      {"a status that is a word", raw.url("/word-status"), HttpResult::ConnectionError},
      {"a status of four digits", raw.url("/long-status"), HttpResult::ConnectionError},
      {"a binary status line", raw.url("/binary-status"), HttpResult::ConnectionError},
      {"no answer, the connection closed", raw.url("/nothing"), HttpResult::ConnectionError},
      {"an answer that stalls", server.url("/stall"), HttpResult::ConnectionError},
      {"an answer that trickles", server.url("/trickle"), HttpResult::ConnectionError},
      {"an endless answer", server.url("/endless"), HttpResult::DataProcessingError},
      {"a length over the limit", server.url("/endless-length"), HttpResult::DataProcessingError},
      {"a redirect loop", server.url("/redirect-loop"), HttpResult::ConnectionError},
      {"a redirect to a file", server.url("/redirect-to?to=file:///etc/hostname"),
       HttpResult::ConnectionError},
      // Nothing the client sends is worth stealing: the other host's answer is taken as any.
      {"a redirect to another host", server.url("/redirect-to?to=" + elsewhere),
       HttpResult::Success, "hello"},
  };
  std::vector<std::unique_ptr<platform::HttpRequest>> requests;
  for (const auto& c : cases)
    requests.push_back(client.get(c.url));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const auto& request = *requests[i];
    ASSERT_TRUE(finish(client, request));
    EXPECT_EQ(request.result(), c.result)
        << platform::httpResultName(request.result()) << ": " << request.error();
    EXPECT_EQ(request.text(), c.body);
    EXPECT_EQ(request.error().empty(), c.result == HttpResult::Success) << request.error();
  }
  // The endless answers were cut off near the limit: the client never read a gigabyte.
  EXPECT_LT(server.bytesStreamed(), std::size_t{64} << 20);
}

// The size limits are settings: a body of exactly the limit arrives whole, one byte more fails,
// whether the server says the length or not; packed assets have a limit of their own.
TEST_F(CurlFixture, AnswersUpToTheirLimitArriveWholeAndLargerOnesFail) {
  assets.write("mod.zip", std::string(2000, 'm'));
  struct Case {
    std::string url;
    std::size_t maxAnswer;
    std::size_t maxAsset;
    HttpResult result;
  };
  const std::string asset = assets.file("mod.zip");
  const std::vector<Case> cases = {
      {server.url("/bytes?n=1000"), 1000, 0, HttpResult::Success},
      {server.url("/bytes?n=1001"), 1000, 0, HttpResult::DataProcessingError},
      {server.url("/chunked-bytes?n=1000"), 1000, 0, HttpResult::Success},
      {server.url("/chunked-bytes?n=1001"), 1000, 0, HttpResult::DataProcessingError},
      {server.url("/empty"), 0, 0, HttpResult::Success},
      {asset, 10, 2000, HttpResult::Success},
      {asset, 1 << 20, 1999, HttpResult::DataProcessingError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url + " within " + std::to_string(c.maxAnswer) + "/" +
                 std::to_string(c.maxAsset));
    host::CurlHttpOptions options;
    options.packedAssetsFolder = assets.path();
    options.maxAnswerBytes = c.maxAnswer;
    options.maxPackedAssetBytes = c.maxAsset;
    host::CurlHttpClient limited(options);
    auto request = limited.get(c.url);
    ASSERT_TRUE(finish(limited, *request));
    EXPECT_EQ(request->result(), c.result) << request->error();
    if (c.result == HttpResult::Success) {
      ASSERT_NE(request->body(), nullptr);
      EXPECT_EQ(request->body()->size(), c.url == asset ? 2000u : c.maxAnswer);
    } else {
      EXPECT_EQ(request->body(), nullptr);
      EXPECT_THAT(request->error(), testing::HasSubstr("larger than its limit"));
    }
  }
}

#if !COMPANION_UNDER_SANITIZER
// Reads a gigabyte's packed asset with a limit that allows it while the process may map only
// a few hundred megabytes more; answers the exit code: 0 when the request failed cleanly.
int readPastTheMemory() {
  hosttest::TempFolder folder;
  folder.write("big.mod", "");
  std::filesystem::resize_file(folder.file("big.mod"), std::size_t{1} << 30);  // sparse
  host::CurlHttpOptions options;
  options.packedAssetsFolder = folder.path();
  options.maxPackedAssetBytes = std::size_t{1} << 40;
  host::CurlHttpClient client(options);
  testsupport::limitAddressSpaceGrowth(std::size_t{384} << 20);
  auto request = client.get(folder.file("big.mod"));
  const bool done = finish(client, *request);
  std::fprintf(stderr, "%s: %s\n", platform::httpResultName(request->result()),
               request->error().c_str());
  std::filesystem::remove_all(folder.path());
  return done && request->result() == HttpResult::DataProcessingError && !request->body() ? 0 : 1;
}

// When memory runs out while an answer arrives, the request fails and the process goes on: the
// allocation failure is caught on libcurl's side of the worker and never unwinds through it.
TEST(CurlOutOfMemory, AnAnswerThatCannotBeHeldIsADataError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(readPastTheMemory()), testing::ExitedWithCode(0),
              "data-processing-error: no memory to hold the answer");
}
#endif

TEST_F(CurlFixture, StalledAnswerIsAbortedAsAConnectionError) {
  auto request = client->get(server.url("/stall"));
  ASSERT_TRUE(finish(*client, *request));
  EXPECT_EQ(request->result(), HttpResult::ConnectionError);
  EXPECT_NE(request->error().find("Timeout"), std::string::npos) << request->error();
  EXPECT_EQ(request->body(), nullptr);
}

TEST_F(CurlFixture, AnAnswerThatTricklesForeverIsEndedByTheTotalTimeOut) {
  host::CurlHttpOptions options;
  options.totalTimeoutSeconds = 1;  // the trickle is fast enough for the stall limit
  host::CurlHttpClient trickled(options, &journal);
  auto request = trickled.get(server.url("/trickle"));
  ASSERT_TRUE(finish(trickled, *request));
  EXPECT_EQ(request->result(), HttpResult::ConnectionError);
  EXPECT_NE(request->error().find("Timeout"), std::string::npos) << request->error();
  EXPECT_EQ(request->body(), nullptr);
}

TEST_F(CurlFixture, PackedAssetsAreReadByPathAndFileUrl) {
  const std::string bytes("mod\0data\xff", 9);
  assets.write("worlds/My World.mod", bytes);
  for (const std::string& location :
       {assets.file("worlds/My World.mod"), "file://" + assets.file("worlds/My%20World.mod")}) {
    SCOPED_TRACE(location);
    auto request = client->get(location);
    ASSERT_TRUE(finish(*client, *request));
    EXPECT_EQ(request->result(), HttpResult::Success) << request->error();
    EXPECT_EQ(request->status(), 0);
    EXPECT_EQ(request->text(), bytes);
  }
}

TEST_F(CurlFixture, MissingOrForeignFilesFailWithoutBody) {
  assets.write("empty.mod", "");
  auto empty = client->get(assets.file("empty.mod"));
  ASSERT_TRUE(finish(*client, *empty));
  EXPECT_EQ(empty->result(), HttpResult::Success);
  ASSERT_NE(empty->body(), nullptr);  // an empty body, not none
  EXPECT_TRUE(empty->body()->empty());

  // A pipe is refused before the worker would wait on it for ever.
  ASSERT_EQ(::mkfifo(assets.file("pipe.mod").c_str(), 0600), 0);
  for (const std::string& location :
       {assets.file("missing.mod"), assets.file("../escape.mod"), std::string("/etc/hostname"),
        std::string("file:///etc/hostname"), assets.file("pipe.mod")}) {
    SCOPED_TRACE(location);
    auto request = client->get(location);
    ASSERT_TRUE(finish(*client, *request));
    EXPECT_EQ(request->result(), HttpResult::ConnectionError);
    EXPECT_EQ(request->body(), nullptr);
    EXPECT_FALSE(request->error().empty());
  }
}

TEST_F(CurlFixture, DestroyingARequestMidTransferAbandonsIt) {
  auto request = client->get(server.url("/stall"));
  for (int i = 0; i < 20; ++i) {
    client->poll();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_FALSE(request->done());
  EXPECT_EQ(client->pendingCount(), 1u);
  request.reset();
  EXPECT_EQ(client->pendingCount(), 0u);
  // The client goes on serving others.
  auto next = client->get(server.url("/ok"));
  ASSERT_TRUE(finish(*client, *next));
  EXPECT_EQ(next->result(), HttpResult::Success);
}

TEST_F(CurlFixture, RequestsStillRunningWhenTheClientGoesFail) {
  auto request = client->get(server.url("/stall"));
  client.reset();
  ASSERT_TRUE(request->done());
  EXPECT_EQ(request->result(), HttpResult::ConnectionError);
}

TEST_F(CurlFixture, FinishedRequestsAreJournalled) {
  auto ok = client->get(server.url("/ok"));
  ASSERT_TRUE(finish(*client, *ok));
  auto missing = client->get(server.url("/missing"));
  ASSERT_TRUE(finish(*client, *missing));
  const auto entries = journal.ofKind("http");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].detail, "GET " + server.url("/ok") + " -> success 200");
  EXPECT_EQ(entries[1].detail, "GET " + server.url("/missing") + " -> protocol-error 404");
}

}  // namespace
