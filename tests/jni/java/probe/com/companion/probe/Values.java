package com.companion.probe;

/** Results and static fields of every kind. */
public class Values {
  public static final String TEXT = "a text";
  public static final int COUNT = 42;
  public static final long BIG = 1L << 40;
  public static final boolean TRUE = true;
  public static final char LETTER = 'x';
  public static final Values OBJECT = new Values();
  public static final String NOTHING = null;
  public final int instanceField = 1;

  public static void nothing() {}

  public static String nullText() {
    return null;
  }

  public static Object textAsObject() {
    return "typed as an Object";
  }

  public static String echo(String text) {
    return text;
  }

  public static int length(String text) {
    return text.length();
  }

  public static int intMax() {
    return Integer.MAX_VALUE;
  }

  public static short shortMin() {
    return Short.MIN_VALUE;
  }

  public static byte byteMinusOne() {
    return -1;
  }

  public static long longSmall() {
    return -5L;
  }

  public static long longBig() {
    return 1L << 40;
  }

  public static boolean yes() {
    return true;
  }

  public static char letter() {
    return 'q';
  }

  public static float half() {
    return 0.5f;
  }

  public static double third() {
    return 1.0 / 3.0;
  }

  public static Values make() {
    return new Values();
  }

  /** A new text of `size` characters, so that a leaked reference to each would fill the heap. */
  public static String block(int size) {
    return "b".repeat(size);
  }

  /** The bytes 0, 1, 2, ... of `size` bytes, each counted modulo 256. */
  public static byte[] bytes(int size) {
    final byte[] out = new byte[size];
    for (int i = 0; i < size; ++i) out[i] = (byte) i;
    return out;
  }

  /** A new object holding `size` bytes. */
  public static Object blob(int size) {
    return new Blob(size);
  }

  /** An object holding an array. */
  public static final class Blob {
    private final byte[] bytes;

    Blob(int size) {
      bytes = new byte[size];
    }

    public int size() {
      return bytes.length;
    }
  }
}
