// The Java player's native side: PhonePlayer.run hands it the command line, and it runs the
// script against the simulated world, with the world as the host of the phone entry's app and
// every action on the app made through the player's Java side, as the activity's calls.
#include <jni.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "jni/utf16.h"
#include "phone/host.h"
#include "player/java_player.h"
#include "player/player_world.h"
#if COMPANION_PLAYER_SHOTS
#include "player/player_shots.h"
#endif
#include "world/content_check.h"
#include "world/runner.h"
#include "world/script.h"
#include "world/script_file.h"
#include "world/world.h"

namespace {

constexpr const char* kUsage =
    "usage: PhonePlayer --content DIR --android-jar JAR --plugin-jar JAR [--seed N] [--data DIR] "
    "[--shots DIR] [--bench-frames N --bench-rounds R] SCRIPT";

struct PlayerOptions {
  std::string content;
  std::string data;
  // Where the shots go; none when empty (and the app is then given no surface).
  std::string shots;
  std::optional<std::uint64_t> seed;
  jni::StandInJars jars;
  std::string script;
  // The frame's bench: batches of this many frames, this many times each way; none when 0.
  int benchFrames = 0;
  int benchRounds = 0;
};

std::vector<std::string> texts(JNIEnv* env, jobjectArray args) {
  std::vector<std::string> out;
  const jsize count = args ? env->GetArrayLength(args) : 0;
  for (jsize i = 0; i < count; ++i) {
    auto arg = static_cast<jstring>(env->GetObjectArrayElement(args, i));
    std::u16string chars(static_cast<std::size_t>(env->GetStringLength(arg)), u'\0');
    env->GetStringRegion(arg, 0, static_cast<jsize>(chars.size()),
                         reinterpret_cast<jchar*>(chars.data()));
    env->DeleteLocalRef(arg);
    out.push_back(jni::utf8FromUtf16(chars));
  }
  return out;
}

std::optional<PlayerOptions> parse(const std::vector<std::string>& args) {
  PlayerOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--content" && hasValue) {
      o.content = args[++i];
    } else if (arg == "--data" && hasValue) {
      o.data = args[++i];
    } else if (arg == "--shots" && hasValue) {
      o.shots = args[++i];
    } else if (arg == "--seed" && hasValue) {
      char* end = nullptr;
      const std::string& text = args[++i];
      o.seed = std::strtoull(text.c_str(), &end, 10);
      if (text.empty() || *end) return std::nullopt;
    } else if ((arg == "--bench-frames" || arg == "--bench-rounds") && hasValue) {
      (arg == "--bench-frames" ? o.benchFrames : o.benchRounds) = std::atoi(args[++i].c_str());
    } else if (arg == "--android-jar" && hasValue) {
      o.jars.android = args[++i];
    } else if (arg == "--plugin-jar" && hasValue) {
      o.jars.plugin = args[++i];
    } else if (o.script.empty() && !arg.starts_with("--")) {
      o.script = arg;
    } else {
      return std::nullopt;
    }
  }
  if (o.content.empty() || o.jars.android.empty() || o.jars.plugin.empty() || o.script.empty() ||
      (o.benchFrames > 0) != (o.benchRounds > 0)) {
    return std::nullopt;
  }
  return o;
}

