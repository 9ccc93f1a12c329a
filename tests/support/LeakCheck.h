#pragma once

#include "support/Sanitizers.h"

#if VIZA_TEST_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace viza_test {

// Under the address sanitizer the leak check runs when the tests are over, while main still
// runs: the threads the GL driver keeps (its shader cache's worker among them) are idle then.
// Left to the end of the process, the check stopped the threads while one of them was ending,
// crashed itself now and then and failed a run whose tests had passed. A leak found here still
// ends the process with the sanitizer's exit code.
inline int checkLeaksAfter(int result)
{
#if VIZA_TEST_ADDRESS_SANITIZER
    __lsan_do_leak_check();
#endif
    return result;
}

} // namespace viza_test
