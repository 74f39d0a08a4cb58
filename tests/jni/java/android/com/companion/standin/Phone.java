package com.companion.standin;

import java.util.ArrayDeque;
import java.util.LinkedHashMap;
import java.util.Map;

/**
 * The phone around the stand-ins: its installed packages, its packed assets, and the record of
 * what they did.
 */
public final class Phone {
  private static final Map<String, String> launchers = new LinkedHashMap<>();
  private static final ArrayDeque<Record> records = new ArrayDeque<>();
  private static String assetFolder;

  private Phone() {}

  /** The folder whose files are the app's packed assets; none when null. */
  public static void setAssetFolder(String folder) {
    assetFolder = folder;
  }

  public static String assetFolder() {
    return assetFolder;
  }

  /** Installs a package whose launcher activity is `launcher`. */
  public static void install(String packageName, String launcher) {
    launchers.put(packageName, launcher);
  }

  public static void uninstallAll() {
    launchers.clear();
  }

  /** The launcher activity of an installed package; null when it is not installed. */
  public static String launcherOf(String packageName) {
    return launchers.get(packageName);
  }

  public static void record(Record record) {
    records.add(record);
  }

  /** The oldest record not taken yet, or null. */
  public static Record takeRecord() {
    return records.poll();
  }
}
