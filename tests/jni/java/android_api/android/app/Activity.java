package android.app;

import android.content.Context;
import android.os.Bundle;
import android.view.KeyEvent;
import android.view.View;

/** Type stand-in of Android's Activity, to compile the app's activity against; never run. */
public class Activity extends Context {
  protected void onCreate(Bundle savedInstanceState) {
    throw new RuntimeException("Stub!");
  }

  protected void onResume() {
    throw new RuntimeException("Stub!");
  }

  protected void onPause() {
    throw new RuntimeException("Stub!");
  }

  protected void onDestroy() {
    throw new RuntimeException("Stub!");
  }

  public void onWindowFocusChanged(boolean hasFocus) {
    throw new RuntimeException("Stub!");
  }

  public boolean onKeyDown(int keyCode, KeyEvent event) {
    throw new RuntimeException("Stub!");
  }

  public boolean onKeyUp(int keyCode, KeyEvent event) {
    throw new RuntimeException("Stub!");
  }

  public void setContentView(View view) {
    throw new RuntimeException("Stub!");
  }

  public void finish() {
    throw new RuntimeException("Stub!");
  }
}
