package android.content;

/** A stand-in for Android's ActivityNotFoundException. */
public class ActivityNotFoundException extends RuntimeException {
  private static final long serialVersionUID = 1L;

  public ActivityNotFoundException(String message) {
    super(message);
  }
}
