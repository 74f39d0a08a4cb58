// The build-time check of the deployment's settings and the record it compiles in.
#include "settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "config/atad_gm.h"

namespace configtest {
namespace {

// Baseline that the other tests alter one key at a time, so it has to pass every check itself. The
// twelve unit ids must stay distinct across both lists, because a repeat is an error even between
// lists. Both lists span two lines, which with() has to handle.
const char* kGood = R"(
[game]
name = "Skyline Tycoon 2"
place_id = "8251937406"

[app]
identifier = "com.companion.skylineguide"
product_name = "Skyline Tycoon 2 Guide"
plugin_class = "com.companion.modkit.ModPlugin"

[push]
app_id = ""

[ads]
sdk_key = "Fictional-Deployment-Key_dFy5fjGaYmAfhbzngW4AuzICeHwt2kSoRcOpk4uAEQmwgxVge0HLP6m7z6QTm"
interstitial_units = ["8c149ba484228c05", "cd4ee4e42a20e6c7", "4f2dce3653f3c834",
                      "c3e09e63311b664f", "753d99cb9529b787", "45b71a20c1d3a1d1"]
rewarded_units = ["2a746cf4c02ab754", "d46da7ea19a4eb96", "6095f04dd0546d24",
                  "ba18011ba70859e0", "bb30dc6dea067b7c", "50b98c7b2aa6a119"]

[services]
time_host = "time.companion.example"
probe_url = "https://www.example.com/"
)";

// Must equal sdk_key in kGood, since a test below compares the two. The bad-key cases derive from
// it: without its first character it has 85 characters and fails on length; with "!" appended it
// is 86 long again and fails on character 85, counted from 0.
const std::string kKey =
    "Fictional-Deployment-Key_dFy5fjGaYmAfhbzngW4AuzICeHwt2kSoRcOpk4uAEQmwgxVge0HLP6m7z6QTm";

// The good settings with the line starting with `key =` replaced (or removed when empty).
std::string with(const std::string& key, const std::string& line) {
  std::istringstream in(kGood);
  std::string out;
  bool inList = false;
  for (std::string l; std::getline(in, l);) {
    // Drops the remaining lines of a list whose first line was replaced, up to and including the
    // one with the closing bracket. Otherwise the tail of the old list would be left behind as
    // broken TOML and the case would fail for the wrong reason.
    if (inList) {
      inList = l.find(']') == std::string::npos;
      continue;
    }
    // rfind with position 0 matches only at the start of the line, so the key "name" replaces
    // "name = ..." but leaves "product_name = ..." alone.
    if (l.rfind(key + " =", 0) == 0) {
      // Looks at the old line, not the replacement: interstitial_units opens a bracket without
      // closing it, so its second line is skipped too.
      inList = l.find('[') != std::string::npos && l.find(']') == std::string::npos;
      // An empty replacement leaves a blank line. A replacement may also hold several lines, as
      // the app_id case does to slip an unknown key into the push table.
      out += line + "\n";
      continue;
    }
    out += l + "\n";
  }
  return out;
}

// Builds a one-line list of six ids: the given one followed by five fixed ones. The rest argument
// goes in just before the closing bracket, so it has to bring its own leading comma; passing one
// more id that way gives the seven entries of the "it holds 7" case.
std::string units(const std::string& first, const std::string& rest = "") {
  std::string list = "[\"" + first + "\"";
  const char* others[] = {"1111111111111111", "2222222222222222", "3333333333333333",
                          "4444444444444444", "5555555555555555"};
  for (const char* o : others)
    list += ", \"" + std::string(o) + "\"";
  return list + rest + "]";
}

TEST(Settings, GoodSettingsReadCleanAndGenerateTheRecord) {
  const auto settings = config::readSettings(kGood, "config/app.toml");
  // The streamed message is evaluated only when the assertion fails, so error() is not touched on
  // a good result.
  ASSERT_TRUE(settings) << settings.error()[0];
  EXPECT_EQ(settings->placeId, "8251937406");
  EXPECT_EQ(settings->rewardedUnits[5], "50b98c7b2aa6a119");
  const std::string source = config::generateSource(*settings);
  EXPECT_NE(source.find("atad_gm::Rx_di = \"8251937406\";"), std::string::npos);
  EXPECT_NE(source.find("atad_gm::OsigID = \"\";"), std::string::npos);
}

TEST(Settings, BadValuesAreReportedWithFileKeyAndReason) {
  // Each error is a fragment to look for, not the whole message, so a case can pin just the key
  // and the start of the reason.
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"[game\nname = 1", "config/app.toml:1:"},
      {with("name", ""), "config/app.toml: game.name: missing"},
      {with("name", "name = 7"), "config/app.toml: game.name: must be a text"},
      {with("name", "name = \"Skyline: the game\""), "game.name: must be the game's title"},
      {with("name", "name = \"   \""), "game.name: must be the game's title"},
      {with("place_id", "place_id = \"82519x\""), "game.place_id: must be a decimal digit string"},
      {with("place_id", "place_id = \"\""), "game.place_id: must be a decimal digit string"},
      {with("place_id", "place_id = 8251937406"), "game.place_id: must be a text"},
      {with("interstitial_units",
            "interstitial_units = " + units("0123456789abcdef", ", \"6666666666666666\"")),
       "ads.interstitial_units: must hold exactly 6 entries; it holds 7"},
      {with("interstitial_units", "interstitial_units = [\"0123456789abcdef\"]"),
       "ads.interstitial_units: must hold exactly 6 entries; it holds 1"},
      {with("interstitial_units", "interstitial_units = \"0123456789abcdef\""),
       "ads.interstitial_units: must be a list of six texts"},
      {with("rewarded_units", "rewarded_units = [1, 2, 3, 4, 5, 6]"),
       "ads.rewarded_units: entry 0 must be a text"},
      {with("rewarded_units",
            "rewarded_units = [\"0123456789ABCDEF\", \"1\", \"2\", \"3\", \"4\", \"5\"]"),
       "ads.rewarded_units: entry 0 is \"0123456789ABCDEF\", not 16 lowercase hexadecimal"},
      {with("rewarded_units",
            "rewarded_units = [\"0123456789abcde\", \"1\", \"2\", \"3\", \"4\", \"5\"]"),
       "ads.rewarded_units: entry 0 is \"0123456789abcde\", not 16 lowercase"},
      {with("rewarded_units",
            "rewarded_units = [\"0123456789abcdeg\", \"1\", \"2\", \"3\", \"4\", \"5\"]"),
       "entry 0 is \"0123456789abcdeg\""},
      {with("interstitial_units",
            "interstitial_units = [\"0123456789abcdef\", \"0123456789abcdef\", "
            "\"c3e09e63311b664f\", \"753d99cb9529b787\", \"45b71a20c1d3a1d1\", "
            "\"aaaaaaaaaaaaaaaa\"]"),
       "ads.interstitial_units: entry 1 \"0123456789abcdef\" repeats ads.interstitial_units "
       "entry 0"},
      {with("rewarded_units",
            "rewarded_units = [\"8c149ba484228c05\", \"d46da7ea19a4eb96\", \"6095f04dd0546d24\", "
            "\"ba18011ba70859e0\", \"bb30dc6dea067b7c\", \"50b98c7b2aa6a119\"]"),
       "ads.rewarded_units: entry 0 \"8c149ba484228c05\" repeats ads.interstitial_units entry 0"},
      {with("sdk_key", "sdk_key = \"" + kKey.substr(1) + "\""),
       "config/app.toml: ads.sdk_key: must be 86 characters (letters, digits, '-' and '_'); it "
       "has 85"},
      {with("sdk_key", "sdk_key = \"" + kKey.substr(1) + "!\""),
       "config/app.toml: ads.sdk_key: character 85 is not a letter, a digit, '-' or '_'"},
      {with("sdk_key", ""), "ads.sdk_key: missing"},
      {with("identifier", "identifier = \"skylineguide\""), "app.identifier: must be an Android"},
      {with("identifier", "identifier = \"com.1companion.app\""), "app.identifier: must be"},
      {with("plugin_class", "plugin_class = \"com.companion.\""), "app.plugin_class: must be"},
      {with("product_name", "product_name = \"\""), "app.product_name: must be a non-empty"},
      {with("time_host", "time_host = \"http://time.companion.example/\""),
       "services.time_host: must be a host name"},
      {with("time_host", "time_host = \"time.example:99999\""), "services.time_host: must be"},
      {with("probe_url", "probe_url = \"http://www.example.com/\""),
       "services.probe_url: must be the root page of a site over https"},
      {with("probe_url", "probe_url = \"https://\""), "services.probe_url: must be the root page"},
      {with("probe_url", "probe_url = \"https://www.example.com/some/page\""),
       "services.probe_url: must be the root page"},
      {with("app_id", "app_id = \"abc\"\ncolour = \"red\""),
       "config/app.toml: push.colour: unknown key"},
      {std::string(kGood) + "\n[extra]\nx = 1\n", "config/app.toml: extra: unknown table"},
  };
  for (const auto& c : cases) {
    const auto result = config::readSettings(c.text, "config/app.toml");
    // Stops the test at the first text that is wrongly accepted, because error() below needs a
    // failed result.
    ASSERT_FALSE(result) << c.error;
    const engine::Errors& errors = result.error();
    // One bad text may give several errors, so the expected fragment may appear in any of them, in
    // any order.
    bool found = false;
    for (const auto& e : errors)
      found = found || e.find(c.error) != std::string::npos;
    EXPECT_TRUE(found) << "expected \"" << c.error << "\" among:\n"
                       << (errors.empty() ? "(none)" : errors[0]);
    // No error may quote the key. The slice starts at character 1 because the bad-key cases drop
    // character 0; a search for the whole key would miss a message quoting those altered values.
    for (const auto& e : errors)
      EXPECT_EQ(e.find(kKey.substr(1, 40)), std::string::npos);
  }
}

