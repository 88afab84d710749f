// Built only into the sanitized programs and tests that may load the cards plugin.
//
// fontconfig loses a little memory once while it parses its XML configuration, out of reach of
// any program that uses it. The sanitizer's fast unwinding shows no more of where than
// fontconfig itself, so its leaks are left out whole; the plugin frees every object of
// fontconfig's it is given.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
    return "leak:libfontconfig.so\n";
}

// Quietly, so that what the program writes on its error stream is its own.
extern "C" const char* __lsan_default_options() {  // NOLINT(bugprone-reserved-identifier)
    return "print_suppressions=0";
}
