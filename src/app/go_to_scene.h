#pragma once

#include "engine/component.h"
#include "engine/component_type.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace app {

// Generic navigation: buttons move to the editor-named next, second next or previous scene, and
// on an Android device the back key goes to the previous one. Every navigation first gives the
// ad manager its pacing call. When its scene starts it paints the set camera and images in the
// theme, once.
class GoToScene : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<GoToScene>& t);

  engine::SceneName NextScene;
  engine::SceneName NextScene2;
  engine::SceneName PrevScene;
  // Each optional: an unset one is skipped.
  engine::CameraRef Maincam;
  engine::ImageRef optionel1;
  engine::ImageRef optionel2;
  engine::ImageRef optionel3;

  void GoToNextScene();
  void GoToNextScene2();
  void GoToPrevScene();

 protected:
  void start() override;
  void update() override;

 private:
  void navigate(const engine::SceneName& scene);
};

}  // namespace app
