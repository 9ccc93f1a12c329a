#pragma once
// The demo character's rig, built once per test program: painting the atlas is the slow part.
#include <gtest/gtest.h>

#include "demo-character/Rig.h"

namespace DemoTest {

inline const demo::Rig& sharedRig()
{
    static const demo::Rig rig = [] {
        auto built = demo::buildRig(demo::demoCharacter());
        EXPECT_TRUE(built.has_value()) << (built ? "" : built.error());
        return built ? std::move(*built) : demo::Rig{};
    }();
    return rig;
}

}  // namespace DemoTest
