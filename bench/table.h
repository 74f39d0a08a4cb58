#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace bench {

// One line of the results: what was measured, our figure, the baseline it is set against, their
// ratio, the goal and whether it is met.
struct Row {
  std::string measure;
  std::string ours;
  std::string baseline;
  std::string ratio;
  std::string goal;
  std::string met;  // "met", "missed", or empty when there is no goal
};

// A row for a measure that could not be taken: the reason stands in the figure's place.
Row failedRow(std::string measure, const std::string& reason);

// Prints the rows as a Markdown table, its columns padded so that it also reads on a terminal.
void printTable(std::ostream& out, const std::vector<Row>& rows);

// Figures as the table writes them: three significant digits and a unit.
std::string duration(double seconds);
std::string mebibytes(double bytes);
std::string count(double value);
// "9.9x"; two decimals below 2, none from 100.
std::string ratio(double value);
std::string verdict(bool met);

}  // namespace bench
