package android.os;

/** Type stand-in of Android's Build: the running platform's API level; never run. */
public class Build {
  public static class VERSION {
    public static final int SDK_INT = 0;
  }

  public static class VERSION_CODES {
    public static final int P = 28;
    public static final int R = 30;
  }
}
