// The sanitizers' options for a process that runs a desktop JVM, built into it under
// AddressSanitizer (the options in the environment still come on top). A JVM needs two things of
// the sanitizer that no other binary does:
//
// - Its own signal handlers. Compiled Java code finds a null, and stops at a safepoint, through a
//   memory trap that the VM's SIGSEGV handler turns into an exception or a pause. With ASan's
//   handler in its place each trap is reported as a crash, so the VM must be let to install its
//   handlers over ASan's (allow_user_segv_handler: the default, written out because the JNI tests
//   rely on it).
// - Suppressions of its own. Native memory that the JDK allocates for Java objects (a jar's
//   inflater, the VM's tables) is referenced from the Java heap alone, which LeakSanitizer does
//   not scan, so at exit it looks lost. Leak checks stay on for everything else. zlib keeps no
//   frame pointers, so the inflaters' allocations show no JDK frame; no other code in a process
//   that links the desktop JVM uses zlib for anything that outlives its call.

extern "C" const char* __asan_default_options() {
  return "allow_user_segv_handler=1";
}

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libjvm.so\n"
         "leak:libjava.so\n"
         "leak:libzip.so\n"
         "leak:libnio.so\n"
         "leak:libnet.so\n"
         "leak:libjimage.so\n"
         "leak:libz.so\n";
}
