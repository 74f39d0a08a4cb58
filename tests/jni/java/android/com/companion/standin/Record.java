package com.companion.standin;

import java.util.ArrayList;
import java.util.List;

/**
 * One thing the stand-ins did that a phone would show: a kind ("intent", "plugin", "toast") and
 * its parts, each a prefix and a value ({@code action=} and the action, {@code InstallMod } and
 * the path). The desktop writes it as the parts' prefixes with their values quoted.
 */
public final class Record {
  private final String kind;
  private final List<String> prefixes = new ArrayList<>();
  private final List<String> values = new ArrayList<>();

  public Record(String kind) {
    this.kind = kind;
  }

  public Record add(String prefix, String value) {
    prefixes.add(prefix);
    values.add(value);
    return this;
  }

  public String kind() {
    return kind;
  }

  public int size() {
    return prefixes.size();
  }

  public String prefix(int i) {
    return prefixes.get(i);
  }

  public String value(int i) {
    return values.get(i);
  }
}
