package com.companion.player;

/**
 * Does on a desktop JVM what the phone's activity does: the app's native library is loaded as
 * {@link NativeApp} is, the app is created, it gets one frame at each vsync of a virtual display
 * (frame n at n/60 s, whatever the wall clock says), and touches, the back key and focus changes
 * reach it through the same native methods. A scenario script says when: the player hands it to
 * its own native side, which runs it against the simulated world and calls back here for each
 * action on the app.
 *
 * <p>Usage: PhonePlayer --content DIR --android-jar JAR --plugin-jar JAR [--seed N] [--data DIR]
 * [--shots DIR] [--bench-frames N --bench-rounds R] SCRIPT; the exit code is the script run's.
 * With --shots the app is handed a surface once created, as an activity hands it, and draws into
 * it at each frame that shows something new; the desktop has no Surface to give, so the player
 * passes none and its native side draws offscreen instead, and at each shot of the script the
 * screen the app drew is written as a PNG file into DIR. With the bench options the trace is left
 * out, and once the script has run the app's frame is timed, driven from here beside the same
 * frame driven from the native side.
 */
public final class PhonePlayer {
  private static final long NANOS_PER_SECOND = 1_000_000_000L;
  private static final long FRAMES_PER_SECOND = 60;

  /** The virtual display's vsyncs so far. */
  private static long vsyncs;

  private PhonePlayer() {}

  public static void main(String[] args) throws ClassNotFoundException {
    // The app's library first, as an activity's class loads it; then the player's own.
    Class.forName(NativeApp.class.getName(), true, PhonePlayer.class.getClassLoader());
    System.loadLibrary("companion_player");
    System.exit(run(args));
  }

  /** Runs the script of `args` and answers the run's exit code. */
  private static native int run(String[] args);

  /** Does nothing: the cost of a call into native code alone, for the bench. */
  private static native void nothing();

  // --- The actions on the app, called by the native side as the script comes to them. ---

  /** Creates the app as an activity's onCreate would; the reason when it fails, or null. */
  static String create(
      String dataFolder,
      int width,
      int height,
      float density,
      int insetLeft,
      int insetTop,
      int insetRight,
      int insetBottom) {
    try {
      NativeApp.create(
          dataFolder, width, height, density, insetLeft, insetTop, insetRight, insetBottom);
      return null;
    } catch (RuntimeException e) {
      return e.getMessage();
    }
  }

  /**
   * Hands the app a surface of width x height pixels, as an activity does once it has created the
   * app; the reason when the app cannot draw into it, or null. There is no Surface object here to
   * hand over: the native side's host makes an offscreen one.
   */
  static String showSurface(int width, int height) {
    try {
      NativeApp.surfaceCreated(null);
      NativeApp.surfaceChanged(width, height);
      return null;
    } catch (RuntimeException e) {
      return e.getMessage();
    }
  }

  /**
   * Gives the app a frame at each of the display's next `count` vsyncs, as a Choreographer frame
   * callback would; answers how many ran. An app that asks to quit is destroyed after that
   * frame, as a finished activity is, and gets no more.
   */
  static int frames(int count) {
    for (int i = 0; i < count; ++i) {
      ++vsyncs;
      if (!NativeApp.frame(vsyncs * NANOS_PER_SECOND / FRAMES_PER_SECOND)) {
        NativeApp.destroy();
        return i + 1;
      }
    }
    return count;
  }

  /** A finger that goes down at (x, y) and is lifted there. */
  static void touch(float x, float y) {
    NativeApp.touch(x, y, NativeApp.TOUCH_DOWN);
    NativeApp.touch(x, y, NativeApp.TOUCH_UP);
  }

  static void back() {
    NativeApp.back();
  }

  static void focus(boolean gained) {
    NativeApp.focus(gained);
  }

  static void destroy() {
    NativeApp.destroy();
  }

  /** Runs `count` frames as {@link #frames} does, and answers the nanoseconds they took. */
  static long timedFrames(int count) {
    final long start = System.nanoTime();
    for (int i = 0; i < count; ++i) {
      ++vsyncs;
      NativeApp.frame(vsyncs * NANOS_PER_SECOND / FRAMES_PER_SECOND);
    }
    return System.nanoTime() - start;
  }

  /** Makes `count` calls that do nothing, as {@link #timedFrames} makes its frame calls. */
  static long timedNothing(int count) {
    final long start = System.nanoTime();
    for (int i = 0; i < count; ++i) {
      ++vsyncs;
      nothing();
    }
    return System.nanoTime() - start;
  }
}
