#include <clocale>

#include <gtest/gtest.h>

#include "support/IsolatedHome.h"
#include "support/LeakCheck.h"

int main(int argc, char** argv)
{
    viza_test::isolateHome();
    // Archive and file-name handling needs a UTF-8 character type; numbers stay in the C locale.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "en_US.UTF-8");
    std::setlocale(LC_NUMERIC, "C");
    testing::InitGoogleTest(&argc, argv);
    return viza_test::checkLeaksAfter(RUN_ALL_TESTS());
}
