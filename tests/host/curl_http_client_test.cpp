#include "host/curl_http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/journal.h"
#include "loopback_server.h"
#include "support/clocks.h"
#include "temp_folder.h"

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

TEST_F(CurlFixture, BodyCutShortIsADataErrorWithoutBody) {
  hosttest::ShortBodyServer shortServer;
  auto request = client->get(shortServer.url());
  ASSERT_TRUE(finish(*client, *request));
  EXPECT_EQ(request->result(), HttpResult::DataProcessingError) << request->error();
  EXPECT_EQ(request->body(), nullptr);
}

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

  for (const std::string& location :
       {assets.file("missing.mod"), assets.file("../escape.mod"), std::string("/etc/hostname"),
        std::string("file:///etc/hostname")}) {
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
