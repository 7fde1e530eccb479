// Points fontconfig at the tests' own configuration before anything in the process asks for a font,
// so that renders use only the fonts the build provides and never the machine's.
#include <cstdlib>

namespace {

const bool pinned = [] {
    ::setenv("FONTCONFIG_FILE", VELMO_TEST_FONTCONFIG, 1);
    ::unsetenv("FONTCONFIG_PATH");
    ::unsetenv("FONTCONFIG_SYSROOT");
    return true;
}();

} // namespace
