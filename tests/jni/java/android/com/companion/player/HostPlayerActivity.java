package com.companion.player;

import android.app.Activity;

/** The host player's activity, the one the app runs in. */
public class HostPlayerActivity extends Activity {}
