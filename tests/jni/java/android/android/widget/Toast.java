package android.widget;

import android.content.Context;
import com.companion.standin.Record;
import com.companion.standin.Phone;

/** A stand-in for Android's Toast: a shown toast goes into the record. */
public class Toast {
  public static final int LENGTH_SHORT = 0;
  public static final int LENGTH_LONG = 1;

  private final CharSequence text;

  private Toast(CharSequence text) {
    this.text = text;
  }

  public static Toast makeText(Context context, CharSequence text, int duration) {
    return new Toast(text);
  }

  public void show() {
    Phone.record(new Record("toast").add("", text == null ? null : text.toString()));
  }
}
