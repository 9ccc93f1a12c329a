// The recording's audio input of the options context against a private sound server with two
// microphones (pipe sources), one of which is unplugged.
#include <QMediaDevices>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "PulseServer.h"
#include "core/CoreFixture.h"
#include "core/settings/Settings.h"
#include "qml/option/OptionContext.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Viza::Qml::OptionContext;

namespace {

class RecordInputTest : public CoreTest
{};

// The list's index of the input with the id (0 = none).
int indexOf(const QByteArray& id)
{
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        if (inputs.at(i).id() == id)
            return int(i) + 1;
    }
    return 0;
}

TEST_F(RecordInputTest, TheChosenMicrophoneIsStoredAndReadsAsNoneOnceUnplugged)
{
    PulseServer::PipeSource first("viza_option_mic_a");
    PulseServer::PipeSource second("viza_option_mic_b");
    ASSERT_FALSE(first.device().isNull());
    ASSERT_FALSE(second.device().isNull());
    OptionContext options(core.get());
    const QStringList list = options.recordInputList();
    EXPECT_EQ(list.first(), QStringLiteral("選択なし"));
    EXPECT_TRUE(list.contains(first.device().description()));
    EXPECT_TRUE(list.contains(second.device().description()));
    EXPECT_EQ(list.size(), QMediaDevices::audioInputs().size() + 1);

    QSignalSpy changed(&options, &OptionContext::recordInputIndexChanged);
    const int index = indexOf(second.id());
    options.setRecordInputIndex(index);
    EXPECT_EQ(core->settings()->recordAudioInputDeviceId(), second.id());
    EXPECT_EQ(options.recordInputIndex(), index);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), index);
    options.setRecordInputIndex(index);
    EXPECT_EQ(changed.count(), 1);

    // Unplugged: none is shown while the choice stays stored for when it comes back.
    ASSERT_TRUE(second.unplug());
    EXPECT_EQ(options.recordInputIndex(), 0);
    EXPECT_EQ(core->settings()->recordAudioInputDeviceId(), second.id());
    ASSERT_TRUE(second.plug());
    EXPECT_EQ(options.recordInputIndex(), indexOf(second.id()));

    // An index past the list clears the choice.
    const int past = int(QMediaDevices::audioInputs().size()) + 1;
    options.setRecordInputIndex(past);
    EXPECT_EQ(core->settings()->recordAudioInputDeviceId(), QByteArray());
    EXPECT_EQ(options.recordInputIndex(), 0);
    EXPECT_EQ(changed.last().at(0).toInt(), 0);
}

} // namespace
