// The commands as a maker types them: for each, the command lines that go wrong, with their exit
// codes and what they say.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/command_run.h"

namespace {

namespace fs = std::filesystem;

// Needs COMPANION_SOURCE_DIR in the environment of the test run; the value is used unchecked.
fs::path source(const std::string& relative) {
  return fs::path(std::getenv("COMPANION_SOURCE_DIR")) / relative;
}

// A fresh path in the temporary folder, removed with the object.
struct TemporaryPath {
  // Only picks a name, with a random number to keep parallel runs apart. Nothing is created, so
  // the holder can use the path for a file or for a folder.
  explicit TemporaryPath(const std::string& prefix)
      : path(fs::temp_directory_path() /
             ("companion-" + prefix + "-" + std::to_string(std::random_device()()))) {}
  // The overload with an error code does not throw on a failed removal, and a path that was never
  // created is no error. For a symbolic link it removes the link and not its target.
  ~TemporaryPath() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

// A copy of the default app's content, to break.
struct ContentCopy : TemporaryPath {
  // The base picks the name first, then the copy creates the folder. Tests can break this content
  // freely while the source tree stays as it is.
  ContentCopy() : TemporaryPath("content") {
    fs::copy(source("content"), path, fs::copy_options::recursive);
  }
  // Replaces the first `from` in the file by `to`.
  void edit(const std::string& file, const std::string& from, const std::string& to) const {
    std::ifstream in(path / file);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    const auto at = text.find(from);
    // Without this check a text that has changed in the content would leave the copy intact, and
    // the test would look for a problem that was never made. The assertion leaves only edit(), not
    // the calling test.
    ASSERT_NE(at, std::string::npos) << file << ": " << from;
    text.replace(at, from.size(), to);
    // The temporary stream is closed at the end of this statement, so a command started next reads
    // the complete file.
    std::ofstream(path / file, std::ios::trunc) << text;
  }
};

// The arguments become part of one shell command line. Text with special characters needs its own
// quotes, as the tests with control bytes show.
testsupport::CommandRun companion(const std::string& args) {
  return testsupport::runCommand(std::string(COMPANION_BINARY) + " " + args);
}

// One command line, how it ends, and what it says on stdout and on stderr ("" checks nothing).
struct Case {
  std::string args;
  // In these tests 0 is success, 1 a problem in the content or a failed expectation, and 2 a
  // command line or script that cannot be used.
  int exitCode;
  std::string out;
  std::string err;
};

// Runs the command once and compares the exit code exactly but the texts only as parts. The stderr
// text is printed when the code differs, since it usually gives the reason.
void expectRun(const Case& c) {
  SCOPED_TRACE(c.args);
  const auto run = companion(c.args);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_THAT(run.out, testing::HasSubstr(c.out));
  EXPECT_THAT(run.err, testing::HasSubstr(c.err));
}

// Puts four faults into one copy: a misspelt scene, a misspelt picture, a bad colour and a missing
// archive. Each row runs the same check and looks for another of them, so a check that stopped at
// the first fault would fail the later rows.
TEST(CheckCommand, ReportsEveryProblemOfEveryFile) {
  ContentCopy broken;
  broken.edit("scenes/RobloxGuide0.json", "\"Final_scene_name\": \"RobloxFinal\"",
              "\"Final_scene_name\": \"RobloxFinl\"");
  broken.edit("scenes/RobloxGuide0.json", "\"tip3\",", "\"tip33\",");
  broken.edit("scenes/Mods.json", "\"#1B1B24FF\"", "\"#1B1B2ZFF\"");
  fs::remove(broken.path / "assets/NeonCity.zip");
  const std::string content = " --content " + broken.path.string();
  const Case cases[] = {
      {"check", 0, "content: no problems", ""},
      {"check" + content, 1,
       "RobloxGuide0.json: Guide RobloxGuideContoller.Final_scene_name: no scene \"RobloxFinl\" "
       "in the app's scenes; did you mean \"RobloxFinal\"?\n",
       ""},
      {"check" + content, 1, "GuideImages: no picture \"tip33\" (pictures/tip33.png); did you mean",
       ""},
      {"check" + content, 1, "Mods.json: Main Camera camera.background: expected a colour text",
       ""},
      {"check" + content, 1, "no packed asset \"NeonCity.zip\"", ""},
  };
  for (const auto& c : cases)
    expectRun(c);
}

// Names are matched with their case, so "robloxguide0" is unknown but close enough for a
// suggestion. Its message is checked in two rows, leaving out the part between them.
TEST(ObjectsCommand, ANameOfNoSceneGetsTheClosest) {
  const Case cases[] = {
      {"objects RobloxGuide0", 0, "Guide\n", ""},
      {"objects robloxguide0", 1, "", "no scene \"robloxguide0\" ("},
      {"objects robloxguide0", 1, "", "is missing); did you mean \"RobloxGuide0\"?\n"},
      {"objects Nowhere", 1, "", "no scene \"Nowhere\""},
      {"objects", 2, "", "scene is required"},
  };
  for (const auto& c : cases)
    expectRun(c);
}

TEST(MonkeyCommand, RefusesWhatItCannotPlay) {
  ContentCopy broken;
  // Breaks the name of the first scene, without which there is nothing to start.
  broken.edit("scenes/manifest.json", "Loading", "Lodaing");
  const std::string content = " --content " + broken.path.string();
  const Case cases[] = {
      {"monkey --events 3", 0, "monkey: seed 1, 3 events", ""},
      {"monkey --events 3" + content, 1, "",
       "manifest.json: first: no scene \"Lodaing\"; did you mean \"Loading\"?\n"},
      {"monkey --events 3" + content, 1, "", "the content has 1 problem; nothing was run"},
      {"monkey --events 3 --hours 1", 2, "", "--events excludes --hours"},
      {"monkey --hours 1 --events 3", 2, "", "--events excludes --hours"},
  };
  for (const auto& c : cases)
    expectRun(c);
}

// The largest accepted seed is 2^64 - 1 = 18446744073709551615; the list includes the number one
// above it. Signs, hexadecimal and the empty text, which '' becomes in the shell, are refused too,
// although a lenient number parser might take some of them.
TEST(SeedOption, IsAWholeNumberOf64BitsInEveryCommandThatTakesIt) {
  for (const std::string command : {"run", "preview", "monkey"}) {
    for (const std::string seed :
         {"-1", "99999999999999999999", "18446744073709551616", "0x10", "+5", "''"}) {
      expectRun({command + " --seed " + seed, 2, "",
                 "--seed: a seed is a whole number from 0 to 18446744073709551615, not \""});
    }
  }
  // Both ends of the range are accepted and printed back unchanged, so the seed passes through no
  // narrower or signed type.
  expectRun({"run --seed 18446744073709551615", 0, "0.000 seed 18446744073709551615\n", ""});
  expectRun({"monkey --seed 0 --events 3", 0, "monkey: seed 0, 3 events", ""});
}

TEST(Subcommand, AnUnknownOneIsAUsageErrorWithTheClosestName) {
  const std::string known =
      "the subcommands: run, preview, monkey, check, scenes, objects, store-shots, devices, "
      "completion\n";
  // "fly" is close to no subcommand. Its row has the line end right after the quoted name, so an
  // added suggestion would make it fail.
  const Case cases[] = {
      {"runn", 2, "", "companion: unknown subcommand \"runn\"; did you mean \"run\"?\n" + known},
      {"objeccts RobloxFinal", 2, "", "unknown subcommand \"objeccts\"; did you mean \"objects\"?"},
      {"fly", 2, "", "companion: unknown subcommand \"fly\"\n" + known},
      {"", 2, "", "A subcommand is required"},
      {"--help", 0, "Subcommands:", ""},
  };
  for (const auto& c : cases)
    expectRun(c);
}

// The road of the mod-install scenario up to its install of `name`, without its checks.
std::string installRoad(const std::string& name) {
  // Keeps the text before the first "expect ", so the road holds no checks that would fail for
  // another archive name.
  std::ifstream in(source("scenarios/mod-install.txt"));
  std::stringstream s;
  s << in.rdbuf();
  std::string road = s.str().substr(0, s.str().find("expect "));
  // 26 is the length of "InstallWorld SkyIsland.zip": 12 letters, a space and 13 characters. If
  // the scenario no longer contains that text, replace() throws and the test fails.
  road.replace(road.find("InstallWorld SkyIsland.zip"), 26, "InstallWorld " + name);
  return road;
}

// Gives each layout to `check` and to `run` and expects the same verdict, so that content which
// passes the check does not fail later in a run. A folder part in the name is fine as long as the
// file found lies inside the assets folder.
TEST(CheckCommand, HoldsPackedAssetsToTheRuleOfTheRunsRead) {
  struct Layout {
    const char* what;
    std::string name;  // what the install button names
    // Moves the packed mod where the name says (in the content folder at `c`).
    std::function<void(const fs::path& c)> place;
    bool read;  // whether the app may read it
  };
  const Layout layouts[] = {
      {"a name with a folder part", "sub/SkyIsland.zip",
       [](const fs::path& c) {
         fs::create_directory(c / "assets/sub");
         fs::rename(c / "assets/SkyIsland.zip", c / "assets/sub/SkyIsland.zip");
       },
       true},
      {"a link out of the folder", "SkyIsland.zip",
       [](const fs::path& c) {
         fs::rename(c / "assets/SkyIsland.zip", c / "SkyIsland.zip");
         // A relative link target counts from the folder of the link, so this leads from assets up
         // to the content folder, where the file was just moved.
         fs::create_symlink("../SkyIsland.zip", c / "assets/SkyIsland.zip");
       },
       false},
      {"a \"..\" out of the folder", "../SkyIsland.zip",
       [](const fs::path& c) { fs::rename(c / "assets/SkyIsland.zip", c / "SkyIsland.zip"); },
       false},
      {"an absolute path", "/etc/hostname", [](const fs::path&) {}, false},
  };
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.what);
    ContentCopy content;
    // Moves the file first, then makes the install button name it, so the only thing left to judge
    // is where the file lies.
    l.place(content.path);
    content.edit("scenes/Mods.json", "\"SkyIsland.zip\"", "\"" + l.name + "\"");
    const std::string refused =
        "ModInstaller.InstallWorld: the packed asset \"" + l.name + "\" cannot be read: ";
    // The folder is printed with its closing slash. This end of the message is checked apart from
    // its beginning, so the text between them is not pinned down.
    const std::string outside =
        " lies outside the folder " + (content.path / "assets/").string() + "\n";
    expectRun({"check --content " + content.path.string(), l.read ? 0 : 1,
               l.read ? "no problems" : refused, ""});
    if (!l.read) expectRun({"check --content " + content.path.string(), 1, outside, ""});

