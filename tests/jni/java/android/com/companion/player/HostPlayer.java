package com.companion.player;

import android.app.Activity;

/** The host player's class: its static field holds the activity the app runs in. */
public class HostPlayer {
  public static Activity currentActivity = new HostPlayerActivity();
}
