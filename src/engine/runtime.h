#pragma once

#include <bit>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/component_type.h"
#include "engine/connection.h"
#include "engine/debug_log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/scene_data.h"
#include "engine/services.h"

namespace engine {

enum class RuntimePlatform { Android, Editor };

struct RuntimeConfig {
  RuntimePlatform platform = RuntimePlatform::Android;
  std::uint64_t seed = 1;
};

// The host's part of every frame: its services deliver their events here, at the very start of
// the frame, in one direct call.
class FrameHost {
 public:
  virtual void beginFrame() = 0;

 protected:
  ~FrameHost() = default;
};

// One app process: the scene objects, the frame loop and its clock, the routines and delayed
// calls, the process-wide state of the app and the services the host provides. The order of a
// frame is written down in component.h.
//
// The clock is stepped by the host: frame(dt) runs one frame dt seconds after the last one, so
// tests and headless runs step virtual time while an interactive host passes real time.
class Runtime {
 public:
  Runtime(SceneLibrary& scenes, RuntimeConfig config = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // --- Host side ---

  // Loads the manifest's first scene, or `scene` when given, at once. False when it fails.
  bool boot(std::string_view scene = {});
  // Runs one frame, `deltaSeconds` after the previous one.
  void frame(double deltaSeconds);
  // Runs frames of 1 / target frame rate until `seconds` more have passed, or the app quit.
  void runFor(double seconds);
  // Queues a tap on a button for the next frame's input step. False, and nothing queued, when
  // the object is not a visible, interactable button.
  bool tap(Object& buttonObject);
  static bool tappable(const Object& o);
  // The back key goes down in the next frame.
  void pressBack();
  // The app gains or loses focus; components hear of it at the start of the next frame.
  void setFocus(bool hasFocus);
  bool quitRequested() const { return quitRequested_; }
  // Each registration below lasts as long as the connection it answers; destroying that undoes it.
  // The host whose beginFrame() starts every frame, before the frame hooks. There is one at a
  // time: a later one takes its place, and the earlier one's connection then undoes nothing.
  Connection setFrameHost(FrameHost& host);
  // Called at the start of every frame, after the host, before any component: services deliver
  // their events here.
  Connection addFrameHook(std::function<void()> hook) {
    return frameHooks_.connect(std::move(hook));
  }
  // Called with the scene's name each time a scene has been loaded, the first one included.
  Connection addSceneListener(std::function<void(const std::string&)> listener) {
    return sceneLoaded_.connect(std::move(listener));
  }
  Connection addQuitListener(std::function<void()> listener) {
    return quitting_.connect(std::move(listener));
  }
  // Called once as this runtime ends, after its objects are gone: whatever holds on to the
  // runtime lets go of it here.
  Connection addEndListener(std::function<void()> listener) {
    return ended_.connect(std::move(listener));
  }

  // The object at a "/"-separated path of names from a root, searched in the active scene and
  // among the objects kept across loads; nullptr when none.
  Object* find(std::string_view path) const;
  const std::vector<std::shared_ptr<Object>>& roots() const { return roots_; }
  // Makes a root object of the active scene (for tests and hosts).
  Object& createObject(std::string name, Object* parent = nullptr);
  // Adds a component of a registered type; it is created (and enabled when visible) at once.
  Component* addComponent(Object& object, std::string_view typeName);
  template <class T>
  T* addComponent(Object& object, std::string_view typeName) {
    return dynamic_cast<T*>(addComponent(object, typeName));
  }

  // --- Logic side ---

  double time() const { return time_; }
  std::uint64_t frameCount() const { return frameCount_; }
  int frameRate() const { return frameRate_; }
  void setFrameRate(int fps) { frameRate_ = fps; }

  // Requests a scene load at the end of this frame; the last request of a frame wins.
  void loadScene(std::string_view name);
  const std::string& activeSceneName() const { return activeScene_; }
  // Keeps the object's root across scene loads.
  void keepAcrossLoads(Object& object);
  // Destroys the object and its subtree at the end of this frame.
  void destroy(Object& object);

  bool isAndroid() const { return config_.platform == RuntimePlatform::Android; }
  bool isEditor() const { return config_.platform == RuntimePlatform::Editor; }
  RuntimePlatform platform() const { return config_.platform; }
  bool backKeyDown() const { return backKeyDown_; }
  void quit();

  DebugLog& log() { return log_; }
  Random& random() { return random_; }
  Services& services() { return services_; }
  const ComponentRegistry& registry() const { return scenes_.registry(); }
  SceneLibrary& scenes() { return scenes_; }
  const SceneLibrary& scenes() const { return scenes_; }

  // Process-wide state of type T for this app process: made on first use, gone with the runtime.
  template <class T>
  T& global() {
    auto it = globals_.find(std::type_index(typeid(T)));
    if (it == globals_.end()) {
      it = globals_.emplace(std::type_index(typeid(T)), std::make_shared<T>()).first;
    }
    return *static_cast<T*>(it->second.get());
  }

 private:
  friend class Component;
  friend class Object;
  friend class SceneBuilder;

  // One timed routine or one delayed call, in the order they were started or scheduled.
  struct Scheduled {
    Component* owner = nullptr;
    Routine routine;                             // a routine, or
    const OperationDescription* call = nullptr;  // a delayed call
    double due = 0.0;                            // delayed call: when it is due
    std::uint64_t queuedFrame = 0;               // the frame it was scheduled or last suspended in
    bool dead = false;
  };
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  void startRoutine(Component& owner, Routine routine);
  void invoke(Component& owner, std::string_view operation, float seconds);
  bool finishIfDone(Component& owner, Routine& routine);
  void armWait(Scheduled& entry);
  bool routineReady(Scheduled& entry);
  void runScheduled();
  void markEnded(Scheduled& entry);
  // Drops the ended entries, when there are any.
  void compactScheduled();
  // What of a component's scheduled work stopScheduled ends.
  enum class StopScheduled { RoutinesOnly, RoutinesAndCalls };
  void stopScheduled(Component& owner, StopScheduled what);
  void deliverFocus();
  void startComponents();
  void deliverTaps();
  void endOfFrame();
  void instantiate(const SceneData& scene);
  void awaken(Object& object);
  void destroyNow(Object& object);
  // Marks the subtree's objects as being destroyed: from now on they read as gone and none of
  // their components updates.
  void requestDestruction(Object& subtree);
  static void collectChildrenFirst(Object& object, std::vector<Component*>& out);
  void detach(Object& object);
  void registerComponent(Component& c, Object& o, const ComponentType& type);
  // Wakes, enables or disables the component to match its flag and its object's visibility.
  void updateLiveness(Component& c);
  void updateSubtreeLiveness(Object& o);

  // Runs a component's code; an exception ends that call with an error line, never the app.
  template <class F>
  void guarded(Component& c, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      reportHookError(c, e.what());
    } catch (...) {
      reportHookError(c, "unknown error");
    }
  }
  void reportHookError(Component& c, const char* what);
  void reportRoutineError(const Component& owner, const std::exception_ptr& error);

