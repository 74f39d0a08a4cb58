package com.companion.probe;

/** A class whose initialisation fails. */
public class Broken {
  public static final int VALUE = compute();

  private static int compute() {
    if (Boolean.parseBoolean("true")) throw new IllegalStateException("initialiser failed");
    return 1;
  }

  public static int value() {
    return VALUE;
  }
}
