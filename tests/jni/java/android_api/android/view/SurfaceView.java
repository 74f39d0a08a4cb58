package android.view;

import android.content.Context;

/** Type stand-in of Android's SurfaceView; never run. */
public class SurfaceView extends View {
  public SurfaceView(Context context) {
    throw new RuntimeException("Stub!");
  }

  public SurfaceHolder getHolder() {
    throw new RuntimeException("Stub!");
  }
}
