package android.os;

/** Type stand-in of Android's Bundle; never run. */
public final class Bundle {}
