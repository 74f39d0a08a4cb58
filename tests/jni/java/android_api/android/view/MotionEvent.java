package android.view;

/** Type stand-in of Android's MotionEvent; never run. */
public final class MotionEvent {
  public static final int ACTION_DOWN = 0;
  public static final int ACTION_UP = 1;
  public static final int ACTION_MOVE = 2;
  public static final int ACTION_CANCEL = 3;

  private MotionEvent() {}

  public int getActionMasked() {
    throw new RuntimeException("Stub!");
  }

  public float getX() {
    throw new RuntimeException("Stub!");
  }

  public float getY() {
    throw new RuntimeException("Stub!");
  }
}
