// The sanitizer's settings for these tests, also when the program is run by hand.

// A worker that still holds a reference into a function that has returned (a captured local) is
// reported too; by default it would read a reused stack slot silently.
extern "C" const char* __asan_default_options() { return "detect_stack_use_after_return=1"; }

// OpenSSL keeps each thread's error queue and random generators until the thread ends, and frees them
// in the thread's exit handlers. Qt's network threads and the worker pools are joined when the thread's
// own code ends, before those handlers run: when the process ends right after the last test, the leak
// check may catch such a thread between the two and report its state as lost. No stack reaches past
// libcrypto (it keeps no frame pointers), so these are told apart from the program's own allocations,
// which never start inside libcrypto, by the library alone.
extern "C" const char* __lsan_default_suppressions() { return "leak:libcrypto.so\n"; }
