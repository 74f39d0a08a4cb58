package android.view;

/** Type stand-in of Android's DisplayCutout; never run. */
public final class DisplayCutout {
  private DisplayCutout() {}

  public int getSafeInsetLeft() {
    throw new RuntimeException("Stub!");
  }

  public int getSafeInsetTop() {
    throw new RuntimeException("Stub!");
  }

  public int getSafeInsetRight() {
    throw new RuntimeException("Stub!");
  }

  public int getSafeInsetBottom() {
    throw new RuntimeException("Stub!");
  }
}