    const TemporaryPath script("script");
    std::ofstream(script.path) << installRoad(l.name);
    // A readable archive shows up as a successful request in the trace; a refused one ends the run
    // with the message that `check` prints, here on stderr.
    expectRun({"run " + script.path.string() + " --content " + content.path.string(),
               l.read ? 0 : 1,
               l.read ? "http GET <content>/assets/" + l.name + " -> success\n" : "",
               l.read ? "" : refused});
  }
}

// Control bytes of scripts, content and the command line reach no terminal raw.
TEST(Messages, EscapeTheControlBytesOfOutsideText) {
  // The escape byte followed by "[31m", which turns a terminal's text red. In messages the byte
  // has to appear as the two characters \e.
  const std::string red = "\x1b[31m";
  const TemporaryPath script("script");
  std::ofstream(script.path) << "start\n" + red + "fly\nwait 3\n";
  const TemporaryPath tap("script");
  std::ofstream(tap.path) << "start\nwait 3\ntap \"a" + red + "b\"\n";
  ContentCopy content;
  content.edit("scenes/Mods.json", "\"PrevScene\"", "\"Prev\\u001b[31mScene\"");
  const std::string broken = " --content " + content.path.string();
  const Case cases[] = {
      {"run " + script.path.string(), 2, "", ":2: unknown command \"\\e[31mfly\"\n"},
      {"run " + tap.path.string(), 2, "", ":3: tap: no control matches \"a\\e[31mb\"\n"},
      {"check" + broken, 1, "Navigation GoToScene: unknown field \"Prev\\e[31mScene\"\n", ""},
      {"run" + broken, 1, "", "Navigation GoToScene: unknown field \"Prev\\e[31mScene\"\n"},
      {"run '" + red + "'", 2, "", "File does not exist: \\e[31m\n"},
      {"'run" + red + "'", 2, "", "unknown subcommand \"run\\e[31m\"\n"},
      {"run --seed '" + red + "'", 2, "", "not \"\\e[31m\"\n"},
      {"run --only '" + red + "'", 2, "", "no trace line is of the kind \"\\e[31m\""},
  };
  for (const auto& c : cases) {
    expectRun(c);
    // expectRun() keeps its output to itself, so the command runs once more to search both streams
    // for the raw byte, whichever of them carries the message.
    const auto run = companion(c.args);
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << c.args;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << c.args;
  }
}

