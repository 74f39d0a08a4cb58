#include <gtest/gtest.h>

#include <filesystem>

#include "host/desktop_storage.h"
#include "host/journal.h"
#include "host/simulated_http.h"
#include "support/clocks.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A device whose packed assets and data folder both hold links: one to a folder outside, one to
// a file outside (a system file, as far as the app can tell) and one to a file beside it.
struct LinkedFolders : ::testing::Test {
  hosttest::TempFolder root;
  testsupport::ManualClock clock;

  void SetUp() override {
    root.write("outside/secret", "system file");
    for (const char* folder : {"assets", "files"}) {
      const fs::path f = root.file(folder);
      root.write(std::string(folder) + "/world.zip",
                 folder == std::string("assets") ? "packed world" : "old copy");
      fs::create_directory(f / "sub");
      fs::create_directory_symlink("../outside", f / "out");
      fs::create_symlink("../outside/secret", f / "secret.zip");
      fs::create_symlink("world.zip", f / "alias.zip");
    }
  }
  std::string assets() const { return root.file("assets"); }
  std::string files() const { return root.file("files"); }
};

struct Location {
  const char* what;
  const char* name;  // from the folder, or
  bool outsideFile;  // the absolute path of the file outside
  bool accepted;     // read (the packed world) and written (over the old copy's place)
};

// Each location is read from the packed assets and written into the data folder by the same
// name; both sides accept and refuse alike.
constexpr Location kLocations[] = {
    {"a plain name", "world.zip", false, true},
    {"a \"..\" that stays inside", "sub/../world.zip", false, true},
    {"a link to a file inside", "alias.zip", false, true},
    {"a \"..\" out of the folder", "../outside/secret", false, false},
    {"a link to a folder outside", "out/secret", false, false},
    {"a link to a file outside", "secret.zip", false, false},
    {"an absolute path outside", "", true, false},
    {"the folder itself", "", false, false},
};

TEST_F(LinkedFolders, ReadsAndWritesStayInsideTheirFolder) {
  for (const Location& l : kLocations) {
    SCOPED_TRACE(l.what);
    const auto at = [&](const std::string& folder) {
      return l.outsideFile ? root.file("outside/secret") : folder + "/" + l.name;
    };

    host::SimulatedHttp http(assets(), clock);
    http.setLatency(0);
    auto read = http.get(at(assets()));
    http.poll();
    ASSERT_TRUE(read->done());
    if (l.accepted) {
      EXPECT_EQ(read->result(), platform::HttpResult::Success) << read->error();
      EXPECT_EQ(read->text(), "packed world");
    } else {
      EXPECT_EQ(read->result(), platform::HttpResult::ConnectionError);
      EXPECT_EQ(read->body(), nullptr);
      EXPECT_FALSE(read->error().empty());
    }

    root.write("files/world.zip", "old copy");
    host::Journal journal{clock};
    host::DesktopStorage storage(files(), assets(), &journal);
    const std::string bytes = "new copy";
    const auto written = storage.writeAllBytes(at(files()), {bytes.begin(), bytes.end()});
    EXPECT_EQ(written.hasValue(), l.accepted) << (written ? "" : written.error().message);
    EXPECT_EQ(root.read("files/world.zip"), l.accepted ? "new copy" : "old copy");
    EXPECT_EQ(journal.ofKind("file").size(), l.accepted ? 1u : 0u);
    // Nothing outside changed, and the links are still links.
    EXPECT_EQ(root.read("outside/secret"), "system file");
    EXPECT_EQ(std::distance(fs::directory_iterator(root.file("outside")), {}), 1);
    EXPECT_TRUE(fs::is_symlink(root.file("files/alias.zip")));
  }
}

TEST_F(LinkedFolders, AWrittenFileIsJournalledByItsPlaceInTheDataFolder) {
  host::Journal journal{clock};
  host::DesktopStorage storage(files(), assets(), &journal);
  const platform::Bytes bytes{'m', 'o', 'd'};
  ASSERT_TRUE(storage.writeAllBytes(files() + "/sub/../alias.zip", bytes).hasValue());
  ASSERT_TRUE(storage.writeAllBytes(files() + "/sub/world.zip", bytes).hasValue());
  const auto entries = journal.ofKind("file");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].detail, "world.zip 3");
  EXPECT_EQ(entries[1].detail, "sub/world.zip 3");
}

}  // namespace
