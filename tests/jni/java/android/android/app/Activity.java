package android.app;

import android.content.ActivityNotFoundException;
import android.content.ComponentName;
import android.content.Context;
import android.content.Intent;
import android.content.pm.PackageManager;
import com.companion.standin.Phone;

/** A stand-in for Android's Activity: starting intents and the package manager. */
public class Activity extends Context {
  private final PackageManager packageManager = new PackageManager();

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
