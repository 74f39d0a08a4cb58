package android.content;

import android.net.Uri;
import com.companion.standin.Record;
import java.util.LinkedHashMap;
import java.util.Map;

/**
 * A stand-in for Android's Intent with the platform's overloads that matter to the app: putExtra
 * for String, CharSequence, int and boolean values, and createChooser(Intent, CharSequence). As
 * on Android, setType clears the data and setData clears the type.
 */
public class Intent {
  public static final String ACTION_MAIN = "android.intent.action.MAIN";
  public static final String ACTION_VIEW = "android.intent.action.VIEW";
  public static final String ACTION_SEND = "android.intent.action.SEND";
  public static final String ACTION_CHOOSER = "android.intent.action.CHOOSER";
  public static final String EXTRA_SUBJECT = "android.intent.extra.SUBJECT";
  public static final String EXTRA_TEXT = "android.intent.extra.TEXT";
  public static final String EXTRA_INTENT = "android.intent.extra.INTENT";
  public static final String EXTRA_TITLE = "android.intent.extra.TITLE";

  private String action;
  private String type;
  private Uri data;
  private ComponentName component;
  private final Map<String, Object> extras = new LinkedHashMap<>();

  public Intent() {}

  public Intent(String action) {
    this.action = action;
  }

  public Intent setAction(String action) {
    this.action = action;
    return this;
  }

  public String getAction() {
    return action;
  }

  public Intent setType(String type) {
    this.type = type;
    this.data = null;
    return this;
  }

  public String getType() {
    return type;
  }

  public Intent setData(Uri data) {
    this.data = data;
    this.type = null;
    return this;
  }

  public Uri getData() {
    return data;
  }

  public Intent setClassName(String packageName, String className) {
    component = new ComponentName(packageName, className);
    return this;
  }

  public ComponentName getComponent() {
    return component;
  }

  public Intent putExtra(String name, String value) {
    extras.put(name, value);
    return this;
  }

  public Intent putExtra(String name, CharSequence value) {
    extras.put(name, value);
    return this;
  }

  public Intent putExtra(String name, int value) {
    extras.put(name, value);
    return this;
  }

  public Intent putExtra(String name, boolean value) {
    extras.put(name, value);
    return this;
  }

  public static Intent createChooser(Intent target, CharSequence title) {
    final Intent chooser = new Intent(ACTION_CHOOSER);
    chooser.extras.put(EXTRA_INTENT, target);
    if (title != null) chooser.extras.put(EXTRA_TITLE, title);
    return chooser;
  }

  /** For a chooser, the intent the user picks a target for; null for any other intent. */
  public Intent chooserTarget() {
    final Object target = ACTION_CHOOSER.equals(action) ? extras.get(EXTRA_INTENT) : null;
    return target instanceof Intent ? (Intent) target : null;
  }

  // --- Stand-in only: how a started intent is written down. ---

  /**
   * The record of this intent when it is started: the fields of the intent shown (a chooser's
   * target) in the order action, type, data, component, subject, text, other extras, then the
   * chooser's title.
   */
  public Record startedRecord() {
    final Intent target = chooserTarget();
    final boolean chooser = ACTION_CHOOSER.equals(action);
    final Intent shown = target != null ? target : this;
    final Record record = new Record("intent");
    if (shown.action != null) record.add("action=", shown.action);
    if (shown.type != null) record.add("type=", shown.type);
    if (shown.data != null) record.add("data=", shown.data.toString());
    if (shown.component != null) record.add("component=", shown.component.flattenToString());
    if (shown.extras.containsKey(EXTRA_SUBJECT)) {
      record.add("subject=", String.valueOf(shown.extras.get(EXTRA_SUBJECT)));
    }
    if (shown.extras.containsKey(EXTRA_TEXT)) {
      record.add("text=", String.valueOf(shown.extras.get(EXTRA_TEXT)));
    }
    // A chooser's own extras (its target and title) are written as the chooser.
    final boolean ownExtras = !(chooser && shown == this);
    for (Map.Entry<String, Object> extra : shown.extras.entrySet()) {
      final String name = extra.getKey();
      if (!ownExtras || EXTRA_SUBJECT.equals(name) || EXTRA_TEXT.equals(name)) continue;
      record.add("extra:" + name + "=", String.valueOf(extra.getValue()));
    }
    if (chooser) {
      final Object title = extras.get(EXTRA_TITLE);
      record.add("chooser=", title == null ? "" : title.toString());
    }
    return record;
  }
}
