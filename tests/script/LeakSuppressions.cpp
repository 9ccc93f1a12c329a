// The system's font configuration library keeps one pattern of its own for the life of the
// process once a text is laid out (the painter's text, the dialogs' labels); it is no leak of
// ours, and the leak check would otherwise fail every test that shows a text.
#include "support/Sanitizers.h"

#if VIZA_TEST_ADDRESS_SANITIZER
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif
