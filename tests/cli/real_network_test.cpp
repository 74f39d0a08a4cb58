// companion run on the real network: the app's time service and connectivity probe answered by a
// loopback server, or refused, through the addresses' overrides; and what a run on the real
// network refuses before anything runs. The run keeps pace with the wall clock, so these waits
// are real time: they are kept short.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "host/loopback_server.h"
#include "support/command_run.h"

namespace {

// A script in a temporary file, removed with it.
struct ScriptFile {
  explicit ScriptFile(const std::string& text)
      : path((std::filesystem::temp_directory_path() /
              ("companion-real-network-" + std::to_string(std::random_device()()) + ".txt"))
                 .string()) {
    std::ofstream(path) << text;
  }
  ~ScriptFile() { std::filesystem::remove(path); }
  std::string path;
};

testsupport::CommandRun companion(const std::string& args, const std::string& environment = "") {
  return testsupport::runCommand(environment + " " + COMPANION_BINARY + " " + args);
}

// Where the time service and the probe go: the loopback server's answers, or a closed port.
enum class Answer { Served, Refused };

struct Road {
  const char* name;
  Answer time;
  Answer probe;
  // Given by option ("--probe URL") when true, else by the environment: an option wins over its
  // variable, which for that road points at the other answer.
  bool byOption;
  const char* script;
};

void PrintTo(const Road& road, std::ostream* out) {
  *out << road.name;
}

class RealNetworkRoad : public testing::TestWithParam<Road> {};

TEST_P(RealNetworkRoad, EndsAsTheAnswersSay) {
  const Road& road = GetParam();
  hosttest::LoopbackServer server;
  const std::string refused = "http://127.0.0.1:" + std::to_string(hosttest::refusedPort()) + "/";
  const auto url = [&](Answer a, const char* path) {
    return a == Answer::Served ? server.url(path) : refused;
  };
  const auto other = [&](Answer a, const char* path) {
    return url(a == Answer::Served ? Answer::Refused : Answer::Served, path);
  };
  std::string options = "--network real --seed 1";
  std::string environment;
  if (road.byOption) {
    options += " --time-service " + url(road.time, "/date") + " --probe " + url(road.probe, "/ok");
    environment = "COMPANION_TIME_SERVICE=" + other(road.time, "/date") +
                  " COMPANION_PROBE=" + other(road.probe, "/ok");
  } else {
    environment = "COMPANION_TIME_SERVICE=" + url(road.time, "/date") +
                  " COMPANION_PROBE=" + url(road.probe, "/ok");
  }
  const ScriptFile script(road.script);
  const auto run = companion("run " + script.path + " " + options, environment);
  EXPECT_EQ(run.exitCode, 0) << run.err << run.out;
  EXPECT_EQ(run.err, "");
}

// The consent screen comes once the ad network has filled, two seconds after the day is known;
// the guide's first tip probes the connection.
INSTANTIATE_TEST_SUITE_P(
    Roads, RealNetworkRoad,
    testing::Values(Road{"BothAnswer", Answer::Served, Answer::Served, true,
                         "start\n"
                         "wait 3\n"
                         "expect log \"today from internet:Current_date ok 7\"\n"
                         "expect scene GdprUpdated\n"
                         "tap Gdprok\n"
                         "wait 1\n"
                         "expect http \"/ok -> success 200\"\n"
                         "expect-not scene NoInternet\n"},
                    Road{"TheProbeIsRefused", Answer::Served, Answer::Refused, false,
                         "start\n"
                         "wait 3\n"
                         "expect scene GdprUpdated\n"
                         "tap Gdprok\n"
                         "wait 1\n"
                         "expect http \"connection-error \\\"Couldn't connect to server\"\n"
                         "expect scene NoInternet\n"},
                    Road{"TheTimeServiceIsRefused", Answer::Refused, Answer::Served, true,
                         "start\n"
                         "wait 0.5\n"
                         "expect http \"connection-error \\\"Couldn't connect to server\"\n"
                         "expect log \"today Error newtork\"\n"
                         "expect-not log \"today from internet\"\n"}),
    [](const testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

// A loopback HTTPS server whose certificate is its own, made for it at test time (the openssl
// command): no system trusts it. It answers /date and /ok as the loopback server does.
class TlsLoopbackServer {
 public:
  TlsLoopbackServer()
      : folder_(std::filesystem::temp_directory_path() /
                ("companion-tls-" + std::to_string(std::random_device()()))),
        certificate_((folder_ / "certificate.pem").string()),
        key_((folder_ / "key.pem").string()) {
    std::filesystem::create_directories(folder_);
    const std::string make =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
        "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
        key_ + " -out " + certificate_ + " >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) return;
    server_ = std::make_unique<httplib::SSLServer>(certificate_.c_str(), key_.c_str());
    if (!server_->is_valid()) return;
    server_->Get("/date", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("2026-06-07T12:00:00Z", "text/plain");
    });
    server_->Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_->is_running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~TlsLoopbackServer() {
    if (thread_.joinable()) {
      server_->stop();
      thread_.join();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  TlsLoopbackServer(const TlsLoopbackServer&) = delete;
  TlsLoopbackServer& operator=(const TlsLoopbackServer&) = delete;

  bool running() const { return server_ && server_->is_running(); }
  std::string url(const char* path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
  }
  const std::string& certificate() const { return certificate_; }

 private:
  std::filesystem::path folder_;
  std::string certificate_;
  std::string key_;
  std::unique_ptr<httplib::SSLServer> server_;
  int port_ = 0;
  std::thread thread_;
};

// An https road: curl refuses a certificate that nothing trusts, and says so in the trace, until
// --ca-file trusts the server's own.
TEST(RealNetworkTls, AServersOwnCertificateIsRefusedUntilTheCaFileTrustsIt) {
  TlsLoopbackServer server;
  ASSERT_TRUE(server.running()) << "no TLS server on loopback (is the openssl command there?)";
  const ScriptFile script("start\nwait 0.5\n");
  const std::string run = "run " + script.path + " --network real --seed 1 --time-service " +
                          server.url("/date") + " --probe " + server.url("/ok");
  const auto refused = companion(run);
  EXPECT_EQ(refused.exitCode, 0) << refused.err;
  EXPECT_NE(refused.out.find("/date -> connection-error \"SSL peer certificate"), std::string::npos)
      << refused.out;
  EXPECT_NE(refused.out.find("certificate problem: self-signed certificate"), std::string::npos)
      << refused.out;

  const auto trusted = companion(run + " --ca-file " + server.certificate());
  EXPECT_EQ(trusted.exitCode, 0) << trusted.err;
  EXPECT_NE(trusted.out.find("/date -> success 200"), std::string::npos) << trusted.out;
  EXPECT_NE(trusted.out.find("log today from internet:Current_date ok 7"), std::string::npos)
      << trusted.out;
}

struct Refusal {
  const char* name;
  const char* environment;
  // "SCRIPT" stands for the file of `script`.
  const char* args;
  const char* script;
  // What the error says; "SCRIPT" as in `args`.
  const char* says;
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.name;
}

class RealNetworkRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(RealNetworkRefusal, IsAUsageErrorBeforeAnythingRuns) {
  const Refusal& refusal = GetParam();
  const ScriptFile script(refusal.script);
  const auto withScript = [&](std::string text) {
    for (std::size_t at; (at = text.find("SCRIPT")) != std::string::npos;)
      text.replace(at, 6, script.path);
    return text;
  };
  const auto run = companion(withScript(refusal.args), refusal.environment);
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_NE(run.err.find(withScript(refusal.says)), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, RealNetworkRefusal,
    testing::Values(
        Refusal{"AnotherNetwork", "", "run --network wireless", "",
                "--network: \"wireless\" is no network"},
        Refusal{"AnotherNetworkInThePreview", "", "preview --network wireless", "",
                "--network: \"wireless\" is no network"},
        Refusal{"AnOverrideOnTheSimulatedNetwork", "", "run --probe http://127.0.0.1:1/", "",
                "--probe needs --network real"},
        Refusal{"AnOverrideThatIsNoWebAddress", "",
                "run --network real --time-service ftp://127.0.0.1/", "",
                "--time-service: \"ftp://127.0.0.1/\" is not an http:// or https:// URL"},
        Refusal{"AnOverrideOfTheEnvironmentThatIsNoWebAddress", "COMPANION_PROBE=127.0.0.1",
                "run --network real", "", "COMPANION_PROBE (in the environment)"},
        Refusal{"ACaFileOnTheSimulatedNetwork", "", "run --ca-file SCRIPT", "",
                "--ca-file needs --network real"},
        Refusal{"ACaFileOnTheSimulatedNetworkInThePreview", "", "preview --ca-file SCRIPT", "",
                "--ca-file needs --network real"},
        Refusal{"AMissingCaFile", "", "run --network real --ca-file SCRIPT.missing", "",
                "--ca-file: cannot read \"SCRIPT.missing\""},
        Refusal{"ACaFileThatIsAFolder", "", "run --network real --ca-file /tmp", "",
                "--ca-file: cannot read \"/tmp\""},
        Refusal{"ASettingOfTheSimulatedNetwork", "", "run --network real SCRIPT",
                "start\nnetwork offline\nwait 1\n", "SCRIPT:2: network sets up the simulated"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// A companion process started in the background, its trace read from a pipe as it comes.
class Background {
 public:
  explicit Background(const std::string& commandLine) {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      // No core file of an abort.
      const rlimit none{0, 0};
      ::setrlimit(RLIMIT_CORE, &none);
      // Whatever this test's own process ignores, the run hears the signals it is sent.
      ::signal(SIGINT, SIG_DFL);
      ::signal(SIGTERM, SIG_DFL);
      ::execl("/bin/sh", "sh", "-c", ("exec " + commandLine).c_str(), nullptr);
      ::_exit(127);
    }
    ::close(out[1]);
    out_ = out[0];
  }
  ~Background() {
    if (out_ >= 0) ::close(out_);
    if (pid_ > 0 && status_ < 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // Reads the trace until it holds `text`, for at most ten seconds; false when it never did.
  bool readUntil(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (trace_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || !readSome(100)) return false;
    }
    return true;
  }
  // Sends the signal, reads the rest of the trace and answers how the process ended (killed, if
  // it has not ended ten seconds later).
  int stop(int signal) {
    ::kill(pid_, signal);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (readSome(100)) {
      if (std::chrono::steady_clock::now() > deadline) ::kill(pid_, SIGKILL);
    }
    ::waitpid(pid_, &status_, 0);
    return status_;
  }
  const std::string& trace() const { return trace_; }

 private:
  bool readSome(int milliseconds) {
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, milliseconds) <= 0) return true;
    char buffer[4096];
    const ssize_t n = ::read(out_, buffer, sizeof buffer);
    if (n <= 0) return false;
    trace_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = -1;
  std::string trace_;
};

// The time of the last line of a trace.
double lastTime(const std::string& trace) {
  const auto start = trace.rfind('\n', trace.size() - 2);
  return std::stod(trace.substr(start == std::string::npos ? 0 : start + 1));
}

// A run on a network that never answers goes on for as long as its script waits, in real time:
// a signal then ends it. SIGTERM and SIGINT end it cleanly, an abort as it must; in each case the
// trace came out line by line while it ran, and is whole up to that moment.
TEST(RealNetworkSignals, EndARunWithItsTraceUpToThatMoment) {
  struct Case {
    int signal;
    bool exits;  // with 128 + the signal, after its own end; or killed by the signal
    const char* says;
  };
  const Case cases[] = {
      {SIGTERM, true, ":2: the run was stopped by SIGTERM at "},
      {SIGINT, true, ":2: the run was stopped by SIGINT at "},
      {SIGABRT, false, ""},
  };
  hosttest::LoopbackServer server;
  const ScriptFile script("start\nwait 60\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    const ScriptFile err("");
    const std::string data = script.path + ".data";
    Background run(std::string(COMPANION_BINARY) + " run " + script.path + " --seed 1 --data " +
                   data + " --network real --time-service " + server.url("/stall") + " --probe " +
                   server.url("/stall") + " 2>" + err.path);
    // The first start's colour is saved as soon as it is drawn: the run is under way.
    ASSERT_TRUE(run.readUntil("pref color=")) << run.trace();
    const int status = run.stop(c.signal);
    if (c.exits) {
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
    } else {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), c.signal);
    }
    const std::string& trace = run.trace();
    EXPECT_EQ(trace.rfind("0.000 seed 1\n0.000 scene Loading\n", 0), 0u) << trace;
    EXPECT_EQ(trace.back(), '\n') << "the last line is whole";
    std::ifstream in(err.path);
    std::stringstream said;
    said << in.rdbuf();
    EXPECT_NE(said.str().find(c.says), std::string::npos) << said.str();
    if (c.exits) {
      // The trace goes as far as the moment the run stopped, and the saves are on disk.
      const auto at = said.str().find(" at ");
      ASSERT_NE(at, std::string::npos);
      EXPECT_LE(lastTime(trace), std::stod(said.str().substr(at + 4)));
      std::ifstream prefs(data + "/prefs.json");
      std::stringstream saved;
      saved << prefs.rdbuf();
      EXPECT_NE(saved.str().find("\"color\""), std::string::npos) << saved.str();
    }
    std::filesystem::remove_all(data);
  }
}

}  // namespace