TEST(Settings, TheEnvironmentsKeyReplacesTheFilesAndIsCheckedWithoutBeingQuoted) {
  // Has the accepted length and characters but differs from the file's key, so the comparison
  // shows which of the two was used.
  const std::string real(86, 'k');
  const auto replaced = config::readSettings(kGood, "config/app.toml", real);
  ASSERT_TRUE(replaced);
  EXPECT_EQ(replaced->adSdkKey, real);

  const auto empty = config::readSettings(kGood, "config/app.toml", std::string());
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->adSdkKey, kKey) << "an empty override keeps the file's key";

  const std::string bad = "sEcReT-but-short";
  const auto rejected = config::readSettings(kGood, "config/app.toml", bad);
  ASSERT_FALSE(rejected);
  // The file's own key is good, so the sole error must come from the override.
  ASSERT_EQ(rejected.error().size(), 1u);
  // Comparing the whole message shows that it names the environment variable instead of the file,
  // and gives the length, 16, without the rejected value.
  EXPECT_EQ(rejected.error()[0],
            "COMPANION_AD_SDK_KEY (environment): must be 86 characters (letters, digits, '-' and "
            "'_'); it has 16");
}

TEST(Settings, GeneratedTextsAreEscaped) {
  auto settings = config::readSettings(kGood, "config/app.toml").value();
  // Set on the struct after reading, so the text goes straight to the generator without passing
  // readSettings.
  settings.productName = "Quote \" back\\slash \xc3\xa9 ?";
  const std::string source = config::generateSource(settings);
  // The quote, backslash, question mark and both UTF-8 bytes of the accented letter come out as
  // three-digit octal escapes. An octal escape ends after three digits, so the "s" after \134
  // stays a separate character; a hexadecimal escape would also swallow any hex digits that follow
  // it.
  EXPECT_NE(source.find(R"("Quote \042 back\134slash \303\251 \077")"), std::string::npos);
}

