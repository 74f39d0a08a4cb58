package com.companion.modkit;

import android.app.Activity;
import com.companion.player.HostPlayer;
import com.companion.standin.Phone;
import com.companion.standin.Record;

/** A stand-in for the makers' plugin: it writes down the installs and shows the toasts. */
public class ModPlugin {
  private static Activity activity;

  public ModPlugin() {}

  public static void setActivity(Activity current) {
    activity = current;
  }

  /** Stand-in only: whether the plugin has been handed the current activity. */
  public static boolean hasCurrentActivity() {
    return activity != null && activity == HostPlayer.currentActivity;
  }

  public void InstallMod(String path) {
    Phone.record(new Record("plugin").add("InstallMod ", path));
  }

  public void Toast(String message) {
    Phone.record(new Record("plugin").add("Toast ", message));
    android.widget.Toast.makeText(activity, message, android.widget.Toast.LENGTH_SHORT).show();
  }
}
