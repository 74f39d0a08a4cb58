#include "app/go_to_scene.h"

#include "ads/all_ads.h"
#include "app/theme.h"
#include "engine/debug_log.h"
#include "engine/object.h"
#include "engine/runtime.h"

namespace app {

void GoToScene::describe(engine::TypeBuilder<GoToScene>& t) {
  t.field("NextScene", &GoToScene::NextScene)
      .field("NextScene2", &GoToScene::NextScene2)
      .field("PrevScene", &GoToScene::PrevScene)
      .field("Maincam", &GoToScene::Maincam)
      .field("optionel1", &GoToScene::optionel1)
      .field("optionel2", &GoToScene::optionel2)
      .field("optionel3", &GoToScene::optionel3)
      .op("GoToNextScene", &GoToScene::GoToNextScene)
      .op("GoToNextScene2", &GoToScene::GoToNextScene2)
      .op("GoToPrevScene", &GoToScene::GoToPrevScene);
}

void GoToScene::start() {
  const LoadingTheme& theme = loadingTheme(runtime());
  if (Maincam) Maincam->background = theme.UIBaseColor_Darker;
  for (const engine::ImageRef* image : {&optionel1, &optionel2, &optionel3}) {
    if (*image) (*image)->color = theme.UIBaseColor_Darker_2;
  }
}

void GoToScene::update() {
  // The key's going down, not its being held: one navigation per press.
  if (runtime().isAndroid() && runtime().backKeyDown()) GoToPrevScene();
}

void GoToScene::GoToNextScene() {
  navigate(NextScene);
}

void GoToScene::GoToNextScene2() {
  navigate(NextScene2);
}

void GoToScene::GoToPrevScene() {
  navigate(PrevScene);
}

void GoToScene::navigate(const engine::SceneName& scene) {
  // The pacing call comes first; an ad it asks for shows over the next scene, since the manager
  // outlives this one.
  if (ads::AllAds* ads = ads::AllAds::Instance(runtime())) {
    ads->AdsInterAcitonTrigger();
  } else {
    reportError("no ad manager, no pacing call made");
  }
  runtime().loadScene(scene.name);
}

}  // namespace app