  SceneLibrary& scenes_;
  RuntimeConfig config_;
  DebugLog log_;
  Random random_;
  Services services_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> globals_;

  std::vector<std::shared_ptr<Object>> roots_;
  std::vector<Component*> components_;  // creation order
  // Those of them whose type has an update() of its own, in the same order: the update step's
  // list. Both lists hold nullptr for a destroyed component until the end of the frame.
  std::vector<Component*> updaters_;
  std::vector<Scheduled> scheduled_;  // start or schedule order
  // Something ended since the lists were last compacted: most frames nothing does, and then
  // the lists are left alone.
  bool componentsEnded_ = false;
  bool scheduledEnded_ = false;
  // The steps a frame takes besides its updates, each due or not. A steady frame has none due,
  // and tests all of them as one word before its updates and once after.
  struct Due {
    bool focus = false;  // the focus changed (focusPending_ says how)
    bool start = false;  // a component went live since the start step last ran
    bool taps = false;   // taps wait for the input step
    // Routines or delayed calls are scheduled (scheduled_ holds entries).
    bool scheduled = false;
    // One of the end-of-frame step's conditions may hold: a scene load or a destruction was
    // asked for, or a component or scheduled entry ended.
    bool endOfFrame = false;
    bool unused[3] = {};
  };
  static_assert(sizeof(Due) == sizeof(std::uint64_t));
  bool anyDue() const { return std::bit_cast<std::uint64_t>(due_) != 0; }
  Due due_;
  std::vector<std::weak_ptr<Object>> taps_;
  std::vector<std::weak_ptr<Object>> toDestroy_;

  std::string activeScene_;
  std::string requestedScene_;
  bool sceneRequested_ = false;

  double time_ = 0.0;
  std::uint64_t frameCount_ = 0;
  int frameRate_ = 60;
  bool backPending_ = false;
  bool backKeyDown_ = false;
  int focusPending_ = -1;
  bool quitRequested_ = false;
  bool inFrame_ = false;
  std::size_t runningIndex_ = kNone;

  // The frame host, read once a frame in one load.
  struct FrameHostSlot final : detail::Connectable {
    FrameHost* host = nullptr;
    std::uint64_t id = 0;
    void disconnect(std::uint64_t gone) override {
      if (gone != id) return;
      host = nullptr;
      id = 0;
    }
  };
  std::shared_ptr<FrameHostSlot> frameHost_ = std::make_shared<FrameHostSlot>();
  std::uint64_t frameHostRegistrations_ = 0;
  Signal<> frameHooks_;
  Signal<const std::string&> sceneLoaded_;
  Signal<> quitting_;
  Signal<> ended_;
};

}  // namespace engine
