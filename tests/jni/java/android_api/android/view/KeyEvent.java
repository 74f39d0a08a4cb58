package android.view;

/** Type stand-in of Android's KeyEvent; never run. */
public class KeyEvent {
  public static final int KEYCODE_BACK = 4;

  private KeyEvent() {}
}
