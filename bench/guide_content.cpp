/*
 * Makes a guide of a chosen length by copying the whole content folder and rewriting the pager's
 * tips and pictures in the copy's guide scene. The source folder is only read.
 */
#include "guide_content.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "guide_world.h"

namespace bench {

namespace {

using nlohmann::json;

// The guide's pager in the scene, wherever it sits among the objects.
json* pagerFields(json& objects) {
  // Searches depth first, each object's components before its children. The pointer leads into the
  // caller's document, so writing through it changes that document; null means that no pager was
  // found.
  for (auto& object : objects) {
    if (object.contains("components")) {
      for (auto& component : object["components"]) {
        if (component.value("type", "") == "RobloxGuideContoller") return &component["fields"];
      }
    }
    if (object.contains("children")) {
      if (json* found = pagerFields(object["children"])) return found;
    }
  }
  return nullptr;
}

}  // namespace

std::filesystem::path guideContentOfPages(const std::filesystem::path& content,
                                          const std::filesystem::path& folder, int pages) {
  const auto copy = folder / ("guide-of-" + std::to_string(pages) + "-pages");
  // A copy left by an earlier run is removed first, so that none of its files mix with the new
  // ones.
  std::filesystem::remove_all(copy);
  std::filesystem::copy(content, copy, std::filesystem::copy_options::recursive);
  const auto scene = copy / "scenes" / (std::string(kGuideScene) + ".json");
  std::ifstream in(scene);
  json data = json::parse(in);
  json* fields = pagerFields(data["objects"]);
  if (!fields) throw std::runtime_error("no guide pager in " + scene.string());
  const json pictures = (*fields)["GuideImages"];
  json tips = json::array();
  json images = json::array();
  for (int page = 0; page < pages; ++page) {
    tips.push_back("Tip " + std::to_string(page + 1) +
                   ": in rblxgamename, look around the map before you choose a road, and keep "
                   "an eye on the other players.");
    // With 3 pictures, pages 0 to 4 get pictures 0, 1, 2, 0, 1. The scene must list at least one,
    // as the size is the divisor.
    images.push_back(pictures[static_cast<std::size_t>(page) % pictures.size()]);
  }
  (*fields)["Tips"] = std::move(tips);
  (*fields)["GuideImages"] = std::move(images);
  std::ofstream(scene) << data.dump(2);
  return copy;
}

}  // namespace bench