TEST(VersionOption, PrintsTheVersionAndTheCommit) {
  const auto run = companion("--version");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The pattern has to match the whole output, so an extra line would fail. The commit is 12
  // hexadecimal digits or the word "unknown".
  EXPECT_THAT(run.out,
              testing::MatchesRegex(
                  "companion [0-9]+\\.[0-9]+\\.[0-9]+ \\(commit ([0-9a-f]{12}|unknown)\\)\n"));
}

// The width and height of a PNG file, from its header.
std::pair<int, int> pngSize(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Starts as zeros, so a missing or short file yields a size that no expectation matches.
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  const auto word = [&](int at) {
    // PNG stores numbers with the highest byte first: 00 00 04 B0 is 4 * 256 + 176 = 1200. The
    // width starts at byte 16, after the signature, the chunk length and the chunk name, and the
    // height at byte 20.
    return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
  };
  return {word(16), word(20)};
}

TEST(DevicesCommand, ListsTheProfilesThatDeviceNames) {
  // The leading line break ties each text to the start of a row. The scale is the density over
  // 160: 420 / 160 = 2.625.
  const Case cases[] = {
      {"devices", 0, "\nnotch-phone   1080 x 2340  420 dpi, 2.625x   66/63/0/0       phone", ""},
      {"devices", 0, "\ntablet-7      1200 x 1920  320 dpi, 2x       0/0/0/0         7-inch tablet",
       ""},
      {"devices", 0, "\ntablet-10     1600 x 2560", ""},
      {"devices", 0, "\nsmall-phone   720 x 1280", ""},
      {"devices extra", 2, "", "The following argument was not expected: extra"},
  };
  for (const auto& c : cases)
    expectRun(c);
}