// Reads the committed file again at run time and compares it with the values compiled into
// atad_gm, so a record generated from different settings shows up here.
TEST(Settings, TheCompiledRecordHoldsTheCommittedSettings) {
  const char* root = std::getenv("COMPANION_SOURCE_DIR");
  // Must come before root is used, as building a std::string from a null pointer is undefined.
  ASSERT_NE(root, nullptr);
  std::ifstream in(std::string(root) + "/config/app.toml");
  std::stringstream text;
  text << in.rdbuf();
  const auto settings = config::readSettings(text.str(), "config/app.toml");
  ASSERT_TRUE(settings) << settings.error()[0];
  const config::AppSettings& s = *settings;
  using app::atad_gm;
  EXPECT_EQ(atad_gm::Rx_g_name, s.gameName);
  EXPECT_EQ(atad_gm::Rx_di, s.placeId);
  // Order matters as well as content: each compiled slot must hold the id at the same position in
  // the file. Six is the exact length readSettings enforces for both lists.
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(atad_gm::Lv_inter_ids[i], s.interstitialUnits[i]);
    EXPECT_EQ(atad_gm::Lv_rwd_ids[i], s.rewardedUnits[i]);
  }
  EXPECT_EQ(atad_gm::OsigID, s.pushAppId);
  EXPECT_EQ(atad_gm::Time_service_host, s.timeServiceHost);
  EXPECT_EQ(atad_gm::Probe_url, s.probeUrl);
  EXPECT_EQ(atad_gm::Plugin_class, s.pluginClass);
  EXPECT_EQ(atad_gm::App_identifier, s.appIdentifier);
  EXPECT_EQ(atad_gm::Product_name, s.productName);
  // The key may come from the build's environment instead; its form holds either way.
  EXPECT_EQ(atad_gm::Ad_sdk_key.size(), 86u);
}

}  // namespace
}  // namespace configtest
