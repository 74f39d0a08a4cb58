package com.companion.player;

import android.content.res.AssetManager;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.io.InputStream;

/**
 * The host player's assets for the native side: the current activity's packed assets, by name,
 * through its AssetManager (jni/java_assets.h holds the other side of this contract).
 */
public final class HostAssets {
  private HostAssets() {}

  private static AssetManager assets() {
    return HostPlayer.currentActivity.getAssets();
  }

  /** The asset's length in bytes; -1 when there is none; Integer.MAX_VALUE at most. */
  public static int size(String name) throws IOException {
    try (InputStream in = assets().open(name)) {
      return in.available();
    } catch (FileNotFoundException missing) {
      return -1;
    }
  }

  /** The names of the files in `folder`, each followed by "/" (a name never holds one). */
  public static String list(String folder) throws IOException {
    final StringBuilder names = new StringBuilder();
    for (String name : assets().list(folder)) names.append(name).append('/');
    return names.toString();
  }

  /** The asset's bytes; refused, before more than `limit` bytes are read, when it is longer. */
  public static byte[] read(String name, int limit) throws IOException {
    try (InputStream in = assets().open(name)) {
      if (in.available() > limit) throw new IOException(name + " is longer than " + limit);
      final byte[] bytes = in.readNBytes(limit);
      if (in.read() != -1) throw new IOException(name + " is longer than " + limit);
      return bytes;
    }
  }
}
