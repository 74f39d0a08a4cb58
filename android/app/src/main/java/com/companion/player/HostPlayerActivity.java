package com.companion.player;

import android.app.Activity;
import android.graphics.Insets;
import android.os.Build;
import android.os.Bundle;
import android.view.Choreographer;
import android.view.DisplayCutout;
import android.view.KeyEvent;
import android.view.MotionEvent;
import android.view.SurfaceHolder;
import android.view.SurfaceView;
import android.view.View;
import android.view.WindowInsets;

/**
 * The activity the app runs in: a surface filling the window, and every event of the window
 * passed to the app's native methods ({@link NativeApp}), all on the main thread, the one that
 * creates the app. The app is created once the surface has its size, and then handed the surface
 * (again each time it is made anew, as after the activity was in the background); it gets a frame
 * at each vsync (a Choreographer frame callback) while the activity is resumed, in which it draws
 * into the surface when something changed, the touches on the surface, the back key, focus
 * changes, pause and resume; it is destroyed with the activity. When the app asks to quit, the
 * activity finishes.
 */
public class HostPlayerActivity extends Activity
    implements SurfaceHolder.Callback, Choreographer.FrameCallback, View.OnTouchListener {
  private SurfaceView surface;
  /** Whether the native app exists. */
  private boolean created;
  /** Between onResume and onPause. */
  private boolean resumed;
  /** Whether a frame callback is posted. */
  private boolean framing;

  @Override
  protected void onCreate(Bundle savedInstanceState) {
    super.onCreate(savedInstanceState);
    HostPlayer.currentActivity = this;
    surface = new SurfaceView(this);
    surface.getHolder().addCallback(this);
    surface.setOnTouchListener(this);
    setContentView(surface);
  }

  @Override
  public void surfaceCreated(SurfaceHolder holder) {
    // The first surface comes before the app: it is handed over once the app is created.
    if (created) NativeApp.surfaceCreated(holder.getSurface());
  }

  @Override
  public void surfaceChanged(SurfaceHolder holder, int format, int width, int height) {
    if (created) {
      NativeApp.surfaceChanged(width, height);
      return;
    }
    // The app keeps the window it was created with (the manifest keeps the window's shape); the
    // surface it draws into follows the activity's.
    final int[] insets = insets();
    NativeApp.create(
        getFilesDir().getAbsolutePath(),
        width,
        height,
        getResources().getDisplayMetrics().density,
        insets[0],
        insets[1],
        insets[2],
        insets[3]);
    created = true;
    NativeApp.surfaceCreated(holder.getSurface());
    NativeApp.surfaceChanged(width, height);
    startFrames();
  }

  @Override
  public void surfaceDestroyed(SurfaceHolder holder) {
    if (created) NativeApp.surfaceDestroyed();
  }

  @Override
  protected void onResume() {
    super.onResume();
    resumed = true;
    if (created) NativeApp.resume();
    startFrames();
  }

  @Override
  protected void onPause() {
    resumed = false;
    stopFrames();
    if (created) NativeApp.pause();
    super.onPause();
  }

  @Override
  protected void onDestroy() {
    stopFrames();
    if (created) {
      NativeApp.destroy();
      created = false;
    }
    if (HostPlayer.currentActivity == this) HostPlayer.currentActivity = null;
    super.onDestroy();
  }

  @Override
  public void onWindowFocusChanged(boolean hasFocus) {
    super.onWindowFocusChanged(hasFocus);
    if (created) NativeApp.focus(hasFocus);
  }

  /** The back key is the app's: it decides whether it leaves (by asking to quit). */
  @Override
  public boolean onKeyDown(int keyCode, KeyEvent event) {
    if (keyCode == KeyEvent.KEYCODE_BACK && created) return true;
    return super.onKeyDown(keyCode, event);
  }

  @Override
  public boolean onKeyUp(int keyCode, KeyEvent event) {
    if (keyCode == KeyEvent.KEYCODE_BACK && created) {
      NativeApp.back();
      return true;
    }
    return super.onKeyUp(keyCode, event);
  }

  @Override
  public boolean onTouch(View view, MotionEvent event) {
    if (!created) return false;
    final int action;
    switch (event.getActionMasked()) {
      case MotionEvent.ACTION_DOWN:
        action = NativeApp.TOUCH_DOWN;
        break;
      case MotionEvent.ACTION_MOVE:
        action = NativeApp.TOUCH_MOVE;
        break;
      case MotionEvent.ACTION_UP:
        action = NativeApp.TOUCH_UP;
        break;
      case MotionEvent.ACTION_CANCEL:
        action = NativeApp.TOUCH_CANCEL;
        break;
      default:
        return true;
    }
    // The surface fills the window: its coordinates are the window's.
    NativeApp.touch(event.getX(), event.getY(), action);
    return true;
  }

  @Override
  public void doFrame(long frameTimeNanos) {
    framing = false;
    if (!created || !resumed) return;
    if (!NativeApp.frame(frameTimeNanos)) {
      finish();
      return;
    }
    startFrames();
  }

  private void startFrames() {
    if (created && resumed && !framing) {
      framing = true;
      Choreographer.getInstance().postFrameCallback(this);
    }
  }

  private void stopFrames() {
    if (framing) {
      Choreographer.getInstance().removeFrameCallback(this);
      framing = false;
    }
  }

  /** What the system's bars and the display's cutout take from each edge: left, top, right, bottom. */
  private int[] insets() {
    final WindowInsets window = surface.getRootWindowInsets();
    if (window == null) return new int[] {0, 0, 0, 0};
    if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.R) {
      final Insets i =
          window.getInsets(WindowInsets.Type.systemBars() | WindowInsets.Type.displayCutout());
      return new int[] {i.left, i.top, i.right, i.bottom};
    }
    return legacyInsets(window);
  }

  @SuppressWarnings("deprecation")
  private static int[] legacyInsets(WindowInsets window) {
    final int[] insets = {
      window.getSystemWindowInsetLeft(),
      window.getSystemWindowInsetTop(),
      window.getSystemWindowInsetRight(),
      window.getSystemWindowInsetBottom()
    };
    if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.P) {
      final DisplayCutout cutout = window.getDisplayCutout();
      if (cutout != null) {
        insets[0] = Math.max(insets[0], cutout.getSafeInsetLeft());
        insets[1] = Math.max(insets[1], cutout.getSafeInsetTop());
        insets[2] = Math.max(insets[2], cutout.getSafeInsetRight());
        insets[3] = Math.max(insets[3], cutout.getSafeInsetBottom());
      }
    }
    return insets;
  }
}
