/*
 * Describes a finished request for the journal and maps file URLs to packed assets.
 * resolveFileLocation decodes the URL, checks the path by name and then checks it again with links
 * followed.
 */
#include "host/http_request.h"

#include <filesystem>

#include "host/folder_path.h"
#include "host/journal.h"

namespace host {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Turns "%41" into 4 * 16 + 1 = 65, the letter A. A cut-off "%4" or a non-hex digit fails and may
// leave part of the text in out. A "+" stays as it is.
bool percentDecode(std::string_view in, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    if (i + 2 >= in.size()) return false;
    const int hi = hexValue(in[i + 1]);
    const int lo = hexValue(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string httpJournalDetail(const std::string& url, const platform::HttpRequest& request) {
  std::string detail = "GET " + url + " -> " + platform::httpResultName(request.result());
  // A status of 0 is left out of the line.
  if (request.status() != 0) detail += " " + std::to_string(request.status());
  // A connection that failed says why: a refused connection and a bad certificate call for
  // different mends.
  if (request.result() == platform::HttpResult::ConnectionError && !request.error().empty())
    detail += " " + Journal::quote(request.error());
  return detail;
}

FileLocation resolveFileLocation(const std::string& url, const std::string& packedAssetsFolder) {
  FileLocation out;
  std::string path;
  if (startsWith(url, "file://")) {
    std::string_view rest = std::string_view(url).substr(7);
    // Removes the 9 letters of "localhost" and keeps the slash, which starts the path.
    if (startsWith(rest, "localhost/")) rest.remove_prefix(9);
    out.isFile = true;
    if (!startsWith(rest, "/") || !percentDecode(rest, path)) {
      out.refusal = "malformed file URL " + url;
      return out;
    }
  } else if (startsWith(url, "/")) {
    out.isFile = true;
    // A bare path is taken literally, so a "%20" in it remains three characters.
    path = url;
  } else {
    return out;
  }

  namespace fs = std::filesystem;
  // Normalised after decoding, so ".." parts written as "%2e%2e" are folded before the comparison
  // too.
  const fs::path file = fs::path(path).lexically_normal();
  out.path = file.string();
  if (packedAssetsFolder.empty()) {
    out.refusal = "no packed-assets folder to read " + out.path + " from";
    return out;
  }
  const fs::path folder = (fs::path(packedAssetsFolder) / "").lexically_normal();
  const fs::path relative = file.lexically_relative(folder);
  // The relative path is empty when the assets folder is given as a relative path, since the
  // file's path is absolute; such a folder refuses every file.
  if (relative.empty() || *relative.begin() == ".." || relative == ".") {
    out.refusal = out.path + " lies outside the folder " + folder.string();
    return out;
  }
  // Inside by its name, the file may still be a link (or lie below one) that leads out.
  auto inside = resolveInFolder(file, folder);
  if (!inside) {
    out.refusal = inside.error().message;
    return out;
  }
  out.path = inside->resolved.string();
  out.name = inside->relative.string();
  return out;
}

}  // namespace host
