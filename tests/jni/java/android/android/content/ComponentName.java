package android.content;

/** A stand-in for Android's ComponentName: a package and a class in it. */
public final class ComponentName {
  private final String packageName;
  private final String className;

  public ComponentName(String packageName, String className) {
    if (packageName == null) throw new NullPointerException("package name is null");
    if (className == null) throw new NullPointerException("class name is null");
    this.packageName = packageName;
    this.className = className;
  }

  public String getPackageName() {
    return packageName;
  }

  public String getClassName() {
    return className;
  }

  public String flattenToString() {
    return packageName + "/" + className;
  }
}
