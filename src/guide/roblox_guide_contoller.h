#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/component_type.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace engine {
class Runtime;
}

namespace guide {

// The guide's page counter: which tip page the guide scene shows. It lives as long as the app
// process, starts at 0 and is changed only by the page turns, so every return to the guide shows
// the page shown last.
struct GuidePageCounter {
  int scenecounterRblx = 0;
};

// The paged guide. All tip pages share one scene; this component builds the page named by the
// process-wide counter when the scene starts, and a page turn changes the counter and reloads the
// active scene. Each turn first gives the ad manager its pacing call; Next on the last page opens
// `Final_scene_name` instead, with no pacing call. On an Android device the back key turns back.
class RobloxGuideContoller : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<RobloxGuideContoller>& t);

  // The process-wide page counter of this runtime.
  static int& scenecounterRblx(engine::Runtime& runtime);

  RobloxGuideContoller();

  engine::CameraRef Maincam;
  engine::ImageRef top_panel;
  engine::ImageRef content_panel;
  engine::ImageRef scroll_bar;
  engine::ImageRef scroll_handler;
  engine::ImageRef option1;  // optional
  engine::ImageRef option2;  // optional
  engine::SceneName Final_scene_name;
  engine::ButtonRef NextBtn;  // kept for the scene; the pager never reads it
  engine::ButtonRef PrevBtn;
  engine::TextRef tip;
  engine::TextRef ContentText;
  engine::ImageRef GuideImage;
  engine::TextList Tips;
  engine::PictureList GuideImages;

  void NextButton();
  void PrevButton();

 protected:
  void start() override;
  void update() override;

 private:
  // Builds page p; stops at the first step whose reference or entry is missing.
  void setUpPage(int p);
  // False, with an error line, when no ad manager exists.
  bool triggerAd();
  void reloadActiveScene();

  std::string Game_name;
};

// `text` with every "rblxgamename" replaced by `gameName`, matched exactly and case-sensitively,
// left to right without overlap; inserted names are not searched again.
std::string fillGameName(const std::string& text, const std::string& gameName);

}  // namespace guide
