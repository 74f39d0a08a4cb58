/*
 * Stores lines in arrival order, first in a temporary file and then in memory. Once one line has
 * gone to memory, all later ones follow it, so writing the file first and the memory second keeps
 * the order.
 */
#include "monkey/monkey_road.h"

#include <sstream>

namespace cli {

MonkeyRoad::MonkeyRoad() : file_(std::tmpfile()) {}

void MonkeyRoad::append(std::string_view line) {
  ++size_;
  if (file_) {
    // A line the file cannot take is kept in memory, after the ones the file holds.
    if (inMemory_.empty() && std::fwrite(line.data(), 1, line.size(), file_.get()) == line.size() &&
        std::fputc('\n', file_.get()) != EOF) {
      return;
    }
  }
  inMemory_.emplace_back(line);
}

void MonkeyRoad::writeTo(std::ostream& out) const {
  if (file_) {
    std::FILE* file = file_.get();
    std::fflush(file);
    // Reading moves the position that append writes at, so it is remembered here and restored
    // after the copy.
    const long end = std::ftell(file);
    std::rewind(file);
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
      out.write(buffer, static_cast<std::streamsize>(n));
    std::fseek(file, end, SEEK_SET);
  }
  for (const auto& line : inMemory_)
    out << line << '\n';
}

std::vector<std::string> MonkeyRoad::lines() const {
  std::ostringstream all;
  writeTo(all);
  std::vector<std::string> out;
  std::istringstream in(all.str());
  for (std::string line; std::getline(in, line);)
    out.push_back(line);
  return out;
}

}  // namespace cli
