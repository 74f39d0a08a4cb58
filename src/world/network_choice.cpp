/*
 * Turns command-line options and two environment variables into a checked NetworkChoice. The
 * network's name is settled first; a simulated run then returns before the environment is read, so
 * the variables cannot affect it. A real run checks the certificate file and then adds up to two
 * address overrides, the time service's before the probe's. A problem is answered as an error
 * instead of a partly filled choice.
 */
#include "world/network_choice.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "config/atad_gm.h"

namespace cli {

namespace {

// An absolute http or https URL with a host, and nothing a request line cannot carry.
bool isWebUrl(const std::string& url) {
  std::string_view rest;
  for (std::string_view scheme : {"http://", "https://"}) {
    if (url.compare(0, scheme.size(), scheme) == 0)
      rest = std::string_view(url).substr(scheme.size());
  }
  if (rest.empty() || rest.front() == '/') return false;
  for (unsigned char c : url) {
    // Refuses spaces, control characters and DEL, which would break up a request line; bytes from
    // 0x80 up pass.
    if (c <= ' ' || c == 0x7f) return false;
  }
  return true;
}

// The override of one address: the option, else the environment's variable, else none.
engine::Expected<void> addOverride(NetworkChoice& choice, const std::string& address,
                                   const std::optional<std::string>& option, const char* optionName,
                                   const char* variable) {
  std::string replacement;
  std::string given;
  // An option wins even when it is empty, and then fails the URL check, while an empty variable
  // counts as unset.
  if (option) {
    replacement = *option;
    given = std::string(optionName);
  } else if (const char* value = std::getenv(variable); value && *value) {
    replacement = value;
    given = std::string(variable) + " (in the environment)";
  } else {
    return {};
  }
  if (!isWebUrl(replacement)) {
    return engine::Unexpected{
        engine::Error{given + ": \"" + replacement + "\" is not an http:// or https:// URL"}};
  }
  choice.overrides.push_back({address, std::move(replacement)});
  return {};
}

// A file of certificates that can be read; its contents are curl's to judge.
engine::Expected<void> checkCaFile(const std::string& file) {
  std::error_code ignored;
  std::ifstream in(file, std::ios::binary);
  if (in && !std::filesystem::is_directory(file, ignored)) {
    // Opening alone may not show that reading fails, so a first byte is tried. An empty file
    // passes: it reaches its end without setting badbit.
    in.peek();
    if (!in.bad()) return {};
  }
  return engine::Unexpected{
      engine::Error{"--ca-file: cannot read \"" + file + "\": give a file of PEM certificates"}};
}

}  // namespace

engine::Expected<NetworkChoice> chooseNetwork(const NetworkOptions& options) {
  NetworkChoice choice;
  if (options.network == "real") {
    choice.real = true;
  } else if (options.network != "simulated") {
    return engine::Unexpected{engine::Error{"--network: \"" + options.network +
                                            "\" is no network; give simulated or real"}};
  }
  if (!choice.real) {
    for (const auto* given :
         {options.timeService ? "--time-service" : nullptr, options.probe ? "--probe" : nullptr,
          options.caFile ? "--ca-file" : nullptr}) {
      if (given) {
        return engine::Unexpected{
            engine::Error{std::string(given) +
                          " needs --network real: the simulated network answers by the "
                          "script's settings"}};
      }
    }
    return choice;
  }
  if (options.caFile) {
    TRY(checkCaFile(*options.caFile));
    choice.caFile = *options.caFile;
  }
  TRY(addOverride(choice, "http://" + std::string(app::atad_gm::Time_service_host) + "/",
                  options.timeService, "--time-service", "COMPANION_TIME_SERVICE"));
  TRY(addOverride(choice, std::string(app::atad_gm::Probe_url), options.probe, "--probe",
                  "COMPANION_PROBE"));
  return choice;
}

}  // namespace cli
