package android.content.res;

import java.io.File;
import java.io.FileInputStream;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.io.InputStream;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * A stand-in for Android's AssetManager: the app's packed assets, by their names from the assets'
 * root, here the files of a folder of the desktop.
 */
public final class AssetManager {
  private final File root;

  /** Stand-in only: the assets are the files under `root`, none when it is null. */
  public AssetManager(String root) {
    this.root = root == null ? null : new File(root);
  }

  /** The names of the files in the folder `path` ("" for the root); none when there is none. */
  public String[] list(String path) throws IOException {
    if (root == null) return new String[0];
    final File[] entries = new File(root, path).listFiles();
    if (entries == null) return new String[0];
    final List<String> names = new ArrayList<>();
    for (File entry : entries) {
      if (entry.isFile()) names.add(entry.getName());
    }
    final String[] sorted = names.toArray(new String[0]);
    Arrays.sort(sorted);
    return sorted;
  }

  /** The asset's bytes, from its start; its available() is its length. */
  public InputStream open(String fileName) throws IOException {
    final File file = root == null ? null : new File(root, fileName);
    if (file == null || !file.isFile()) throw new FileNotFoundException(fileName);
    return new FileInputStream(file);
  }
}
