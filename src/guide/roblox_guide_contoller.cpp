#include "guide/roblox_guide_contoller.h"

#include <string_view>
#include <utility>

#include "ads/all_ads.h"
#include "app/theme.h"
#include "config/atad_gm.h"
#include "engine/runtime.h"

namespace guide {

namespace {
constexpr std::string_view kGameNamePlaceholder = "rblxgamename";
}

std::string fillGameName(const std::string& text, const std::string& gameName) {
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(kGameNamePlaceholder, from);
    if (at == std::string::npos) break;
    out.append(text, from, at - from);
    out += gameName;
    from = at + kGameNamePlaceholder.size();
  }
  out.append(text, from, std::string::npos);
  return out;
}

void RobloxGuideContoller::describe(engine::TypeBuilder<RobloxGuideContoller>& t) {
  using G = RobloxGuideContoller;
  t.required("Maincam", &G::Maincam)
      .required("top_panel", &G::top_panel)
      .required("content_panel", &G::content_panel)
      .required("scroll_bar", &G::scroll_bar)
      .required("scroll_handler", &G::scroll_handler)
      .field("option1", &G::option1)
      .field("option2", &G::option2)
      .field("Final_scene_name", &G::Final_scene_name)
      .field("NextBtn", &G::NextBtn)
      .required("PrevBtn", &G::PrevBtn)
      .required("tip", &G::tip)
      .required("ContentText", &G::ContentText)
      .required("GuideImage", &G::GuideImage)
      .field("Tips", &G::Tips)
      .field("GuideImages", &G::GuideImages)
      .op("NextButton", &G::NextButton)
      .op("PrevButton", &G::PrevButton);
}

int& RobloxGuideContoller::scenecounterRblx(engine::Runtime& runtime) {
  return runtime.global<GuidePageCounter>().scenecounterRblx;
}

RobloxGuideContoller::RobloxGuideContoller() : Game_name(app::atad_gm::Rx_g_name) {}

void RobloxGuideContoller::start() {
  setUpPage(scenecounterRblx(runtime()));
}

void RobloxGuideContoller::update() {
  if (runtime().isAndroid() && runtime().backKeyDown()) PrevButton();
}

void RobloxGuideContoller::setUpPage(int p) {
  const auto& theme = app::loadingTheme(runtime());

  if (!Maincam) return reportUnset("Maincam");
  Maincam->background = theme.UIBaseColor_Darker;

  const std::pair<const char*, engine::ImageRef*> panels[] = {{"top_panel", &top_panel},
                                                              {"content_panel", &content_panel},
                                                              {"scroll_bar", &scroll_bar},
                                                              {"scroll_handler", &scroll_handler}};
  for (const auto& [name, panel] : panels) {
    if (!*panel) return reportUnset(name);
    (*panel)->color = theme.UIBaseColor_Darker_2;
  }
  if (option1) option1->color = theme.UIBaseColor_Darker_2;
  if (option2) option2->color = theme.UIBaseColor_Darker_2;

  if (!tip) return reportUnset("tip");
  tip->text = Game_name + "Tip " + std::to_string(p + 1);

  if (!ContentText) return reportUnset("ContentText");
  if (p < 0 || static_cast<std::size_t>(p) >= Tips.size()) {
    reportError("Tips has no entry " + std::to_string(p));
    return;
  }
  ContentText->text = fillGameName(Tips[static_cast<std::size_t>(p)], Game_name);

  if (!GuideImage) return reportUnset("GuideImage");
  if (static_cast<std::size_t>(p) >= GuideImages.size()) {
    reportError("GuideImages has no entry " + std::to_string(p));
    return;
  }
  GuideImage->picture = GuideImages[static_cast<std::size_t>(p)];

  if (p == 0) {
    if (!PrevBtn) return reportUnset("PrevBtn");
    PrevBtn->interactable = false;
  }
}

bool RobloxGuideContoller::triggerAd() {
  auto* ads = ads::AllAds::Instance(runtime());
  if (!ads) {
    reportError("no ad manager");
    return false;
  }
  ads->AdsInterAcitonTrigger();
  return true;
}

void RobloxGuideContoller::reloadActiveScene() {
  runtime().loadScene(runtime().activeSceneName());
}

void RobloxGuideContoller::NextButton() {
  int& counter = scenecounterRblx(runtime());
  const int p = counter;
  const int n = static_cast<int>(Tips.size());
  if (p >= n - 1) {
    runtime().loadScene(Final_scene_name.name);
    return;
  }
  counter = p + 1;
  if (!triggerAd()) return;
  reloadActiveScene();
}

void RobloxGuideContoller::PrevButton() {
  int& counter = scenecounterRblx(runtime());
  const int p = counter;
  if (p <= 0) return;
  if (!triggerAd()) return;
  counter = p - 1;
  reloadActiveScene();
}

}  // namespace guide