// Times the running app's frame both ways, in alternating batches: driven from Java (a vsync
// loop calling NativeApp.frame), and driven from here as the entry drives it, without the JNI
// calls; and, for the floor under the first, as many calls from Java that do nothing. Writes the
// medians in nanoseconds per frame (or call): "java NS", "native NS", "nothing NS".
void benchFrames(cli::World& world, player::JavaPlayer& java, const PlayerOptions& options) {
  engine::Runtime* runtime = world.runtime();
  if (!runtime) {
    std::cerr << "companion: the bench's script leaves no app running\n";
    return;
  }
  const double step = 1.0 / std::max(1, runtime->frameRate());
  const auto nativeFrames = [&] {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < options.benchFrames; ++i) {
      world.beforeHostedFrame();
      runtime->frame(step);
      world.afterHostedFrame();
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
        .count();
  };
  // Warm, and the Java loops compiled, before anything counts.
  for (int i = 0; i < 5; ++i) {
    java.timedFrames(options.benchFrames);
    java.timedNothing(options.benchFrames);
    nativeFrames();
  }
  std::vector<double> fromJava, fromNative, nothing;
  const auto per = [&](double nanos) { return nanos / options.benchFrames; };
  for (int round = 0; round < options.benchRounds; ++round) {
    fromJava.push_back(per(static_cast<double>(java.timedFrames(options.benchFrames))));
    fromNative.push_back(per(nativeFrames()));
    nothing.push_back(per(static_cast<double>(java.timedNothing(options.benchFrames))));
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::cout << "java " << median(fromJava) << "\nnative " << median(fromNative) << "\nnothing "
            << median(nothing) << "\n";
}

std::string absolute(const std::string& folder) {
  if (folder.empty()) return folder;
  std::error_code ec;
  const auto path = std::filesystem::absolute(folder, ec);
  return ec ? folder : path.lexically_normal().string();
}

int play(JNIEnv* env, jclass playerClass, const PlayerOptions& options) {
  auto text = cli::readScriptFile(options.script);
  if (!text) {
    std::cerr << "companion: " << text.error().message << "\n";
    return 2;
  }
  const auto script = cli::parseScript(*text, options.script);
  if (!script) {
    for (const auto& error : script.error())
      std::cerr << error << "\n";
    return 2;
  }
  auto java = player::JavaPlayer::find(env, playerClass);
  if (!java) {
    std::cerr << "companion: " << java.error().message << "\n";
    return 1;
  }

  cli::WorldOptions setup;
  setup.content = absolute(options.content);
  setup.data = absolute(options.data);
  setup.seed = options.seed ? *options.seed : std::random_device()();
  setup.scenes = std::make_shared<cli::AppScenes>(setup.content);
  const engine::Errors problems = cli::checkContent(setup.content, *setup.scenes);
  for (const auto& problem : problems)
    std::cerr << problem << "\n";
  if (!problems.empty()) {
    std::cerr << "companion: the content has " << problems.size()
              << (problems.size() == 1 ? " problem" : " problems") << "; nothing was run\n";
    return 1;
  }

  cli::World world(std::move(setup));
  player::PlayerHost host(world, options.jars);
  const phone::HostRegistration registration = phone::useHost(host);
  player::PlayerInputs inputs(
      world, *java, host,
      options.shots.empty() ? player::Drawing::None : player::Drawing::Offscreen);
#if COMPANION_PLAYER_SHOTS
  std::unique_ptr<player::PlayerShots> shots;
#else
  if (!options.shots.empty()) {
    std::cerr << "companion: this build has no screenshots (the preview is not built)\n";
    return 2;
  }
#endif
  int code = 0;
  {
    // A bench's run keeps no trace.
    std::ostream none(nullptr);
    cli::Runner runner(world, options.benchFrames ? none : std::cout, std::cerr, {}, &inputs);
#if COMPANION_PLAYER_SHOTS
    if (!options.shots.empty()) {
      auto installed = player::PlayerShots::install(runner, host, absolute(options.shots));
      if (!installed) {
        std::cerr << "companion: " << installed.error().message << "\n";
        return 2;
      }
      shots = std::move(installed).value();
    }
#endif
    const bool bench = options.benchFrames > 0;
    if (bench) {
      // The script's commands one by one, and the app left running for the bench.
      runner.begin();
      for (const auto& c : script->commands) {
        if (!runner.step(c)) code = 2;
        if (code) break;
      }
      if (!code) benchFrames(world, *java, options);
    } else {
      code = runner.run(*script);
    }
  }
  // A run that failed half-way leaves the app running: it ends before its host does.
  inputs.stop();
#if COMPANION_PLAYER_SHOTS
  if (shots) shots->finish();
#endif
  std::cout.flush();
  return code;
}

jint JNICALL run(JNIEnv* env, jclass playerClass, jobjectArray args) {
  const auto options = parse(texts(env, args));
  if (!options) {
    std::cerr << kUsage << "\n";
    return 2;
  }
  try {
    return play(env, playerClass, *options);
  } catch (const std::exception& e) {
    std::cerr << "companion: " << e.what() << "\n";
    return 1;
  }
}

void JNICALL nothing(JNIEnv*, jclass) {}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  void* found = nullptr;
  if (vm->GetEnv(&found, jni::kJniVersion) != JNI_OK) return JNI_ERR;
  auto* env = static_cast<JNIEnv*>(found);
  jclass player = env->FindClass("com/companion/player/PhonePlayer");
  if (!player) return JNI_ERR;
  JNINativeMethod methods[2]{};
  methods[0].name = const_cast<char*>("run");
  methods[0].signature = const_cast<char*>("([Ljava/lang/String;)I");
  methods[0].fnPtr = reinterpret_cast<void*>(&run);
  methods[1].name = const_cast<char*>("nothing");
  methods[1].signature = const_cast<char*>("()V");
  methods[1].fnPtr = reinterpret_cast<void*>(&nothing);
  if (env->RegisterNatives(player, methods, 2) != JNI_OK) return JNI_ERR;
  env->DeleteLocalRef(player);
  return jni::kJniVersion;
}
