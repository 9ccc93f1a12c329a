#include <QSignalSpy>
#include <gtest/gtest.h>

#include "core/settings/Settings.h"
#include "tracking/mobile/MocopiManager.h"
#include "tracking/mobile/MocopiSource.h"

namespace {

using namespace Vexalo::Orvena;
using Framework::SourceParameters;
using Viza::MocopiManager;
using Viza::MocopiSource;
using Viza::Settings;
namespace Adjuster = Viza::Adjuster;

class MocopiSourceTest : public testing::Test
{
protected:
    void SetUp() override { MocopiManager::registerAttributes(); }

    Settings settings{nullptr};
    MocopiManager manager{&settings};
};

TEST_F(MocopiSourceTest, AWaitingSourceAttachesToTheNextSenderAndEmitsThatFrame)
{
    MocopiSource source(&settings, &manager);
    QStringList order;
    QObject::connect(&source, &MocopiSource::shiftedParametersChanged, [&] { order << "shifted"; });
    QObject::connect(&source, &MocopiSource::parametersChanged, [&] { order << "calibrated"; });
    QSignalSpy address(&source, &MocopiSource::addressChanged);
    const SourceParameters frame{{"HipSway", 2.0f}, {"Yaw", 5.0f}};

    emit manager.received("127.0.0.1", frame);
    EXPECT_TRUE(order.isEmpty());

    source.setWaiting(true);
    emit manager.received("127.0.0.1", frame);
    EXPECT_FALSE(source.isWaiting());
    EXPECT_EQ(source.address(), "127.0.0.1");
    EXPECT_EQ(address.count(), 1);
    EXPECT_EQ(order, QStringList({"shifted", "calibrated"}));

    // Attaching to the sender it follows already changes no address.
    source.setWaiting(true);
    emit manager.received("127.0.0.1", frame);
    EXPECT_EQ(address.count(), 1);
    source.setAddress("127.0.0.1");
    EXPECT_EQ(address.count(), 1);

    // Another sender is ignored; the address is compared exactly.
    order.clear();
    emit manager.received("127.0.0.2", frame);
    emit manager.received("::ffff:127.0.0.1", frame);
    EXPECT_TRUE(order.isEmpty());
    EXPECT_EQ(source.type(), Viza::AbstractTrackingSource::Mocopi);
}

TEST_F(MocopiSourceTest, TheMocopiCalibrationAppliesToEverySenderAndKeepsTheFramesNames)
{
    settings.setAdjusterParameter("mocopi", "", Adjuster::Parameter("HipSway", 1.0f, 2.0f, 3.0f));
    MocopiSource source(&settings, &manager);
    source.setAddress("127.0.0.3");
    QSignalSpy shifted(&source, &MocopiSource::shiftedParametersChanged);
    QSignalSpy calibrated(&source, &MocopiSource::parametersChanged);
    const auto send = [&](float hipSway) {
        emit manager.received("127.0.0.3", {{"HipSway", hipSway}, {"TorsoAngleX", 4.0f}});
        return std::pair{shifted.last()[0].value<SourceParameters>(), calibrated.last()[0].value<SourceParameters>()};
    };

    auto [offset, full] = send(3.0f);
    EXPECT_EQ(offset.keys().size(), 2);
    EXPECT_EQ(full.size(), 2);
    EXPECT_FALSE(full.contains("Yaw"));
    EXPECT_FLOAT_EQ(offset.value("HipSway"), 2.0f);
    EXPECT_FLOAT_EQ(full.value("HipSway"), 6.0f);  // above the rest value: × upperScale
    EXPECT_FLOAT_EQ(full.value("TorsoAngleX"), 4.0f);

    // A change stored under any device name reaches it; other tracking names do not.
    settings.setAdjusterParameter("mocopi", "some sender", Adjuster::Parameter("TorsoAngleX", 1.0f));
    settings.setAdjusterParameter("mobile", "", Adjuster::Parameter("HipSway", 0.0f, 1.0f, 1.0f));
    std::tie(offset, full) = send(0.0f);
    EXPECT_FLOAT_EQ(full.value("TorsoAngleX"), 3.0f);
    EXPECT_FLOAT_EQ(full.value("HipSway"), -2.0f); // below: × lowerScale
}

TEST_F(MocopiSourceTest, WithoutSettingsValuesPassUnchanged)
{
    MocopiSource source(nullptr, &manager);
    source.setAddress("127.0.0.1");
    QSignalSpy calibrated(&source, &MocopiSource::parametersChanged);
    const SourceParameters frame{{"HipSway", 3.0f}};
    emit manager.received("127.0.0.1", frame);
    ASSERT_EQ(calibrated.count(), 1);
    EXPECT_EQ(calibrated[0][0].value<SourceParameters>(), frame);
}

} // namespace
