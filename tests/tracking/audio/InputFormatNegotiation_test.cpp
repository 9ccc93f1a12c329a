#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "framework/LogCapture.h"
#include "tracking/audio/InputFormatNegotiation.h"

namespace {

using namespace Vexalo::Orvena;
using FrameworkTest::LogCapture;
using SF = QAudioFormat::SampleFormat;

QAudioFormat format(SF sampleFormat, int channels, int rate)
{
    QAudioFormat f;
    f.setSampleFormat(sampleFormat);
    f.setChannelCount(channels);
    f.setSampleRate(rate);
    return f;
}

// A device that offers 8 kHz to 192 kHz, one or two channels, 16-bit and float, and takes
// every format, unless a row says otherwise.
struct Row
{
    const char* what;
    int minRate = 8000, maxRate = 192000, minChannels = 1, maxChannels = 2;
    QList<SF> sampleFormats{QAudioFormat::Int16, QAudioFormat::Float};
    bool accepts = true;
    QAudioFormat preferred = format(QAudioFormat::Int16, 2, 44100);
    std::optional<QAudioFormat> expected;
    const char* warning = nullptr;
};

void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.what;
}

class Negotiation : public testing::TestWithParam<Row>
{
};

TEST_P(Negotiation, ChoosesTheCaptureFormat)
{
    const Row& row = GetParam();
    Viza::InputCapabilities caps;
    caps.null = false;
    caps.preferredFormat = row.preferred;
    caps.minimumSampleRate = row.minRate;
    caps.maximumSampleRate = row.maxRate;
    caps.minimumChannelCount = row.minChannels;
    caps.maximumChannelCount = row.maxChannels;
    caps.supportedSampleFormats = row.sampleFormats;
    const bool accepts = row.accepts;
    caps.isFormatSupported = [accepts](const QAudioFormat&) { return accepts; };
    LogCapture log;
    const std::optional<QAudioFormat> result = Viza::negotiateInputFormat(caps);
    ASSERT_EQ(result.has_value(), row.expected.has_value());
    if (result) {
        EXPECT_EQ(result->sampleRate(), row.expected->sampleRate());
        EXPECT_EQ(result->channelCount(), row.expected->channelCount());
        EXPECT_EQ(result->sampleFormat(), row.expected->sampleFormat());
    }
    EXPECT_TRUE(log.contains(QtInfoMsg, "Input device preferred format:"));
    if (row.warning)
        EXPECT_TRUE(log.contains(QtWarningMsg, row.warning));
    else
        EXPECT_EQ(log.count(QtWarningMsg), 0);
}

template <typename Change>
Row row(const char* what, Change change)
{
    Row r;
    r.what = what;
    change(r);
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    Devices, Negotiation,
    testing::Values(row("ordinary", [](Row& r) { r.expected = format(QAudioFormat::Float, 1, 48000); }),
                    row("max44100",
                        [](Row& r) {
                            r.maxRate = 44100;
                            r.expected = format(QAudioFormat::Float, 1, 44100);
                        }),
                    row("min96000",
                        [](Row& r) {
                            r.minRate = 96000;
                            r.expected = format(QAudioFormat::Float, 1, 96000);
                        }),
                    row("stereoOnly",
                        [](Row& r) {
                            r.minChannels = 2;
                            r.expected = format(QAudioFormat::Float, 2, 48000);
                        }),
                    row("int16Only",
                        [](Row& r) {
                            r.sampleFormats = {QAudioFormat::Int16};
                            r.expected = format(QAudioFormat::Int16, 1, 48000);
                        }),
                    row("int32Only",
                        [](Row& r) {
                            r.sampleFormats = {QAudioFormat::Int32};
                            r.warning = "Input device does not support required sample format. LipSync cannot start.";
                        }),
                    row("refusedTakesPreferred",
                        [](Row& r) {
                            r.accepts = false;
                            r.expected = format(QAudioFormat::Int16, 2, 44100);
                            r.warning = "Input device format is not supported. Using preferred format.";
                        }),
                    row("refusedPreferredUnusable",
                        [](Row& r) {
                            r.accepts = false;
                            r.preferred = format(QAudioFormat::Int32, 2, 44100);
                            r.warning = "Unsupported audio sample format for LipSync. LipSync cannot start.";
                        })),
    [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.what); });

TEST(Negotiation, Int32OnlyLogsTheSupportedFormats)
{
    Viza::InputCapabilities caps;
    caps.null = false;
    caps.maximumSampleRate = 48000;
    caps.maximumChannelCount = 1;
    caps.supportedSampleFormats = {QAudioFormat::Int32};
    LogCapture log;
    EXPECT_FALSE(Viza::negotiateInputFormat(caps));
    EXPECT_TRUE(log.contains(QtWarningMsg, "Supported formats:"));
    EXPECT_TRUE(log.contains(QtWarningMsg, "Int32"));
}

TEST(Negotiation, ANullDeviceGivesNoFormatSilently)
{
    LogCapture log;
    EXPECT_FALSE(Viza::negotiateInputFormat(Viza::InputCapabilities::of(QAudioDevice())));
    EXPECT_TRUE(log.all().empty());
}

} // namespace
