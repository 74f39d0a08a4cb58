package com.companion.probe;

/** Overloads for the bridge to choose among; each answers which one was called. */
public class Overloads {
  public static String take(String value) {
    return "String";
  }

  public static String take(CharSequence value) {
    return "CharSequence";
  }

  public static String take(Object value) {
    return "Object";
  }

  public static String take(int value) {
    return "int " + value;
  }

  public static String take(long value) {
    return "long " + value;
  }

  public static String take(boolean value) {
    return "boolean " + value;
  }

  public static String wide(long value) {
    return "long " + value;
  }

  public static String text(CharSequence value) {
    return "CharSequence " + value;
  }

  public static String number(Number value) {
    return "Number";
  }

  public static String number(Integer value) {
    return "Integer";
  }

  public static String number(Comparable<?> value) {
    return "Comparable";
  }

  public static String pair(Object a, String b) {
    return "Object, String";
  }

  public static String pair(String a, Object b) {
    return "String, Object";
  }

  public static String narrow(short value) {
    return "short";
  }

  public static Integer boxed(int value) {
    return value;
  }

  public static Object sample() {
    return new Overloads("sample");
  }

  public final String name;

  public Overloads() {
    this("none");
  }

  public Overloads(String name) {
    this.name = name;
  }

  public Overloads(CharSequence name) {
    this("CharSequence " + name);
  }

  public Overloads(int count) {
    this("int " + count);
  }

  public String name() {
    return name;
  }

  public String put(String key, String value) {
    return "String";
  }

  public String put(String key, CharSequence value) {
    return "CharSequence";
  }

  public String put(String key, int value) {
    return "int";
  }

  public String put(String key, boolean value) {
    return "boolean";
  }

  public String put(String key, Overloads value) {
    return "Overloads";
  }
}
