package android.content;

import android.content.res.Resources;
import java.io.File;

/** Type stand-in of Android's Context, to compile the app's activity against; never run. */
public abstract class Context {
  public File getFilesDir() {
    throw new RuntimeException("Stub!");
  }

  public Resources getResources() {
    throw new RuntimeException("Stub!");
  }
}
