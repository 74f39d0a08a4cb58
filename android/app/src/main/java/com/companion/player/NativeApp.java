package com.companion.player;

import android.view.Surface;

/**
 * The app's native methods, registered by the native library as it loads (JNI_OnLoad): one app
 * per process, made by {@link #create} and ended by {@link #destroy}, every call on the thread
 * that created it. A call before create, a second create, or a call from another thread is
 * refused with an {@link IllegalStateException}; a create that fails throws a {@link
 * RuntimeException} with the reason. The surface's calls follow the activity's surface once the
 * app exists: the app draws a frame into it at each {@link #frame} that has something new to show.
 */
public final class NativeApp {
  /** {@link #touch} actions, as MotionEvent numbers them. */
  public static final int TOUCH_DOWN = 0;

  public static final int TOUCH_MOVE = 1;
  public static final int TOUCH_UP = 2;
  public static final int TOUCH_CANCEL = 3;

  static {
    System.loadLibrary("companion");
  }

  private NativeApp() {}

  /**
   * Creates the app and loads its first scene: its folder of files, the window in pixels, its
   * density, and the insets the system's bars and the display's cutout take from each edge.
   */
  public static native void create(
      String dataFolder,
      int width,
      int height,
      float density,
      int insetLeft,
      int insetTop,
      int insetRight,
      int insetBottom);

  /**
   * One frame, at the display's vsync time in nanoseconds; false once the app has asked to quit.
   */
  public static native boolean frame(long vsyncNanos);

  /** A finger at (x, y), in pixels from the window's top-left corner. */
  public static native void touch(float x, float y, int action);

  public static native void back();

  public static native void focus(boolean gained);

  public static native void pause();

  public static native void resume();

  public static native void destroy();

  /**
   * The activity's surface was created (again, after it went): the app draws into it from now on.
   * A surface it cannot draw into throws a {@link RuntimeException} with the reason.
   */
  public static native void surfaceCreated(Surface surface);

  /** The surface's size in pixels, after each {@link #surfaceCreated} and at every change. */
  public static native void surfaceChanged(int width, int height);

  /** The surface is going: the app draws nothing until the next one. */
  public static native void surfaceDestroyed();
}
