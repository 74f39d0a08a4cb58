package android.view;

/** Type stand-in of Android's Choreographer; never run. */
public final class Choreographer {
  public interface FrameCallback {
    void doFrame(long frameTimeNanos);
  }

  private Choreographer() {}

  public static Choreographer getInstance() {
    throw new RuntimeException("Stub!");
  }

  public void postFrameCallback(FrameCallback callback) {
    throw new RuntimeException("Stub!");
  }

  public void removeFrameCallback(FrameCallback callback) {
    throw new RuntimeException("Stub!");
  }
}