// Reads the device's insets from the anchors of the safe panel. On tall-phone the lower one is 72
// / 3200 = 0.0225 and the upper one (3200 - 122) / 3200 = 0.961875; small-phone has no insets and
// gives 0 and 1.
TEST(DeviceOption, PutsTheRunOnTheProfilesScreenUnlessTheScriptSetsOne) {
  const TemporaryPath inspect("script");
  std::ofstream(inspect.path) << "start\nwait 3\ninspect Canvas/SafePanel\n";
  const TemporaryPath screen("script");
  std::ofstream(screen.path) << "# a screen of its own\nscreen 800 1200 0 0 800 1200\nstart\n";
  const std::string refused =
      ":2: screen sets the screen, and so does --device small-phone: give "
      "one of them\n";
  const Case cases[] = {
      // The safe panel fits the profile's insets: 72 pixels of 3200 at the bottom, 122 at the top.
      {"run --seed 1 --device tall-phone " + inspect.path.string(), 0,
       "ui Canvas/SafePanel shown=yes visible=yes anchors=\"0.000000,0.022500,1.000000,0.961875\"",
       ""},
      {"run --seed 1 --device small-phone " + inspect.path.string(), 0,
       "anchors=\"0.000000,0.000000,1.000000,1.000000\"", ""},
      // The default profile is the screen of a run without one.
      {"run --seed 1 " + inspect.path.string(), 0,
       "anchors=\"0.000000,0.026923,1.000000,0.971795\"", ""},
      {"run --seed 1 --device notch-phone " + inspect.path.string(), 0,
       "anchors=\"0.000000,0.026923,1.000000,0.971795\"", ""},
      {"run --device tablet7", 2, "",
       "--device: no device \"tablet7\"; did you mean \"tablet-7\"? (companion devices lists "
       "them)"},
      {"preview --device tablet7", 2, "", "did you mean \"tablet-7\"?"},
      {"run --device", 2, "", "--device: 1 required DEVICE missing"},
      {"run --device small-phone " + screen.path.string(), 2, "", refused},
      {"preview --device small-phone " + screen.path.string(), 2, "", refused},
      {"run " + screen.path.string(), 0, "", ""},
  };
  for (const auto& c : cases)
    expectRun(c);

  // Screenshots are of the profile's screen.
  const TemporaryPath shots("shots");
  expectRun({"run --seed 1 --device tablet-7 --shots " + shots.path.string() + " " +
                 inspect.path.string(),
             0, "shot " + (shots.path / "001-scene-Loading.png").string(), ""});
  // The picture has the profile's full pixel size, not that of the default phone.
  EXPECT_EQ(pngSize(shots.path / "001-scene-Loading.png"), std::make_pair(1200, 1920));
}

