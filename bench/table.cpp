/*
 * Turns measured figures into short text cells and lays rows of them out as a six-column Markdown
 * table. The formatters scale a value and leave its decimals to one shared helper, except for
 * ratios, which have their own cutoffs. Printing passes over the rows twice, first to size the
 * columns and then to write them.
 */
#include "table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace bench {

namespace {

// Three significant digits, without an exponent.
std::string significant(double value) {
  char buffer[64];
  const double magnitude = std::fabs(value);
  // The size of the value decides the decimals: 123.4 gives "123", 12.34 gives "12.3" and 1.234
  // gives "1.23". Below 1 there are still two, so 0.5 gives "0.50".
  const int decimals = magnitude >= 100 ? 0 : magnitude >= 10 ? 1 : 2;
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

}  // namespace

Row failedRow(std::string measure, const std::string& reason) {
  return Row{std::move(measure), "failed: " + reason, "", "", "", ""};
}

std::string duration(double seconds) {
  if (seconds < 1e-6) return significant(seconds * 1e9) + " ns";
  if (seconds < 1e-3) return significant(seconds * 1e6) + " µs";
  if (seconds < 1) return significant(seconds * 1e3) + " ms";
  return significant(seconds) + " s";
}

std::string mebibytes(double bytes) {
  return significant(bytes / (1024.0 * 1024.0)) + " MiB";
}

std::string count(double value) {
  const double magnitude = std::fabs(value);
  if (magnitude >= 1e6) return significant(value / 1e6) + "M";
  // Thousands start at 1e4, so 9999 is written in full while 12345 becomes "12.3k".
  if (magnitude >= 1e4) return significant(value / 1e3) + "k";
  return significant(value);
}

std::string ratio(double value) {
  // Two decimals where a goal such as 1.05x needs them.
  char buffer[64];
  const int decimals = value < 2 ? 2 : value < 100 ? 1 : 0;
  std::snprintf(buffer, sizeof buffer, "%.*fx", decimals, value);
  return buffer;
}

std::string verdict(bool met) {
  return met ? "met" : "missed";
}

void printTable(std::ostream& out, const std::vector<Row>& rows) {
  using Cells = std::array<std::string, 6>;
  auto cells = [](const Row& r) {
    return Cells{r.measure, r.ours, r.baseline, r.ratio, r.goal, r.met};
  };
  const Cells header{"measure", "ours", "baseline", "ratio", "goal", "met"};
  // Widths in characters on screen: UTF-8 continuation bytes take no column.
  auto width = [](const std::string& s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  };
  std::array<std::size_t, 6> widths{};
  for (std::size_t i = 0; i < widths.size(); ++i)
    widths[i] = width(header[i]);
  for (const Row& r : rows) {
    const Cells c = cells(r);
    for (std::size_t i = 0; i < widths.size(); ++i)
      widths[i] = std::max(widths[i], width(c[i]));
  }
  // The padding is an unsigned subtraction; it cannot wrap because widths already covers the
  // header and every row.
  auto line = [&](const Cells& c) {
    out << "|";
    for (std::size_t i = 0; i < c.size(); ++i)
      out << " " << c[i] << std::string(widths[i] - width(c[i]), ' ') << " |";
    out << "\n";
  };
  line(header);
  out << "|";
  // The two extra dashes match the space on either side of a cell.
  for (std::size_t w : widths)
    out << std::string(w + 2, '-') << "|";
  out << "\n";
  for (const Row& r : rows)
    line(cells(r));
}

}  // namespace bench
