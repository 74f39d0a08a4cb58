#include "world/trace.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "world/trace_kinds.h"

namespace cli {

Trace::Trace(std::ostream& out, TraceOptions options) : out_(out), options_(std::move(options)) {}

namespace {

// Whether `c` may continue a file's name in the folders the trace names, as in "device-70" after
// "device-7": then the folder does not end there.
bool continuesAName(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

}  // namespace

void Trace::nameFolder(const std::filesystem::path& folder, std::string name) {
  const auto add = [&](const std::filesystem::path& path) {
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
      text.pop_back();
    if (text.empty()) return;
    for (const auto& [known, _] : folders_) {
      if (known == text) return;
    }
    folders_.emplace_back(std::move(text), name);
  };
  add(folder);
  std::error_code ec;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, ec);
  if (!ec) add(resolved);
  std::stable_sort(folders_.begin(), folders_.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

std::string Trace::withFolderNames(std::string detail) const {
  for (const auto& [folder, name] : folders_) {
    std::size_t at = 0;
    while ((at = detail.find(folder, at)) != std::string::npos) {
      const std::size_t end = at + folder.size();
      if (end < detail.size() && continuesAName(detail[end])) {
        ++at;
        continue;
      }
      detail.replace(at, folder.size(), name);
      at += name.size();
    }
  }
  return detail;
}

void Trace::write(const host::JournalEntry& entry) {
  TraceLine line{entry.time, entry.kind, withFolderNames(entry.detail)};
  if (options_.only.empty() || options_.only.contains(line.kind)) {
    // Each line goes out whole as it happens, to a pipe or a file too: a reader sees it at once,
    // and a run that ends early, however it ends, leaves its trace up to that moment.
    out_ << (options_.format == TraceFormat::Json ? json(line) : text(line)) << '\n';
    out_.flush();
  }
  if (keep_) {
    lines_.push_back(std::move(line));
  } else {
    ++forgotten_;
  }
}

void Trace::forgetBefore(std::size_t i) {
  if (i <= forgotten_) return;
  const std::size_t n = std::min(i - forgotten_, lines_.size());
  lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(n));
  forgotten_ += n;
}

std::string Trace::text(const TraceLine& line) {
  return host::Journal::format(host::JournalEntry{line.time, line.kind, line.detail, {}});
}

std::string Trace::json(const TraceLine& line) {
  char time[32];
  std::snprintf(time, sizeof time, "%.3f", line.time);
  std::string out = std::string("{\"t\":") + time + ",\"kind\":" + host::Journal::quote(line.kind);
  for (const auto& [name, value] : traceFields(line.kind, line.detail))
    out += "," + host::Journal::quote(name) + ":" + host::Journal::quote(value);
  return out + "}";
}

}  // namespace cli
