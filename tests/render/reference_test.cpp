// The screens look as they did: each scenario's screenshots (and those of the overlays script),
// taken by `companion run --seed 7 --shots` with no display server, beside the reference pictures
// that the SDL painter took before the renderer replaced it (reference/README.md). Both are
// reduced three times in each direction (each pixel the mean of a 3 x 3 block) and compared pixel
// by pixel, nothing left out: glyphs' edges may differ (another rasteriser draws them), layout,
// colours and pictures may not. Two rules:
//   - where both pictures are flat around a pixel (each channel of its 8 neighbours within kFlat
//     of its own, in each picture), the pixel matches within kFlat: a colour or a panel that
//     changed fails even by a few steps;
//   - elsewhere, at edges, a pixel differs when a channel is more than kTolerance away; at most
//     kMostDiffering of the pixels may, and at most kMostFar by more than kFar.
// Measured when the renderer came: no flat pixel beyond kFlat; at most 0.69% of the pixels beyond
// kTolerance and 0.0004% beyond kFar (all of them at glyphs' edges). A picture that fails is
// written, reduced, into the temporary folder for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "preview/png_writer.h"
#include "support/command_run.h"
#include "support/png_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int kReduction = 3;
constexpr int kFlat = 6;
constexpr int kTolerance = 32;
constexpr double kMostDiffering = 0.015;
constexpr int kFar = 96;
constexpr double kMostFar = 0.0005;

// The checkout's folder, known when the cases are listed (before the test's environment is set).
fs::path source() {
  return fs::path(COMPANION_SOURCE_TREE);
}

testsupport::RgbaImage reduced(const testsupport::RgbaImage& image) {
  testsupport::RgbaImage out{image.width / kReduction, image.height / kReduction, {}};
  out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < kReduction; ++dy)
          for (int dx = 0; dx < kReduction; ++dx)
            sum += image.rgba[(static_cast<std::size_t>(y * kReduction + dy) * image.width +
                               x * kReduction + dx) *
                                  4 +
                              c];
        const int count = kReduction * kReduction;
        out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4 + c] =
            static_cast<std::uint8_t>((sum + count / 2) / count);
      }
    }
  }
  return out;
}

// The largest difference of a channel between pixel i of `a` and pixel j of `b`.
int distance(const testsupport::RgbaImage& a, std::size_t i, const testsupport::RgbaImage& b,
             std::size_t j) {
  int most = 0;
  for (int c = 0; c < 3; ++c)
    most = std::max(most, std::abs(int{a.rgba[i * 4 + c]} - int{b.rgba[j * 4 + c]}));
  return most;
}

// Whether every neighbour of pixel (x, y) is within kFlat of it.
bool flatAround(const testsupport::RgbaImage& image, int x, int y) {
  const auto at = [&](int px, int py) { return static_cast<std::size_t>(py) * image.width + px; };
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (distance(image, at(x, y), image, at(x + dx, y + dy)) > kFlat) return false;
  return true;
}

struct Difference {
  int flatChanged = 0;     // pixels
  double differing = 0.0;  // fractions of the pixels
  double far = 0.0;
};

Difference compare(const testsupport::RgbaImage& a, const testsupport::RgbaImage& b) {
  Difference d;
  int differing = 0;
  int far = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const auto i = static_cast<std::size_t>(y) * a.width + x;
      const int most = distance(a, i, b, i);
      differing += most > kTolerance;
      far += most > kFar;
      const bool inside = x > 0 && y > 0 && x + 1 < a.width && y + 1 < a.height;
      if (most > kFlat && inside && flatAround(a, x, y) && flatAround(b, x, y)) ++d.flatChanged;
    }
  }
  const double pixels = static_cast<double>(a.width) * a.height;
  d.differing = differing / pixels;
  d.far = far / pixels;
  return d;
}

std::set<std::string> pngsIn(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".png") names.insert(entry.path().filename().string());
  }
  return names;
}

std::vector<fs::path> scripts() {
  std::vector<fs::path> all;
  for (const auto& entry : fs::directory_iterator(source() / "scenarios")) {
    if (entry.path().extension() == ".txt") all.push_back(entry.path());
  }
  all.push_back(source() / "tests/render/scripts/overlays.txt");
  std::sort(all.begin(), all.end());
  return all;
}

class ReferenceShots : public testing::TestWithParam<fs::path> {
 protected:
  ReferenceShots() {
    folder =
        fs::temp_directory_path() / ("companion-shots-" + std::to_string(std::random_device()()));
  }
  ~ReferenceShots() override {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  fs::path folder;
};

TEST_P(ReferenceShots, LookAsTheyDid) {
  const fs::path script = GetParam();
  const std::string name = script.stem().string();
  // No display server: the shots need none.
  const testsupport::CommandRun run =
      testsupport::runCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(COMPANION_BINARY) +
                              " run --seed 7 --shots " + folder.string() + " " + script.string());
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const fs::path references = source() / "tests/render/reference" / name;
  const std::set<std::string> expected = pngsIn(references);
  ASSERT_FALSE(expected.empty()) << "no reference pictures in " << references;
  EXPECT_EQ(pngsIn(folder), expected);
  preview::PngEncoder png;
  for (const std::string& file : expected) {
    SCOPED_TRACE(name + "/" + file);
    if (!fs::exists(folder / file)) continue;
    const testsupport::RgbaImage shot = reduced(testsupport::readPng(folder / file));
    const testsupport::RgbaImage reference = testsupport::readPng(references / file);
    ASSERT_EQ(shot.width, reference.width);
    ASSERT_EQ(shot.height, reference.height);
    const Difference d = compare(shot, reference);
    if (d.flatChanged == 0 && d.differing <= kMostDiffering && d.far <= kMostFar) continue;
    const fs::path kept = fs::temp_directory_path() / "companion-render-differs" / name / file;
    fs::create_directories(kept.parent_path());
    preview::writeFile(png.encode(preview::Pixels{shot.width, shot.height, shot.rgba}), kept);
    ADD_FAILURE() << d.flatChanged << " pixels of flat colour changed; " << d.differing * 100
                  << "% of the pixels differ, " << d.far * 100 << "% by more than " << kFar
                  << "; the picture drawn is " << kept;
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ReferenceShots, testing::ValuesIn(scripts()),
                         [](const auto& info) {
                           std::string n = info.param.stem().string();
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

}  // namespace
