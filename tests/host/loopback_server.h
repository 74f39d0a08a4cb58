#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace hosttest {

// A loopback HTTP server with one route per answer the tests need:
//   /ok (200 "hello"), /date (200, a time service's answer for the 7th: "2026-06-07T12:00:00Z"),
//   /empty (200, no content), /missing (404 "not here"), /fail (500 "boom"),
//   /redirect (to /ok), /redirect-to-file (to a file URL), /redirect-to?to=URL (to any URL),
//   /redirect-loop (to itself), /stall (answers only once released), /trickle (a byte every
//   0.2 s until released), /bytes?n=N (N bytes with their length), /chunked-bytes?n=N (N bytes
//   in chunks, no length given), /endless (chunks without end) and /endless-length (a length of
//   1 GiB and its bytes). The endless answers are made as they are sent, never held whole.
class LoopbackServer {
 public:
  static constexpr std::size_t kEndlessBytes = std::size_t{1} << 30;

  LoopbackServer() {
    server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    server_.Get("/date", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("2026-06-07T12:00:00Z", "text/plain");
    });
    server_.Get("/empty", [](const httplib::Request&, httplib::Response& res) {
      res.status = 200;
      res.set_content("", "text/plain");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    server_.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("boom", "text/plain");
    });
    server_.Get("/redirect",
                [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
    server_.Get("/redirect-to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname");
    });
    server_.Get("/redirect-to", [](const httplib::Request& req, httplib::Response& res) {
      res.set_redirect(req.get_param_value("to"));
    });
    server_.Get("/redirect-loop", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/redirect-loop");
    });
    server_.Get("/bytes", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.get_param_value("n")), 'x'), "text/plain");
    });
    server_.Get("/chunked-bytes", [](const httplib::Request& req, httplib::Response& res) {
      const std::size_t total = std::stoul(req.get_param_value("n"));
      res.set_chunked_content_provider(
          "text/plain", [total](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= total) {
              sink.done();
              return true;
            }
            const std::string piece(std::min<std::size_t>(total - offset, 700), 'x');
            return sink.write(piece.data(), piece.size());
          });
    });
    server_.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain",
                                       [this](std::size_t offset, httplib::DataSink& sink) {
                                         if (offset >= kEndlessBytes) {
                                           sink.done();
                                           return true;
                                         }
                                         return streamPiece(sink);
                                       });
    });
    server_.Get("/endless-length", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(
          kEndlessBytes, "text/plain",
          [this](std::size_t, std::size_t, httplib::DataSink& sink) { return streamPiece(sink); });
    });
    server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      released_.wait_for(lock, std::chrono::seconds(20), [this] { return release_; });
      res.set_content("late", "text/plain");
    });
    server_.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [this](std::size_t, httplib::DataSink& sink) {
        std::unique_lock lock(mutex_);
        if (released_.wait_for(lock, std::chrono::milliseconds(200), [this] { return release_; })) {
          sink.done();
          return true;
        }
        lock.unlock();
        return sink.write("x", 1);
      });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_.is_running() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~LoopbackServer() {
    releaseStalled();
    server_.stop();
    thread_.join();
  }

  void releaseStalled() {
    std::lock_guard lock(mutex_);
    release_ = true;
    released_.notify_all();
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // The bytes of the endless answers that went out before their clients hung up.
  std::size_t bytesStreamed() const { return streamed_; }

 private:
  bool streamPiece(httplib::DataSink& sink) {
    static const std::string piece(64 * 1024, 'z');
    if (!sink.write(piece.data(), piece.size())) return false;
    streamed_ += piece.size();
    return true;
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  std::atomic<std::size_t> streamed_ = 0;
};

// A loopback port that nobody listens on.
inline int refusedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t length = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace hosttest
