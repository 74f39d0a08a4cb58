/*
 * Scripts HTTP answers for tests that step time by hand. A new request takes a copy of the current
 * answer and a due time; nothing runs in the background, as its state is worked out from the clock
 * whenever it is asked. A counter shared with the requests tracks how many are still held.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/http.h"

namespace adstest {

// An HTTP client on a test's virtual clock: every request gets the answer set when it was made,
// once its latency has passed on the clock.
class FakeHttp : public platform::HttpClient {
 public:
  struct Answer {
    platform::HttpResult result = platform::HttpResult::Success;
    std::optional<std::string> body;
    double latency = 0.1;
  };

  explicit FakeHttp(std::function<double()> clock) : clock_(std::move(clock)) {}

  // The answer to every later request.
  void answer(Answer answer) { answer_ = std::move(answer); }
  void answer(platform::HttpResult result, std::optional<std::string> body, double latency) {
    answer_ = Answer{result, std::move(body), latency};
  }
  const std::vector<std::string>& urls() const { return urls_; }
  // Requests still held by their callers.
  int live() const { return *live_; }

  std::unique_ptr<platform::HttpRequest> get(const std::string& url) override {
    urls_.push_back(url);
    return std::make_unique<Request>(clock_, clock_() + answer_.latency, answer_, live_);
  }

 private:
  class Request : public platform::HttpRequest {
   public:
    Request(std::function<double()> clock, double due, Answer answer, std::shared_ptr<int> live)
        : clock_(std::move(clock)), due_(due), answer_(std::move(answer)), live_(std::move(live)) {
      ++*live_;
    }
    ~Request() override { --*live_; }
    platform::HttpResult result() const override {
      // The small margin covers a clock summed from frame steps, which rounding can leave a hair
      // short of the due time.
      return clock_() + 1e-9 >= due_ ? answer_.result : platform::HttpResult::InProgress;
    }
    long status() const override {
      if (result() == platform::HttpResult::Success) return 200;
      return result() == platform::HttpResult::ProtocolError ? 404 : 0;
    }
    const platform::Bytes* body() const override {
      // An empty string still counts as a body and gives a non-null pointer; only nullopt gives
      // null.
      if (result() == platform::HttpResult::InProgress || !answer_.body) return nullptr;
      bytes_.assign(answer_.body->begin(), answer_.body->end());
      return &bytes_;
    }
    std::string error() const override {
      return result() == platform::HttpResult::Success ? std::string() : "scripted failure";
    }

   private:
    std::function<double()> clock_;
    double due_;
    Answer answer_;
    std::shared_ptr<int> live_;
    // Backs the pointer that body() returns, so that pointer is good only while the request lives;
    // mutable because body() is const.
    mutable platform::Bytes bytes_;
  };

  std::function<double()> clock_;
  Answer answer_;
  std::vector<std::string> urls_;
  // Shared ownership keeps the counter valid for a request that outlives the client.
  std::shared_ptr<int> live_ = std::make_shared<int>(0);
};

}  // namespace adstest
