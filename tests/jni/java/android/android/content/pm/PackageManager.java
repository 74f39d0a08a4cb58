package android.content.pm;

import android.content.Intent;
import com.companion.standin.Phone;

/** A stand-in for Android's PackageManager: launch intents of the installed packages. */
public class PackageManager {
  /** The launch intent of an installed package, addressed to its launcher; null otherwise. */
  public Intent getLaunchIntentForPackage(String packageName) {
    final String launcher = Phone.launcherOf(packageName);
    if (launcher == null) return null;
    return new Intent(Intent.ACTION_MAIN).setClassName(packageName, launcher);
  }
}