// What `preview --watch` refuses before a window opens: the content it would watch must hold
// already, as any preview's must.
TEST(WatchOption, TheContentHoldsBeforeThereIsAnythingToWatch) {
  ContentCopy broken;
  broken.edit("scenes/manifest.json", "Loading", "Lodaing");
  const Case cases[] = {
      {"preview --watch --content " + broken.path.string(), 1, "",
       "the content has 1 problem; nothing was run"},
      {"preview --watch --device tablet7", 2, "", "did you mean \"tablet-7\"?"},
      {"preview --watch=maybe", 2, "", "Could not convert: --watch = maybe"},
  };
  for (const auto& c : cases)
    expectRun(c);
}

// The PNG header's colour type: 2 is RGB, 6 RGB with alpha.
int pngColourType(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char header[26] = {};
  in.read(header, sizeof header);
  // The header ends with the bit depth at byte 24 and the colour type at byte 25. The cast keeps
  // the value from turning negative where char is signed.
  return static_cast<unsigned char>(header[25]);
}

// Shoots the default road on every profile and measures each file written. The first folder is
// then used again for a shorter road.
TEST(StoreShotsCommand, WritesASetTheStoreTakesForEveryDevice) {
  const TemporaryPath out("store");
  const std::string folder = out.path.string();
  expectRun({"store-shots --seed 1 --out " + folder, 0,
             "notch-phone (phone): 8 shots, 1080 x 2340 padded to 1170 x 2340, in " + folder +
                 "/notch-phone\n",
             ""});
  const std::pair<std::string, std::pair<int, int>> sets[] = {
      {"notch-phone", {1170, 2340}}, {"tall-phone", {1600, 3200}}, {"small-phone", {720, 1280}},
      {"tablet-7", {1200, 1920}},    {"tablet-10", {1600, 2560}},
  };
  for (const auto& [device, size] : sets) {
    SCOPED_TRACE(device);
    int shots = 0;
    for (const auto& file : fs::directory_iterator(out.path / device)) {
      ++shots;
      // What the store's listing takes: 24-bit PNG, each side 320 to 3840, at most 2:1, 8 MB.
      EXPECT_EQ(pngSize(file.path()), size) << file.path();
      EXPECT_EQ(pngColourType(file.path()), 2) << file.path();
      EXPECT_LE(fs::file_size(file.path()), 8u << 20);
    }
    EXPECT_EQ(shots, 8);
  }
  EXPECT_TRUE(fs::exists(out.path / "tablet-7/008-scene-RobloxFinal.png"));

  // A shorter road leaves no shot of the longer one behind, and says when a set is too small.
  const TemporaryPath shortRoad("script");
  std::ofstream(shortRoad.path) << "start\nwait 1\n";
  // A set that is too small is only a warning on stderr; the shots are written and the exit code
  // stays 0.
  expectRun({"store-shots --seed 1 --out " + folder + " " + shortRoad.path.string(), 0,
             "tablet-10 (10-inch tablet): 1 shot, 1600 x 2560, in",
             "store-shots: tablet-10: the store takes 2 to 8 shots of a device type, and the road "
             "made 1: choose among them\n"});
  EXPECT_FALSE(fs::exists(out.path / "tablet-7/008-scene-RobloxFinal.png"));
  EXPECT_TRUE(fs::exists(out.path / "tablet-7/001-scene-Loading.png"));
}

