#include "tracking/capture/CameraInfoModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "support/CaptureLog.h"
#include "FakeCameras.h"

namespace {

using namespace Vexalo::Orvena::Viza;
using platform::camera::testing::FakeBackend;

struct Listed {
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    qint64 clock = 0;

    Listed()
    {
        platform::camera::setBackend(backend);
        CameraInfoModel::setClock([this] { return clock; });
    }
    ~Listed()
    {
        platform::camera::setBackend(nullptr);
        CameraInfoModel::setClock({});
    }
    void add(const char* id, const char* description, const char* unavailable = "")
    {
        platform::camera::testing::FakeDeviceScript scripted;
        scripted.info = {id, description, unavailable};
        backend->addDevice(scripted);
    }
};

TEST(CameraInfoModel, LeavesTheOwnVirtualCameraOutOfEveryAnswer)
{
    Listed listed;
    listed.add("loop", "orvena VIZA Virtual Camera");
    CameraInfoModel model;
    EXPECT_TRUE(CameraInfoModel::devices().isEmpty());
    EXPECT_EQ(CameraInfoModel::indexOf("loop"), -1);
    EXPECT_EQ(model.rowCount(), 1);

    listed.add("usb-cam", "orvena viza virtual camera");
    listed.add("quiet", "");
    listed.clock += 500;
    const QList<CameraDeviceInfo> devices = CameraInfoModel::devices();
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0], (CameraDeviceInfo{"usb-cam", "orvena viza virtual camera", {}}));
    EXPECT_EQ(devices[1], (CameraDeviceInfo{"quiet", "", {}}));
    EXPECT_EQ(CameraInfoModel::indexOf("quiet"), 1);
    EXPECT_EQ(CameraInfoModel::deviceInfo("usb-cam").description, "orvena viza virtual camera");
    EXPECT_EQ(CameraInfoModel::deviceInfo("elsewhere"), (CameraDeviceInfo{"elsewhere", "elsewhere", {}}));
}

TEST(CameraInfoModel, EnumeratesAtMostEvery500Milliseconds)
{
    Listed listed;
    listed.add("a", "A");
    CameraInfoModel::devices();
    const int first = listed.backend->enumerations();
    listed.add("b", "B");
    listed.clock += 100;
    EXPECT_EQ(CameraInfoModel::devices().size(), 1);
    CameraInfoModel::deviceInfo("b");
    EXPECT_EQ(listed.backend->enumerations(), first);
    listed.clock += 400;
    EXPECT_EQ(CameraInfoModel::devices().size(), 2);
    EXPECT_EQ(listed.backend->enumerations(), first + 1);
}

TEST(CameraInfoModel, SaysSoWhenThereIsNoDevice)
{
    Listed listed;
    CaptureLog log;
    EXPECT_TRUE(CameraInfoModel::devices().isEmpty());
    EXPECT_TRUE(log.hasExactly(QtInfoMsg, "No Video Capture Hardware found"));
}

TEST(CameraInfoModel, RolesGiveTheDescriptionAndTheId)
{
    Listed listed;
    listed.add("usb-cam", "Webcam");
    CameraInfoModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    const QModelIndex row = model.index(0);
    EXPECT_EQ(model.data(row, Qt::DisplayRole).toString(), "Webcam");
    EXPECT_EQ(model.data(row, 4).toString(), "usb-cam");
    EXPECT_EQ(model.data(row, 256).toString(), "usb-cam");
    EXPECT_EQ(model.data(row, 257).toString(), "Webcam");
    EXPECT_EQ(model.data(row, 258).toString(), "");
    for (int role : {1, 2, 3, 5, 255, 259})
        EXPECT_FALSE(model.data(row, role).isValid()) << role;
    EXPECT_FALSE(model.data(QModelIndex(), 256).isValid());
    EXPECT_EQ(model.rowCount(row), 0);
    EXPECT_EQ(model.roleNames(), (QHash<int, QByteArray>{{256, "id"}, {257, "description"}, {258, "unavailable"}}));
}

// A camera the back-end lists but cannot open stays in every list, named with the reason.
TEST(CameraInfoModel, ACameraThatCannotBeOpenedIsListedWithTheReason)
{
    Listed listed;
    listed.add("usb-cam", "Webcam");
    listed.add("/dev/video2", "USB Camera", "no permission for /dev/video2: add yourself to the video group");
    const QList<CameraDeviceInfo> devices = CameraInfoModel::devices();
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0].displayName(), "Webcam");
    EXPECT_EQ(devices[1].unavailable, "no permission for /dev/video2: add yourself to the video group");
    EXPECT_EQ(devices[1].displayName(),
              "USB Camera（使用できません: no permission for /dev/video2: add yourself to the video group）");
    EXPECT_EQ(CameraInfoModel::indexOf("/dev/video2"), 1);
}

} // namespace
