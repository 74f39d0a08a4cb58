#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cli {

// How the details of a kind of trace line read as named fields, for the JSON form.
struct TraceFields {
  // Names for the details' words in order; "->" is a word of the line that carries nothing.
  std::vector<std::string_view> words;
  // The name that takes the rest of the line after those words, when one does.
  std::string_view rest;
  // Whether NAME=VALUE pairs after the words are fields of their own.
  bool pairs = false;
  // Whether the details are one NAME=VALUE, given as the fields "key" and "value".
  bool keyValue = false;
};

// One kind of trace line: its name, what it means and an example of its details.
struct TraceKind {
  std::string_view name;
  std::string_view meaning;
  std::string_view example;
  TraceFields fields;
};

// Every kind of line the trace writes, in the order the README lists them.
std::span<const TraceKind> traceKinds();
const TraceKind* findTraceKind(std::string_view name);
std::vector<std::string> traceKindNames();

// The details of a line of `kind` as named fields, texts in quotes unquoted. A kind the table
// does not know gives its details whole, as "detail".
std::vector<std::pair<std::string, std::string>> traceFields(std::string_view kind,
                                                             std::string_view detail);

}  // namespace cli
