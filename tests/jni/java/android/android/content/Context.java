package android.content;

import android.content.pm.PackageManager;
import android.content.res.AssetManager;

/** A stand-in for Android's Context: the calls the app and its host player make on one. */
public abstract class Context {
  public abstract AssetManager getAssets();

  public abstract PackageManager getPackageManager();

  public abstract void startActivity(Intent intent);
}
