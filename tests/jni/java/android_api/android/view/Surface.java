package android.view;

/** Type stand-in of Android's Surface; never run. */
public class Surface {
  private Surface() {
    throw new RuntimeException("Stub!");
  }
}
