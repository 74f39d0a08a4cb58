#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The events a monkey played, as script lines, kept in an unnamed temporary file as they come, so
// that a run of millions of events holds none of their text in memory. Where no temporary file
// can be made, the lines are kept in memory instead.
class MonkeyRoad {
 public:
  MonkeyRoad();

  void append(std::string_view line);
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Every line, each ending in a newline, in the order they came.
  void writeTo(std::ostream& out) const;
  std::vector<std::string> lines() const;

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  std::vector<std::string> inMemory_;
  std::size_t size_ = 0;
};

}  // namespace cli
