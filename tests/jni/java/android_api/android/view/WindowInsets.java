package android.view;

import android.graphics.Insets;

/** Type stand-in of Android's WindowInsets; never run. */
public final class WindowInsets {
  public static final class Type {
    private Type() {}

    public static int systemBars() {
      throw new RuntimeException("Stub!");
    }

    public static int displayCutout() {
      throw new RuntimeException("Stub!");
    }
  }

  private WindowInsets() {}

  public Insets getInsets(int typeMask) {
    throw new RuntimeException("Stub!");
  }

  public int getSystemWindowInsetLeft() {
    throw new RuntimeException("Stub!");
  }

  public int getSystemWindowInsetTop() {
    throw new RuntimeException("Stub!");
  }

  public int getSystemWindowInsetRight() {
    throw new RuntimeException("Stub!");
  }

  public int getSystemWindowInsetBottom() {
    throw new RuntimeException("Stub!");
  }

  public DisplayCutout getDisplayCutout() {
    throw new RuntimeException("Stub!");
  }
}
