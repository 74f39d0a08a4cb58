package com.companion.player;

import android.app.Activity;

/** The host player's class: its static field holds the activity the app runs in. */
public final class HostPlayer {
  /** Read by the app's Java bridge and handed to the makers' plugin. */
  public static Activity currentActivity;

  private HostPlayer() {}
}
