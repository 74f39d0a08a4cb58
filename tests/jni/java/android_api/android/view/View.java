package android.view;

/** Type stand-in of Android's View; never run. */
public class View {
  public interface OnTouchListener {
    boolean onTouch(View view, MotionEvent event);
  }

  public void setOnTouchListener(OnTouchListener listener) {
    throw new RuntimeException("Stub!");
  }

  public WindowInsets getRootWindowInsets() {
    throw new RuntimeException("Stub!");
  }
}
