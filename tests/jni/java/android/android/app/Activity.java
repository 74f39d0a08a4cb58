package android.app;

import android.content.ActivityNotFoundException;
import android.content.ComponentName;
import android.content.Context;
import android.content.Intent;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import com.companion.standin.Phone;

/** A stand-in for Android's Activity: starting intents, the package manager and the assets. */
public class Activity extends Context {
  private final PackageManager packageManager = new PackageManager();

  /** The phone's packed assets (Phone.setAssetFolder). */
  @Override
  public AssetManager getAssets() {
    return new AssetManager(Phone.assetFolder());
  }

  @Override
  public PackageManager getPackageManager() {
    return packageManager;
  }

  /**
   * Starts the intent, which goes into the record; an intent addressed to a package that is not
   * installed is not started.
   */
  @Override
  public void startActivity(Intent intent) {
    if (intent == null) throw new NullPointerException("startActivity(null)");
    final Intent target = intent.chooserTarget();
    final ComponentName component = (target != null ? target : intent).getComponent();
    if (component != null && Phone.launcherOf(component.getPackageName()) == null) {
      throw new ActivityNotFoundException(
          "Unable to find explicit activity class {" + component.flattenToString() + "}");
    }
    Phone.record(intent.startedRecord());
  }
}