// A script that sets its own screen contradicts shooting on several devices and counts as a usage
// error. A failed expectation ends with 1 and names the device it happened on.
TEST(StoreShotsCommand, RefusesARoadItCannotShootOnEveryDevice) {
  const TemporaryPath out("store");
  const std::string folder = " --out " + out.path.string();
  const TemporaryPath screen("script");
  std::ofstream(screen.path) << "start\nscreen 800 1200 0 0 800 1200\n";
  const TemporaryPath failing("script");
  std::ofstream(failing.path) << "start\nwait 1\nexpect scene Nowhere\n";
  ContentCopy broken;
  broken.edit("scenes/manifest.json", "Loading", "Lodaing");
  const Case cases[] = {
      {"store-shots", 2, "", "--out is required"},
      {"store-shots" + folder + " " + screen.path.string(), 2, "",
       ":2: screen sets the screen, and store-shots shoots on every device: drop it\n"},
      {"store-shots" + folder + " " + failing.path.string(), 1, "",
       "store-shots: notch-phone: " + failing.path.string() + ":3: expected scene"},
      {"store-shots" + folder + " --content " + broken.path.string(), 1, "",
       "the content has 1 problem; nothing was run"},
      {"store-shots" + folder + " --seed -1", 2, "", "--seed: a seed is a whole number"},
  };
  for (const auto& c : cases)
    expectRun(c);
}

// Binary mode keeps line ends as they are, so the comparison with the printed completion holds
// byte for byte.
std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(CompletionCommand, PrintsTheCopyKeptInTheSourceTree) {
  const auto run = companion("completion bash");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, fileText(source("scripts/completion/companion")))
      << "the command line changed: build/default/src/cli/companion completion bash > "
         "scripts/completion/companion";
  expectRun({"completion zsh", 2, "", "shell: no completion for \"zsh\": only bash"});
  expectRun({"completion", 2, "", "shell is required"});
}

// What bash offers for the last word of a command line, with the completion kept in the tree.
std::string offered(const std::vector<std::string>& words) {
  // Imitates bash: a small script loads the completion, sets the words and the index of the last
  // one, calls the function and prints the offers one to a line. Words go in single quotes and so
  // must not contain any.
  const TemporaryPath script("complete");
  std::ofstream out(script.path);
  out << "source " << source("scripts/completion/companion") << "\nCOMP_WORDS=(";
  for (const auto& w : words)
    out << "'" << w << "' ";
  // With no offers printf still prints one line end, which is why the expected text for nothing
  // offered is a single line break.
  out << ")\nCOMP_CWORD=" << words.size() - 1
      << "\n_companion\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
  // Closed by hand because the stream outlives the call below, and bash would otherwise find the
  // script still in the buffer.
  out.close();
  const auto run = testsupport::runCommand("bash " + script.path.string());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return run.out;
}

TEST(CompletionCommand, OffersTheSubcommandsTheirOptionsAndTheOptionsValues) {
  // The row that completes scene names starts with this path instead of "companion", so that the
  // completion has a command it can really run.
  const std::string binary = COMPANION_BINARY;
  const std::string scenarios = source("scenarios").string();
  const struct {
    std::vector<std::string> words;
    std::string offered;
  } cases[] = {
      {{"companion", "st"}, "store-shots\n"},
      {{"companion", "--v"}, "--version\n"},
      {{"companion", "run", "--se"}, "--seed\n"},
      {{"companion", "preview", "--w"}, "--watch\n"},
      {{"companion", "run", "--device", "tab"}, "tablet-7\ntablet-10\n"},
      {{"companion", "preview", "--network", ""}, "simulated\nreal\n"},
      {{"companion", "run", "--only", "scene,ad-l"},
       "scene,ad-load\nscene,ad-loaded\nscene,ad-load-failed\n"},
      {{"companion", "run", "--seed", ""}, "\n"},
      // A folder for a folder's option, a file for the script, after a flag as well.
      {{"companion", "store-shots", "--out", scenarios.substr(0, scenarios.size() - 2)},
       scenarios + "\n"},
      {{"companion", "run", "--java", scenarios + "/typical-r"}, scenarios + "/typical-road.txt\n"},
      // One script: after it, nothing is an argument.
      {{"companion", "run", scenarios + "/share.txt", scenarios + "/typical-r"}, "\n"},
      // The scenes of the content, as the command lists them.
      {{binary, "objects", "RobloxG"}, "RobloxGuide0\n"},
      {{"companion", "completion", ""}, "bash\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    // Compares the whole output, so the order of the offers counts and an extra one is a failure.
    // In a list such as "scene,ad-l" each offer repeats the finished part, as it replaces the
    // whole word.
    EXPECT_EQ(offered(c.words), c.offered);
  }
}

}  // namespace
