// A library loaded by the name "companion" (as the activity's NativeApp loads the app) that holds
// no code: it needs the desktop's build of the device library (libcompanion_exported.so), whose
// JNI_OnLoad the VM finds through it. So a process that already runs that library, the Java player
// or a test, gets no second copy of the app when the VM loads "companion".
