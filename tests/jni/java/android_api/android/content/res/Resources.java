package android.content.res;

import android.util.DisplayMetrics;

/** Type stand-in of Android's Resources; never run. */
public class Resources {
  public DisplayMetrics getDisplayMetrics() {
    throw new RuntimeException("Stub!");
  }
}
