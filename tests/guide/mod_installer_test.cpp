/*
 * Checks ModInstaller on a simulated host. An install reads a packed asset, writes its bytes under
 * the same name in the data folder and then hands that path to the Android plugin; a failed read
 * or write ends it with one log line. Tests prepare files and settings, call boot(), start
 * installs and advance simulated time, then compare the data folder, the journal of plugin calls
 * and the log. The last suite needs no host and checks only how the asset path is joined.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "guide/mod_installer.h"
#include "guide_host.h"
#include "platform/http.h"
#include "platform/storage.h"

namespace {

using guide::ModInstaller;
using testing::ElementsAre;
using testing::IsEmpty;

// Bytes of every value, zero and line feeds included, so that a text-mode copy would show.
std::string binaryWorld() {
  // The loop counter is an int so that it can reach 256 and end the loop; each value is narrowed
  // to one byte only when it is appended.
  std::string bytes;
  for (int i = 0; i < 256; ++i)
    bytes.push_back(static_cast<char>(i));
  return bytes + "\r\n\0end";
}

class ModInstallerTest : public testing::Test {
 protected:
  // Only registers the scenes. Nothing runs until boot(), so a test can still change assets,
  // storage or the plugin's presence. "Other" has no installer and serves for leaving "Mods".
  void SetUp() override {
    host.scenes.scene("Mods",
                      R"([{"name": "Installer", "components": [{"type": "ModInstaller"}]}])");
    host.scenes.scene("Other", R"([{"name": "Empty"}])");
  }
  ModInstaller& boot() {
    host.boot("Mods");
    host->frame(1.0 / 60);  // the scene starts: plugin set-up
    return *host.component<ModInstaller>("Installer");
  }
  std::vector<std::string> pluginCalls() const {
    std::vector<std::string> out;
    for (const auto& e : host.journal.ofKind("plugin"))
      out.push_back(e.detail);
    return out;
  }
  std::string target(const std::string& name) const { return host.data.path() + "/" + name; }
  // The journal shows string arguments in quotes: with a data folder /d, the entry for
  // castle.mcworld is InstallMod "/d/castle.mcworld".
  std::string quoted(const std::string& name) const { return "\"" + target(name) + "\""; }

  guidetest::GuideHost host;
};

TEST_F(ModInstallerTest, CopiesThePackedFileByteForByteAndHandsItToThePlugin) {
  host.assets.write("castle.mcworld", binaryWorld());
  auto& installer = boot();
  EXPECT_TRUE(installer.hasPlugin());
  EXPECT_TRUE(host.android.pluginHasActivity());

  installer.InstallWorld("castle.mcworld");
  EXPECT_FALSE(host.data.exists("castle.mcworld")) << "the copy waits for the read";
  host->runFor(0.5);
  EXPECT_EQ(host.data.read("castle.mcworld"), binaryWorld());
  EXPECT_THAT(pluginCalls(), ElementsAre("InstallMod " + quoted("castle.mcworld")));

  // A second install replaces the first copy whole and calls the plugin again.
  host.assets.write("castle.mcworld", "v2");
  installer.InstallWorld("castle.mcworld");
  host->runFor(0.5);
  // The first copy had more than 256 bytes and this one has two, so an overwrite in place without
  // truncation would leave a visible tail.
  EXPECT_EQ(host.data.read("castle.mcworld"), "v2");
  EXPECT_EQ(pluginCalls().size(), 2u);
  EXPECT_THAT(host->log().lines(), IsEmpty());
}

TEST_F(ModInstallerTest, SeveralInstallsRunSideBySide) {
  host.assets.write("a.mcworld", "A");
  host.assets.write("b.mcworld", "B");
  auto& installer = boot();
  // Both installs start before any time passes, so their reads are pending together. An installer
  // that held just one pending read would lose the first file.
  installer.InstallWorld("a.mcworld");
  installer.InstallWorld("b.mcworld");
  host->runFor(0.5);
  EXPECT_EQ(host.data.read("a.mcworld"), "A");
  EXPECT_EQ(host.data.read("b.mcworld"), "B");
  EXPECT_THAT(pluginCalls(), ElementsAre("InstallMod " + quoted("a.mcworld"),
                                         "InstallMod " + quoted("b.mcworld")));
}

TEST_F(ModInstallerTest, ToastsGoThroughThePlugin) {
  auto& installer = boot();
  installer.ShowNativeToastMessage("Mod installed!");
  ASSERT_EQ(host.journal.ofKind("toast").size(), 1u);
  EXPECT_EQ(host.journal.ofKind("toast")[0].detail, "\"Mod installed!\"");
}

TEST_F(ModInstallerTest, WithoutThePluginCopiesAreStillMadeButNothingIsCalled) {
  // Must come before boot(), because the plugin is looked up in the scene's first frame.
  host.android.settings().pluginPresent = false;
  host.assets.write("castle.mcworld", "world");
  auto& installer = boot();
  EXPECT_FALSE(installer.hasPlugin());
  EXPECT_THAT(host->log().lines(), ElementsAre("plugin instance error"));
  EXPECT_FALSE(host.android.pluginHasActivity());

  installer.InstallWorld("castle.mcworld");
  installer.ShowNativeToastMessage("hello");
  host->runFor(0.5);
  EXPECT_EQ(host.data.read("castle.mcworld"), "world");
  EXPECT_THAT(pluginCalls(), IsEmpty());
  EXPECT_THAT(host.journal.ofKind("toast"), IsEmpty());
  EXPECT_THAT(host->log().lines(), ElementsAre("plugin instance error"))
      << "neither the install nor the toast writes a line";
}

// A read that fails must neither replace a good copy nor reach the plugin as an install.
struct FailedRead {
  const char* what;
  const char* assetsFolder;  // empty: the fixture's packed-assets folder
};

class ModInstallerFailedRead : public ModInstallerTest,
                               public testing::WithParamInterface<FailedRead> {};

TEST_P(ModInstallerFailedRead, LeavesTheCopyAloneAndMakesNoPluginCall) {
  const FailedRead& c = GetParam();
  // With an empty folder the packed-assets folder stays in use; castle.mcworld is never written
  // there, so the read finds no file.
  if (*c.assetsFolder) {
    // Assets served over the network, answering with an error page.
    host.storage = std::make_unique<host::DesktopStorage>(host.data.path(), c.assetsFolder);
    // The 404 answer carries a body, so an installer that looked only for received bytes would
    // replace the good copy with the HTML page.
    host.http.route(c.assetsFolder,
                    host::SimulatedAnswer::withStatus(404, "<html>Not Found</html>"));
  }
  host.data.write("castle.mcworld", "good copy");
  auto& installer = boot();

  installer.InstallWorld("castle.mcworld");
  host->runFor(0.5);
  EXPECT_EQ(host.data.read("castle.mcworld"), "good copy");
  EXPECT_THAT(pluginCalls(), IsEmpty());
  ASSERT_EQ(host->log().lines().size(), 1u);
  EXPECT_THAT(host->log().lines()[0], testing::StartsWith("Installer: ModInstaller: cannot read "));
}

INSTANTIATE_TEST_SUITE_P(Cases, ModInstallerFailedRead,
                         testing::Values(FailedRead{"MissingPackedFile", ""},
                                         FailedRead{"ErrorStatusWithBody", "http://assets.test"}),
                         [](const auto& info) { return std::string(info.param.what); });

// A packed-asset read that completes at once with a given outcome and body (or none).
struct ScriptedRead : platform::HttpClient {
  platform::HttpResult outcome;
  std::optional<platform::Bytes> body;

  // Holds its own copies of the outcome and the bytes, so the pointer from body() stays valid as
  // long as the request lives. The result is final from the first query.
  struct Request : platform::HttpRequest {
    platform::HttpResult outcome;
    std::optional<platform::Bytes> bytes;
    platform::HttpResult result() const override { return outcome; }
    long status() const override { return 0; }
    // Null means that no body came; an empty body gives a pointer to zero bytes. The installer has
    // to tell the two apart.
    const platform::Bytes* body() const override { return bytes ? &*bytes : nullptr; }
    std::string error() const override { return {}; }
  };
  std::unique_ptr<platform::HttpRequest> get(const std::string&) override {
    auto request = std::make_unique<Request>();
    request->outcome = outcome;
    request->bytes = body;
    return request;
  }
};

struct ScriptedCase {
  const char* what;
  platform::HttpResult outcome;
  std::optional<std::string> body;
};

class ModInstallerScriptedRead : public ModInstallerTest,
                                 public testing::WithParamInterface<ScriptedCase> {};

TEST_P(ModInstallerScriptedRead, WritesOnlyWhatASuccessfulReadDelivered) {
  const ScriptedCase& c = GetParam();
  ScriptedRead read;
  read.outcome = c.outcome;
  // An empty string still fills the optional, with zero bytes; only nullopt leaves read.body
  // without a value.
  if (c.body) read.body.emplace(c.body->begin(), c.body->end());
  host.data.write("castle.mcworld", "good copy");
  auto& installer = boot();
  // Provided after boot(), so the scene starts with the host's own client and only the install
  // meets the scripted one. Locals are destroyed in reverse order, so the connection goes before
  // the client it refers to.
  const engine::Connection scripted = host->services().provide<platform::HttpClient>(read);

  installer.InstallWorld("castle.mcworld");
  host->runFor(0.1);
  // Both conditions are needed. Success with "" installs and leaves an empty file in place of
  // "good copy"; ConnectionError with "" and Success with nullopt leave "good copy" and write one
  // log line.
  const bool installs = c.outcome == platform::HttpResult::Success && c.body;
  EXPECT_EQ(host.data.read("castle.mcworld"), installs ? *c.body : "good copy");
  EXPECT_EQ(pluginCalls().size(), installs ? 1u : 0u);
  if (installs) {
    EXPECT_THAT(host->log().lines(), IsEmpty());
  } else {
    ASSERT_EQ(host->log().lines().size(), 1u);
    EXPECT_THAT(host->log().lines()[0],
                testing::StartsWith("Installer: ModInstaller: cannot read "));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ModInstallerScriptedRead,
    testing::Values(
        ScriptedCase{"BodyCutShort", platform::HttpResult::DataProcessingError, "good c"},
        ScriptedCase{"SuccessWithoutBody", platform::HttpResult::Success, std::nullopt},
        ScriptedCase{"ConnectionErrorWithEmptyBody", platform::HttpResult::ConnectionError, ""},
        ScriptedCase{"EmptyPackedFile", platform::HttpResult::Success, ""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ModInstallerTest, AFailingWriteKeepsTheOldCopyAndMakesNoPluginCall) {
  host.assets.write("castle.mcworld", "new world");
  host.data.write("castle.mcworld", "good copy");
  // The hook returns an errno value to fail a step and 0 to let it pass. Failing only the rename
  // means the new bytes are already in a temporary file, which must then be removed while the old
  // copy stays.
  host.storage->setFaultHook(
      [](host::AtomicWriteStep step) { return step == host::AtomicWriteStep::Rename ? EIO : 0; });
  auto& installer = boot();
  installer.InstallWorld("castle.mcworld");
  host->runFor(0.5);
  EXPECT_EQ(host.data.read("castle.mcworld"), "good copy");
  EXPECT_THAT(host.data.names(), ElementsAre("castle.mcworld")) << "no temporary file left";
  EXPECT_THAT(pluginCalls(), IsEmpty());
  ASSERT_EQ(host->log().lines().size(), 1u);
  EXPECT_THAT(host->log().lines()[0],
              testing::StartsWith("Installer: ModInstaller: cannot write "));
}

TEST_F(ModInstallerTest, AFolderPartMustExistInTheDataFolder) {
  host.assets.write("maps/castle.mcworld", "world");
  auto& installer = boot();
  installer.InstallWorld("maps/castle.mcworld");
  host->runFor(0.5);
  // The writer creates no folders: "maps" exists among the packed assets but not in the data
  // folder, so the read succeeds and the write fails.
  EXPECT_FALSE(host.data.exists("maps"));
  EXPECT_THAT(pluginCalls(), IsEmpty());
  ASSERT_EQ(host->log().lines().size(), 1u);
  EXPECT_THAT(host->log().lines()[0],
              testing::StartsWith("Installer: ModInstaller: cannot write "));

  // Writing a file inside "maps" brings the folder into being. The same install then succeeds, so
  // the earlier failure leaves nothing that blocks a retry.
  host.data.write("maps/keep", "");
  installer.InstallWorld("maps/castle.mcworld");
  host->runFor(0.5);
  EXPECT_EQ(host.data.read("maps/castle.mcworld"), "world");
  EXPECT_THAT(pluginCalls(), ElementsAre("InstallMod " + quoted("maps/castle.mcworld")));
}

TEST_F(ModInstallerTest, LeavingTheSceneDropsAnInstallStillReading) {
  host.assets.write("castle.mcworld", "world");
  auto& installer = boot();
  installer.InstallWorld("castle.mcworld");
  // No time passes between the install and the load, so the read is still open. The half second
  // that follows would be enough for it to finish and write the file if it were kept.
  host->loadScene("Other");
  host->runFor(0.5);
  EXPECT_FALSE(host.data.exists("castle.mcworld"));
  EXPECT_THAT(pluginCalls(), IsEmpty());
}

struct Location {
  const char* folder;
  const char* name;
  const char* expected;
};

class AssetLocation : public testing::TestWithParam<Location> {};

TEST_P(AssetLocation, JoinsThePackedAssetsFolderAndTheName) {
  // Only packedAssetsFolder() varies between cases. The fixed "/data" would show up in the result
  // if the join used the wrong folder.
  struct Folder : platform::Storage {
    std::string folder;
    std::string dataFolder() const override { return "/data"; }
    std::string packedAssetsFolder() const override { return folder; }
    engine::Expected<void> writeAllBytes(const std::string&, const platform::Bytes&) override {
      return engine::Unexpected{engine::Error{"not written"}};
    }
  } storage;
  storage.folder = GetParam().folder;
  EXPECT_EQ(ModInstaller::GetFileLocationFromStreamingAssetsFolder(storage, GetParam().name),
            GetParam().expected);
}

// A slash is added only where the folder lacks one, and an empty folder gives the bare name, not
// "/w.mcworld". A name that starts with a slash replaces the folder: "/app/assets" and
// "/abs/w.mcworld" give "/abs/w.mcworld".
INSTANTIATE_TEST_SUITE_P(
    Rules, AssetLocation,
    testing::Values(Location{"/app/assets", "w.mcworld", "/app/assets/w.mcworld"},
                    Location{"/app/assets/", "w.mcworld", "/app/assets/w.mcworld"},
                    Location{"", "w.mcworld", "w.mcworld"},
                    Location{"jar:file:///base.apk!/assets", "maps/w",
                             "jar:file:///base.apk!/assets/maps/w"},
                    Location{"/app/assets", "/abs/w.mcworld", "/abs/w.mcworld"}));

}  // namespace
