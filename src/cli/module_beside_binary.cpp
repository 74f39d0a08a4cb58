/*
 * Turns a file name and a symbol into an address in a shared library from the running executable's
 * folder; a failed step comes back as an error that carries `what`.
 */
#include "cli/module_beside_binary.h"

#include <dlfcn.h>

#include <filesystem>

namespace cli {

engine::Expected<void*> moduleEntry(const std::string& fileName, const char* symbol,
                                    const std::string& what) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    return engine::Unexpected{
        engine::Error{"cannot find the running binary to load " + what + ": " + ec.message()}};
  }
  const auto path = (self.parent_path() / fileName).string();
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    // dlerror forgets its message once read, so it is called once and the result kept.
    const char* why = dlerror();
    return engine::Unexpected{
        engine::Error{"cannot load " + what + ": " + (why ? std::string(why) : path)}};
  }
  void* entry = dlsym(library, symbol);
  if (!entry) {
    return engine::Unexpected{engine::Error{what + " " + path + " has no " + symbol}};
  }
  return entry;
}

}  // namespace cli
