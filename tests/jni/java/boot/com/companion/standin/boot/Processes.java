package com.companion.standin.boot;

import java.io.File;
import java.net.MalformedURLException;
import java.net.URL;
import java.net.URLClassLoader;

/** Starts app processes in one JVM: each gets a class loader, and so classes, of its own. */
public final class Processes {
  private Processes() {}

  /** A class loader over the jars of `classPath`; the system class loader is its parent. */
  public static ClassLoader start(String classPath) throws MalformedURLException {
    final String[] entries = classPath.split(File.pathSeparator);
    final URL[] urls = new URL[entries.length];
    for (int i = 0; i < entries.length; ++i) {
      urls[i] = new File(entries[i]).toURI().toURL();
    }
    return new URLClassLoader(urls, ClassLoader.getSystemClassLoader());
  }
}
