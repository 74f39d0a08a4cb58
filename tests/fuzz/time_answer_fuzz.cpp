// The time service's answer, whatever the server sends: a day is read or the answer is refused.
#include <cstdint>
#include <string>

#include "ads/all_ads.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  int day = 0;
  ads::parseServiceDay(answer, day);
  return 0;
}
