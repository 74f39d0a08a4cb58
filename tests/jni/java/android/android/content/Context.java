package android.content;

import android.content.pm.PackageManager;

/** A stand-in for Android's Context: the two calls the app makes on one. */
public abstract class Context {
  public abstract PackageManager getPackageManager();

  public abstract void startActivity(Intent intent);
}
