package android.util;

/** Type stand-in of Android's DisplayMetrics; never run. */
public class DisplayMetrics {
  /** Pixels per density-independent pixel. */
  public float density;
}
