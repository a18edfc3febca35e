// Leaks the leak checker of the sanitizer build should not report: fontconfig keeps its font
// configuration until process exit without freeing it, which shows in every test that lays out
// text. (The tests' ASAN_OPTIONS environment does not reach them through test discovery.)

extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
