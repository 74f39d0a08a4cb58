package com.companion.probe;

/** Methods that fail in the ways Java code fails. */
public class Throws {
  public static void state() {
    throw new IllegalStateException("broken on purpose");
  }

  public static void checked() throws Exception {
    throw new java.io.IOException("no disk");
  }

  public static void error() {
    throw new AssertionError("asserted");
  }

  public static void noMessage() {
    throw new UnsupportedOperationException();
  }

  /** A null dereference in Java code, taken through the VM's own trap once compiled. */
  public static int dereference(String text) {
    return text.length();
  }

  /** Runs `dereference` hot enough to be compiled, then with a null. */
  public static int hotNull(int rounds) {
    int total = 0;
    for (int i = 0; i < rounds; ++i) {
      try {
        total += dereference(i % 2 == 0 ? "ab" : null);
      } catch (NullPointerException caught) {
        total -= 1;
      }
    }
    return total;
  }
}
