#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "MocTestSupport.h"

namespace {

TEST(ModelSmoke, SampleModelsOfEveryVersionInitialiseAndUpdate)
{
    for (int version = 1; version <= 6; ++version) {
        SCOPED_TRACE(version);
        coretest::CapturedLog log;
        coretest::LoadedModel loaded(viza::moc3::sampleModel(version), {.version = version});
        ASSERT_NE(loaded.model(), nullptr);
        for (int i = 0; i < 3; ++i)
            loaded.update();
        EXPECT_EQ(log.text(), "");
    }
}

} // namespace
