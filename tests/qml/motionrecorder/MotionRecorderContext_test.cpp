// The motion recorder context and its two lists over writer-made live models: selecting,
// sampling each finished frame of the core with the plateau rule, the elapsed time, stopping
// with its fit and unchecking, the check marks, the getters and the export to a file.
#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include "RecorderFixture.h"
#include "core/settings/Settings.h"
#include "sdk/framework/MorvexFramework.h"
#include "sdk/framework/Motion/MorvexMotion.h"
#include "support/CaptureLog.h"

namespace {

using namespace RecorderTest;

class RecorderContextTest : public RecorderFixture
{
protected:
    void SetUp() override
    {
        RecorderFixture::SetUp();
        rec = load("Rec");
        ASSERT_NE(rec, nullptr);
        makeContext();
        modelTester = std::make_unique<QAbstractItemModelTester>(context->modelList(),
                                                                 QAbstractItemModelTester::FailureReportingMode::Fatal);
        parameterTester = std::make_unique<QAbstractItemModelTester>(
            context->parameterList(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override
    {
        modelTester.reset();
        parameterTester.reset();
        RecorderFixture::TearDown();
    }

    std::unique_ptr<QAbstractItemModelTester> modelTester;
    std::unique_ptr<QAbstractItemModelTester> parameterTester;
    Model* rec = nullptr;
};

TEST_F(RecorderFixture, WithoutAModelNothingIsSelectedAndStartOnlySaysSo)
{
    makeContext();
    EXPECT_EQ(context->selectedModelId(), -1);
    EXPECT_FALSE(context->hasData());
    EXPECT_EQ(context->take(), nullptr);
    EXPECT_EQ(parameters()->rowCount(), 0);
    EXPECT_EQ(context->modelList()->rowCount(), 0);
    CaptureLog log;
    QSignalSpy recording(context.get(), &MotionRecorderContext::recordingChanged);
    context->start();
    EXPECT_TRUE(log.has(QtDebugMsg, "No model selected"));
    EXPECT_FALSE(context->recording());
    EXPECT_EQ(recording.count(), 0);
    context->selectModel(12345);
    EXPECT_TRUE(log.has(QtDebugMsg, "Model not found: 12345"));
    EXPECT_EQ(context->selectedModelId(), -1);
}

TEST_F(RecorderContextTest, TheSceneCurrentModelIsSelectedWithItsParameters)
{
    EXPECT_EQ(context->selectedModelId(), static_cast<int>(rec->id()));
    EXPECT_EQ(rowIds(), (QStringList{"RecA", "RecB", "RecC", "Hair1", "Hair2", "Hair3"}));
    EXPECT_EQ(checkedIds(), (QStringList{"RecA", "RecB", "RecC"})) << "physics outputs start unchecked";
    const QModelIndex a = parameters()->index(0);
    EXPECT_EQ(parameters()->data(a, Qt::DisplayRole).toString(), "Angle A");
    EXPECT_EQ(parameters()->data(parameters()->index(1), Qt::DisplayRole).toString(), "RecB") << "no display name";
    EXPECT_EQ(parameters()->name(1), QString());
    EXPECT_EQ(parameters()->min(0), -30.0f);
    EXPECT_EQ(parameters()->max(0), 30.0f);
    EXPECT_EQ(parameters()->data(parameters()->index(1), ParameterList::DefaultValueRole).toFloat(), 1.0f);
    EXPECT_EQ(parameters()->data(a, Qt::SizeHintRole).toSize(), QSize(380, 50));
    EXPECT_EQ(parameters()->data(QModelIndex(), Qt::SizeHintRole).toSize(), QSize(380, 50));
    EXPECT_FALSE(parameters()->data(a, 300).isValid());
    EXPECT_EQ(parameters()->id(6), QString());
    EXPECT_EQ(parameters()->min(-1), 0.0f);
    const QHash<int, QByteArray> roles{{0, "display"},        {256, "parameterId"}, {257, "min"},    {258, "max"},
                                       {259, "defaultValue"}, {260, "name"},        {261, "checked"}};
    EXPECT_EQ(parameters()->roleNames(), roles);

    ASSERT_EQ(context->modelList()->rowCount(), 1);
    const QModelIndex m = context->modelList()->index(0);
    EXPECT_EQ(context->modelList()->data(m, ModelList::ModelIdRole).toLongLong(), static_cast<qint64>(rec->id()));
    EXPECT_EQ(context->modelList()->data(m, ModelList::NameRole).toString(), rec->name());
    EXPECT_EQ(context->modelList()->roleNames(), (QHash<int, QByteArray>{{256, "name"}, {257, "modelId"}}));
}

TEST_F(RecorderContextTest, PhysicsRowsHideAndShowWithTheirMarks)
{
    QSignalSpy anyChecked(parameters(), &ParameterList::hasAnyCheckedChanged);
    context->setExportPhysicsParameters(false);
    EXPECT_EQ(rowIds(), (QStringList{"RecA", "RecB", "RecC"}));
    EXPECT_EQ(anyChecked.count(), 1);
    EXPECT_EQ(parameters()->entryIndex(2), 2);
    EXPECT_EQ(parameters()->entryIndex(3), -1);

    parameters()->setAllChecked(false);
    EXPECT_FALSE(parameters()->hasAnyChecked());
    context->setExportPhysicsParameters(true);
    EXPECT_EQ(rowIds().size(), 6);
    EXPECT_TRUE(checkedIds().isEmpty()) << "the hair rows come back unchecked";
    EXPECT_FALSE(parameters()->hasAnyChecked());
    EXPECT_TRUE(parameters()->setData(parameters()->index(4), true, ParameterList::CheckedRole));
    EXPECT_TRUE(parameters()->hasAnyChecked());
    context->setExportPhysicsParameters(false);
    EXPECT_FALSE(parameters()->hasAnyChecked()) << "only a hidden physics row is checked";

    // Writing the state a row already has, or a mark with nothing to change, says nothing.
    context->setExportPhysicsParameters(true);
    anyChecked.clear();
    QSignalSpy changed(parameters(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(parameters(), &QAbstractItemModel::modelReset);
    EXPECT_FALSE(parameters()->setData(parameters()->index(4), true, ParameterList::CheckedRole));
    EXPECT_FALSE(parameters()->setData(parameters()->index(0), false, ParameterList::CheckedRole));
    EXPECT_FALSE(parameters()->setData(parameters()->index(0), true, ParameterList::NameRole));
    EXPECT_FALSE(parameters()->setData(parameters()->index(9), true, ParameterList::CheckedRole));
    parameters()->setAllChecked(true);
    EXPECT_EQ(reset.count(), 1);
    anyChecked.clear();
    parameters()->setAllChecked(true);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(anyChecked.count(), 0);
}

TEST_F(RecorderContextTest, EachFrameIsSampledAndAPlateauKeepsTwoPoints)
{
    QSignalSpy hasData(context.get(), &MotionRecorderContext::hasDataChanged);
    context->start();
    ASSERT_TRUE(context->recording());
    EXPECT_EQ(hasData.count(), 0);
    // Ten seconds of a constant RecC and a RecA that alternates.
    for (int i = 0; i < 625; ++i)
        frame(rec, {{"RecA", i % 2 ? 5.0f : -5.0f}, {"RecC", 0.25f}});
    ASSERT_EQ(hasData.count(), 1) << "the first sample";
    EXPECT_EQ(hasData.at(0).at(0).toBool(), true);
    const auto& c = curve("RecC");
    ASSERT_EQ(c.points.size(), 2u);
    EXPECT_EQ(c.points[0].timeMs, 16);
    EXPECT_EQ(c.points[1].timeMs, 10'000);
    EXPECT_EQ(c.points[1].value, 0.25f);
    EXPECT_EQ(curve("RecA").points.size(), 625u);
    EXPECT_EQ(context->take()->curves.size(), 6u) << "every parameter, physics outputs too";

    context->stop();
    EXPECT_FALSE(context->recording());
    EXPECT_EQ(checkedIds(), (QStringList{"RecA"})) << "RecB and RecC did not move";
    EXPECT_EQ(context->take()->fittedCurves.size(), 6u);
    frame(rec, {{"RecA", 1.0f}});
    EXPECT_EQ(curve("RecA").points.size(), 625u) << "no sample after the stop";
}

TEST_F(RecorderContextTest, StopUnchecksWhatStayedWithinAMillionth)
{
    context->start();
    for (int i = 0; i < 20; ++i) {
        frame(rec, {{"RecA", i == 10 ? 0.0001f : 0.0f}, {"RecB", i == 5 ? 0.000001f : 0.0f}, {"RecC", 0.5f}});
    }
    context->stop();
    EXPECT_EQ(checkedIds(), (QStringList{"RecA"}));

    // A single frame: one point each.
    parameters()->setAllChecked(true);
    context->start();
    frame(rec, {{"RecA", 3.0f}});
    context->stop();
    EXPECT_TRUE(checkedIds().isEmpty());
    EXPECT_TRUE(context->hasData());
}

TEST_F(RecorderContextTest, StartWhileRecordingStopsThenStartsAfresh)
{
    context->start();
    frames(rec, 30, [](int i) { return static_cast<float>(i); });
    QSignalSpy recording(context.get(), &MotionRecorderContext::recordingChanged);
    QSignalSpy hasData(context.get(), &MotionRecorderContext::hasDataChanged);
    context->start();
    ASSERT_EQ(recording.count(), 2);
    EXPECT_FALSE(recording.at(0).at(0).toBool());
    EXPECT_TRUE(recording.at(1).at(0).toBool());
    EXPECT_EQ(checkedIds(), (QStringList{"RecA"})) << "the stop unchecked";
    EXPECT_TRUE(context->take()->curves.empty()) << "the samples are gone";
    EXPECT_FALSE(context->take()->fittedCurves.empty()) << "the fit stays until the next one";
    EXPECT_FALSE(context->hasData());
    ASSERT_EQ(hasData.count(), 2);
    EXPECT_TRUE(hasData.at(0).at(0).toBool());
    EXPECT_FALSE(hasData.at(1).at(0).toBool());
    frame(rec, {{"RecA", 2.0f}});
    EXPECT_EQ(curve("RecA").points.size(), 1u);
    EXPECT_EQ(curve("RecA").points[0].timeMs, 16);
}

TEST_F(RecorderContextTest, SelectingTheSameModelDiscardsTheTakeAndRefusedWhileRecording)
{
    context->start();
    frames(rec, 5, [](int i) { return static_cast<float>(i); });
    CaptureLog log;
    context->selectModel(static_cast<int>(rec->id()));
    EXPECT_TRUE(log.has(QtDebugMsg, "Cannot change model while recording"));
    EXPECT_TRUE(context->hasData());
    context->stop();
    EXPECT_EQ(checkedIds(), (QStringList{"RecA"}));

    QSignalSpy hasData(context.get(), &MotionRecorderContext::hasDataChanged);
    QSignalSpy selected(context.get(), &MotionRecorderContext::selectedModelIdChanged);
    context->selectModel(static_cast<int>(rec->id()));
    EXPECT_FALSE(context->hasData());
    EXPECT_EQ(checkedIds(), (QStringList{"RecA", "RecB", "RecC"}));
    EXPECT_EQ(hasData.count(), 1);
    EXPECT_EQ(selected.count(), 1);
}

TEST_F(RecorderContextTest, TheElapsedTimeAdvancesAndSignalsOnlyOnAChange)
{
    QSignalSpy elapsed(context.get(), &MotionRecorderContext::recordingElapsedTimeMsChanged);
    context->start();
    ASSERT_EQ(elapsed.count(), 1);
    EXPECT_EQ(elapsed.at(0).at(0).toInt(), 0);
    auto tick = [this] { QMetaObject::invokeMethod(context.get(), "updateElapsedTime"); };
    tick();
    EXPECT_EQ(elapsed.count(), 1) << "no time passed";
    nowNs += 100'400'000;
    tick();
    nowNs += 99'700'000;
    tick();
    ASSERT_EQ(elapsed.count(), 3);
    EXPECT_EQ(elapsed.at(1).at(0).toInt(), 100);
    EXPECT_EQ(elapsed.at(2).at(0).toInt(), 200);
    EXPECT_EQ(context->recordingElapsedTimeMs(), 200);
    nowNs += 300'000;
    tick();
    EXPECT_EQ(elapsed.count(), 3) << "the same whole millisecond";
    context->stop();
    nowNs += 500'000'000;
    tick();
    EXPECT_EQ(context->recordingElapsedTimeMs(), 200);
}

TEST_F(RecorderContextTest, SmoothingIsClampedAndRefitsATake)
{
    QSignalSpy smoothing(context.get(), &MotionRecorderContext::smoothingChanged);
    context->setSmoothing(1.7f);
    EXPECT_EQ(context->smoothing(), 1.0f);
    context->setSmoothing(-0.2f);
    EXPECT_EQ(context->smoothing(), 0.0f);
    context->setSmoothing(0.0f);
    EXPECT_EQ(smoothing.count(), 2);

    context->start();
    frames(rec, 60, [](int i) { return static_cast<float>(std::sin(i * 0.3) * 10.0); });
    context->stop();
    EXPECT_TRUE(context->take()->fittedCurves.empty()) << "smoothing 0 fits nothing";
    context->setSmoothing(1.0f);
    ASSERT_FALSE(context->take()->fittedCurves.empty());
    EXPECT_EQ(context->getParameterDataBezier(0).size(), 1);
    context->setSmoothing(0.5f);
    EXPECT_GT(context->getParameterDataBezier(0).size(), 1);
}

TEST_F(RecorderContextTest, TheGettersHandQmlThePointsAndSegments)
{
    CaptureLog log;
    EXPECT_TRUE(context->getParameterDataOriginal(0).isEmpty());
    EXPECT_TRUE(log.has(QtDebugMsg, "getParameterDataOriginal: no curve or points for parameter 0"));
    EXPECT_TRUE(context->getParameterDataBezier(0).isEmpty());
    EXPECT_TRUE(log.has(QtDebugMsg, "getParameterDataBezier: no bezier curves"));

    context->start();
    frames(rec, 3, [](int i) { return static_cast<float>(i * 10); });
    context->stop();
    const QVariantList points = context->getParameterDataOriginal(0);
    ASSERT_EQ(points.size(), 3);
    EXPECT_EQ(points[1].toMap()["time"].toLongLong(), 32);
    EXPECT_EQ(points[1].toMap()["value"].toFloat(), 10.0f);
    const QVariantList segments = context->getParameterDataBezier(0);
    ASSERT_FALSE(segments.isEmpty());
    EXPECT_EQ(segments[0].toMap().keys(), (QStringList{"controlTime1", "controlTime2", "controlValue1", "controlValue2",
                                                       "endTime", "endValue", "startTime", "startValue"}));
    EXPECT_TRUE(context->getParameterDataBezier(6).isEmpty());
    EXPECT_TRUE(log.has(QtDebugMsg, "getParameterDataBezier: invalid parameterIndex 6"));
    EXPECT_TRUE(context->getParameterDataBezier(-1).isEmpty());
    EXPECT_TRUE(log.has(QtDebugMsg, "getParameterDataBezier: invalid displayIndex -1"));
    EXPECT_TRUE(context->getParameterDataOriginal(7).isEmpty());
    EXPECT_TRUE(log.has(QtDebugMsg, "getParameterDataOriginal: invalid parameterIndex 7"));

    context->setExportPhysicsParameters(false);
    EXPECT_TRUE(context->getParameterDataOriginal(3).isEmpty());
    EXPECT_TRUE(log.has(QtDebugMsg, "getParameterDataOriginal: invalid displayIndex 3"));
}

TEST_F(RecorderContextTest, TheModelListFollowsTheSceneAndAGoneModelEndsTheRecording)
{
    QSignalSpy updated(context->modelList(), SIGNAL(modelsUpdated()));
    Model* other = load("Other");
    ASSERT_NE(other, nullptr);
    EXPECT_GE(updated.count(), 1);
    EXPECT_EQ(context->modelList()->rowCount(), 2);
    const int recId = static_cast<int>(rec->id());
    EXPECT_EQ(context->selectedModelId(), recId) << "still there: the selection stays";

    context->start();
    frames(rec, 5, [](int i) { return static_cast<float>(i); });
    updated.clear();
    ASSERT_TRUE(scene->removeModel(rec));
    EXPECT_GE(updated.count(), 1);
    EXPECT_EQ(context->modelList()->rowCount(), 1);
    EXPECT_FALSE(context->recording());
    if (scene->currentModel()) {
        EXPECT_EQ(context->selectedModelId(), static_cast<int>(scene->currentModel()->id()));
        EXPECT_EQ(rowIds(), (QStringList{"Solo"}));
    }
}

class RecorderExportTest : public RecorderContextTest
{
protected:
    void record()
    {
        context->start();
        frames(rec, 90, [](int i) { return static_cast<float>(std::sin(i * 0.1) * 20.0); });
        context->stop();
    }
    QString target() const { return root.filePath("out/take.motion3.json"); }
};

TEST_F(RecorderExportTest, TheTakeIsWrittenAndTheFrameworkReadsItBack)
{
    QDir().mkpath(root.filePath("out"));
    core->settings()->setAnimationFps(60);
    record();
    saveAnswer = QUrl::fromLocalFile(target());
    context->exportMotionData();
    ASSERT_EQ(saveDialogs.size(), 1);
    EXPECT_EQ(saveDialogs[0], "Export Motion Data " + root.filePath("Rec")) << "a model without motions: its folder";
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(root.filePath("out")));
    const QByteArray bytes = readFile(target());
    const QJsonObject json = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(json["Version"].toInt(), 3);
    EXPECT_EQ(json["Meta"]["Fps"].toDouble(), 60.0);
    EXPECT_EQ(json["Meta"]["CurveCount"].toInt(), 1) << "only RecA moved";
    EXPECT_EQ(json["Curves"][0]["Id"].toString(), "RecA");
    EXPECT_EQ(json["Curves"][0]["Segments"][2].toInt(), 1) << "Bezier at smoothing 0.5";

    using Vexalo::Morvex::Framework::MorvexMotion;
    MorvexMotion* motion =
        MorvexMotion::Create(bytes.constData(), static_cast<int>(bytes.size()), nullptr, nullptr, true);
    ASSERT_NE(motion, nullptr);
    ASSERT_NE(motion->GetContent(), nullptr);
    const auto& raw = curve("RecA").points;
    const float first = static_cast<float>(raw.front().timeMs);
    for (const auto& p : raw)
        EXPECT_NEAR(motion->GetContent()->EvaluateCurve(0, (p.timeMs - first) / 1000.0f, false, 0.0f), p.value, 1.0)
            << p.timeMs;
    Vexalo::Morvex::Framework::MorvexFramework::DeleteObject(motion);
}

// The save dialog starts in the model's motions folder, and a name typed without the ending
// gets it, so the motion lists see the take.
TEST_F(RecorderExportTest, ATakeNamedWithoutItsEndingIsAMotionFileInTheModelsMotionsFolder)
{
    const QString motions = root.filePath("Rec/motions");
    ASSERT_TRUE(QDir().mkpath(motions));
    record();
    saveAnswer = QUrl::fromLocalFile(motions + "/take1");
    context->exportMotionData();
    ASSERT_EQ(saveDialogs.size(), 1);
    EXPECT_EQ(saveDialogs[0], "Export Motion Data " + motions);
    EXPECT_FALSE(QFileInfo::exists(motions + "/take1"));
    const QJsonObject json = QJsonDocument::fromJson(readFile(motions + "/take1.motion3.json")).object();
    EXPECT_EQ(json["Version"].toInt(), 3) << "no motion file take1.motion3.json";
}

TEST_F(RecorderExportTest, RefusalsLeaveNoFileAndAFailedWriteKeepsTheEarlierOne)
{
    CaptureLog log;
    context->exportMotionData();
    EXPECT_TRUE(log.has(QtWarningMsg, "No motion data to export"));
    EXPECT_TRUE(saveDialogs.isEmpty());

    record();
    context->exportMotionData();
    EXPECT_TRUE(log.has(QtDebugMsg, "Export cancelled"));

    saveAnswer = QUrl::fromLocalFile(target());
    ASSERT_TRUE(writeFile(target(), "earlier"));
    parameters()->setAllChecked(false);
    context->exportMotionData();
    EXPECT_TRUE(log.has(QtWarningMsg, "No parameters with changing values"));
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to convert motion data"));

    // Only single frames checked: the writer finds no points at all.
    context->start();
    frame(rec, {{"RecA", 1.0f}});
    context->stop();
    parameters()->setAllChecked(true);
    context->exportMotionData();
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to convert motion data Invalid motion point!"));
    EXPECT_EQ(readFile(target()), "earlier");
    EXPECT_TRUE(opened.isEmpty());

    // A file whose name leaves no room for the temporary file beside it: the write fails.
    const QString longName = root.filePath("out/" + QString(255 - 13, QLatin1Char('x')) + ".motion3.json");
    ASSERT_TRUE(writeFile(longName, "earlier"));
    record();
    parameters()->setAllChecked(true);
    saveAnswer = QUrl::fromLocalFile(longName);
    context->exportMotionData();
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to open file for writing: \"" + longName.toStdString() + "\""));
    EXPECT_EQ(readFile(longName), "earlier");
    EXPECT_TRUE(opened.isEmpty());

    saveAnswer = QUrl("https://example.org/take.motion3.json");
    context->exportMotionData();
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to open file for writing: \"https://example.org/take.motion3.json\""));
}

} // namespace
