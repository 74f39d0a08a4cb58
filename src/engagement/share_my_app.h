#pragma once

#include <string>

#include "engine/component.h"
#include "engine/component_type.h"
#include "engine/routine.h"

namespace platform {
class JavaBridge;
}

namespace engagement {

// The component behind the share button. It sends a plain-text Android share intent through the
// system chooser, recommending the app with a link to its store page, and ignores further
// requests until the share has ended: until the app is seen to have focus after the intent was
// sent. In the editor no intent is sent; the share still starts and ends by the same rules.
class ShareMyApp : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<ShareMyApp>& t);

  // Starts a share unless one is in progress.
  void ShareMe();

  // The share texts for a product name and an app identifier.
  static std::string shareSubject(const std::string& productName);
  static std::string shareBody(const std::string& productName, const std::string& identifier);

  // Read-only state, for tests and the host's views.
  bool sharing() const { return isSharing; }
  bool focused() const { return hasFocus; }

 protected:
  void onApplicationFocus(bool focus) override;
  void onDisable() override;

 private:
  engine::Routine ShareTextInAnroid();
  // Sends the share intent through the chooser, call by call. False, with an error line, when a
  // bridge call fails.
  bool sendShareIntent(platform::JavaBridge& bridge, const std::string& subject,
                       const std::string& body);

  bool hasFocus = false;
  bool isSharing = false;
};

}  // namespace engagement
