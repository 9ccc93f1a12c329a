#include "qml/parameter/CurveEditor.h"

#include <cmath>
#include <functional>
#include <limits>

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "ParameterFixture.h"
#include "framework/LogCapture.h"
#include "qml/parameter/CurvePointEditor.h"
#include "qtex/Dialogs.h"
#include "tracking/control/VexaloControlParameter.h"

using namespace Vexalo::Orvena;
using Viza::Qml::CurveEditor;
using Type = Framework::Curve::InterpolationType;

namespace {

QPointF item(double x, double y)
{
    return {53 + 256 * x, 275 - 256 * y};
}

class CurveEditorTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ParameterTest::LiveModel::startFramework(); }
    static void TearDownTestSuite() { Framework::disposeFramework(); }

    void SetUp() override
    {
        ASSERT_TRUE(live.loaded);
        live.connect({"ParamEyeOpen", "ParamD44", "ParamD38", "ParamD25", "ParamFlat"}, "ParamAngleX");
        QtEx::setMessageBoxPresenter([this](const QtEx::MessageBoxRequest& request) {
            boxes << request.title + QLatin1Char('|') + request.text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override { QtEx::setMessageBoxPresenter({}); }

    // An editor over the control, with the point (0.5, 0.5) added and selected.
    std::unique_ptr<CurveEditor> editorWithPoint(const QString& id)
    {
        auto* control = new Viza::VexaloControlParameter(id, live.model);
        auto editor = std::make_unique<CurveEditor>(control, &painter);
        const QPointF at = item(0.5, 0.5);
        EXPECT_TRUE(editor->add(at.x(), at.y()));
        EXPECT_TRUE(editor->trySelect(at.x(), at.y()));
        return editor;
    }
    const Framework::Curve& curve(const QString& id) const { return live.settings()->curve(id); }
    QVector2D point(const QString& id, int index) const { return curve(id).keyframes[index].point; }

    ParameterTest::LiveModel live;
    Viza::CurvePainter painter;
    QStringList boxes;
};

} // namespace

TEST_F(CurveEditorTest, SnappingPullsTowardsTheGridAndTheDefaultLine)
{
    // pointer (curve space) -> where the key frame lands; default lines 0.44, 0.38, 25/64.
    const struct { const char* id; double x, y; float expectX, expectY; } cases[] = {
        {"ParamD44", 0.265, 0.7, 0.25f, 0.7f},       // 0.015 right of 0.25: snaps
        {"ParamD44", 0.271, 0.7, 0.271f, 0.7f},      // 0.021: stays
        {"ParamD44", 0.6, 0.45, 0.6f, 0.44f},        // the default line, 0.01 away
        {"ParamD44", 0.6, 0.38, 0.6f, 0.375f},       // the grid line 0.375 beats the default 0.06 away
        {"ParamD38", 0.6, 0.378, 0.6f, 0.38f},       // the default 0.002 away beats the grid 0.003 away
        {"ParamD25", 0.6, 0.3828125, 0.6f, 0.390625f}, // equal distances: the default line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
        auto editor = editorWithPoint(c.id);
        editor->setSnapEnabled(true);
        const QPointF at = item(c.x, c.y);
        ASSERT_TRUE(editor->move(at.x(), at.y(), 1));
        EXPECT_NEAR(point(c.id, 1).x(), c.expectX, 1e-5);
        EXPECT_NEAR(point(c.id, 1).y(), c.expectY, 1e-5);
        editor->setSnapEnabled(false);
        live.settings()->setCurveJson(c.id, Framework::Curve().toJson());
    }
}

TEST_F(CurveEditorTest, EqualEndsRefuseEveryMoveOnlyWhileSnapping)
{
    auto editor = editorWithPoint("ParamFlat");
    const QPointF to = item(0.3, 0.3);
    editor->setSnapEnabled(true);
    EXPECT_FALSE(editor->move(to.x(), to.y(), 1));
    EXPECT_EQ(point("ParamFlat", 1), QVector2D(0.5f, 0.5f));
    // Writing the value box of a flat parameter does nothing either.
    editor->setSelectedY(5.0f);
    EXPECT_EQ(point("ParamFlat", 1), QVector2D(0.5f, 0.5f));
    editor->setSnapEnabled(false);
    EXPECT_TRUE(editor->move(to.x(), to.y(), 1));
    EXPECT_NEAR(point("ParamFlat", 1).x(), 0.3f, 1e-5);
}

TEST_F(CurveEditorTest, HistoryKeepsAHundredSnapshotsAndDropsTheRedoBranch)
{
    auto editor = editorWithPoint("ParamEyeOpen");
    // The constructor recorded the identity curve; record the added point as well.
    editor->pushState();
    ASSERT_EQ(editor->historySize(), 2);
    QStringList recorded{live.settings()->curveJson("ParamEyeOpen")};
    for (int i = 0; i < 99; ++i) {
        live.settings()->setCurveSelection("ParamEyeOpen", 1, Framework::CurvePointType::AnchorPoint);
        const QPointF at = item(0.5, 0.001 * (i + 1));
        ASSERT_TRUE(editor->move(at.x(), at.y(), 1));
        editor->pushState();
        recorded << live.settings()->curveJson("ParamEyeOpen");
    }
    // 101 entries were recorded: the identity curve went, 100 remain.
    EXPECT_EQ(editor->historySize(), 100);
    EXPECT_EQ(editor->historyPosition(), 100);
    for (int i = 0; i < 99; ++i)
        editor->undo();
    EXPECT_EQ(editor->historyPosition(), 1);
    EXPECT_EQ(live.settings()->curveJson("ParamEyeOpen"), recorded.first());
    editor->undo();
    EXPECT_EQ(editor->historyPosition(), 1);
    EXPECT_EQ(live.settings()->curveJson("ParamEyeOpen"), recorded.first());

    editor->redo();
    EXPECT_EQ(live.settings()->curveJson("ParamEyeOpen"), recorded[1]);
    // A new edit after an undo: nothing is left to redo.
    live.settings()->setCurveSelection("ParamEyeOpen", 1, Framework::CurvePointType::AnchorPoint);
    const QPointF at = item(0.5, 0.9);
    ASSERT_TRUE(editor->move(at.x(), at.y(), 1));
    editor->pushState();
    const QString latest = live.settings()->curveJson("ParamEyeOpen");
    EXPECT_EQ(editor->historySize(), 3);
    editor->redo();
    EXPECT_EQ(live.settings()->curveJson("ParamEyeOpen"), latest);
    editor->undo();
    EXPECT_EQ(live.settings()->curveJson("ParamEyeOpen"), recorded[1]);
    // Restoring a snapshot clears the selection.
    EXPECT_EQ(editor->selectedIndex(), -1);
}

// A run of arrow-key nudges is one undo step of its own, whatever ends it: an undo, a selection,
// an edit of another kind.
TEST_F(CurveEditorTest, ARunOfNudgesIsOneHistoryEntry)
{
    const auto nudgeRun = [](CurveEditor& editor) {
        for (int i = 0; i < 3; ++i)
            editor.nudge(0.01f, 0.0f);
        editor.nudge(0.0f, 0.01f);
    };
    struct Case
    {
        const char* endedBy;
        std::function<void(CurveEditor&)> end;
    };
    const Case cases[] = {
        {"the undo itself", [](CurveEditor&) {}},
        {"selecting again",
         [](CurveEditor& e) { EXPECT_TRUE(e.trySelect(item(0.53, 0.51).x(), item(0.53, 0.51).y())); }},
        {"a value box", [](CurveEditor& e) { e.setSelectedY(0.51f); }},
        {"a mode", [](CurveEditor& e) { e.setLinearMode(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endedBy);
        live.settings()->setCurveJson("ParamEyeOpen", Framework::Curve().toJson());
        auto editor = editorWithPoint("ParamEyeOpen");
        editor->pushState();
        const QString before = live.settings()->curveJson("ParamEyeOpen");
        const int position = editor->historyPosition();
        nudgeRun(*editor);
        EXPECT_NEAR(point("ParamEyeOpen", 1).x(), 0.53f, 1e-4);
        EXPECT_NEAR(point("ParamEyeOpen", 1).y(), 0.51f, 1e-4);
        const QString nudged = live.settings()->curveJson("ParamEyeOpen");
        c.end(*editor);
        const QString after = live.settings()->curveJson("ParamEyeOpen");
        editor->undo();
        if (after != nudged) {
            // The other edit is a step of its own, after the nudges'.
            EXPECT_EQ(live.settings()->curveJson("ParamEyeOpen"), nudged);
            editor->undo();
        }
        EXPECT_EQ(live.settings()->curveJson("ParamEyeOpen"), before);
        EXPECT_EQ(editor->historyPosition(), position);
        editor->redo();
        EXPECT_EQ(live.settings()->curveJson("ParamEyeOpen"), nudged);
    }
}

TEST_F(CurveEditorTest, ResetReturnsToTheSavedCurveAndNeedsOne)
{
    auto editor = editorWithPoint("ParamEyeOpen");
    const QString identity = Framework::Curve().toJson();
    EXPECT_EQ(editor->baselineJson(), identity);
    editor->resetCurve();
    EXPECT_EQ(live.settings()->curveJson("ParamEyeOpen"), identity);
    EXPECT_EQ(editor->historySize(), 2);

    // Made while the control had no curve: nothing to return to, even once it has one.
    auto* automation = new Viza::VexaloControlParameter("ParamAngleX", live.model);
    CurveEditor empty(automation, &painter);
    EXPECT_TRUE(empty.baselineJson().isEmpty());
    EXPECT_EQ(empty.historySize(), 1);
    live.connect({"ParamAngleX"});
    live.settings()->addCurvePoint("ParamAngleX", {0.5f, 0.1f});
    const QString edited = live.settings()->curveJson("ParamAngleX");
    empty.resetCurve();
    EXPECT_EQ(live.settings()->curveJson("ParamAngleX"), edited);
    EXPECT_EQ(empty.historySize(), 1);
}

TEST_F(CurveEditorTest, ValueBoxesWriteTheSelectedAnchorInTheParametersUnits)
{
    auto editor = editorWithPoint("ParamD44");
    QSignalSpy x(editor.get(), &CurveEditor::selectedXChanged);
    editor->setSelectedX(37);
    EXPECT_NEAR(point("ParamD44", 1).x(), 0.37f, 1e-5);
    EXPECT_NEAR(editor->selectedX(), 37.0f, 1e-3);
    EXPECT_GE(x.count(), 1);
    editor->setSelectedY(0.0f); // the minimum
    EXPECT_EQ(point("ParamD44", 1).y(), 0.0f);
    editor->setSelectedY(75.0f);
    EXPECT_NEAR(editor->selectedY(), 75.0f, 1e-3);
    EXPECT_TRUE(editor->movable());
    EXPECT_TRUE(editor->pointSelected());

    // Numbers that are none never reach the curve.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    editor->setSelectedX(nan);
    editor->setSelectedY(inf);
    editor->setNormalizedSelectedY(-inf);
    EXPECT_FALSE(editor->add(nan, 100));
    EXPECT_FALSE(editor->move(100, inf, 1));
    EXPECT_FALSE(editor->trySelect(nan, nan));
    EXPECT_FALSE(editor->tryPreSelect(inf, 0));
    for (const auto& k : curve("ParamD44").keyframes)
        EXPECT_TRUE(std::isfinite(k.point.x()) && std::isfinite(k.point.y()));
    EXPECT_NEAR(point("ParamD44", 1).x(), 0.37f, 1e-5);
}

TEST_F(CurveEditorTest, ModesSetTheSelectedKeyFramesTypeAndRecordIt)
{
    auto editor = editorWithPoint("ParamEyeOpen");
    EXPECT_TRUE(editor->linearMode());
    QSignalSpy bezier(editor.get(), &CurveEditor::bezierModeChanged);
    const int before = editor->historySize();
    editor->setBezierMode(true);
    EXPECT_EQ(curve("ParamEyeOpen").keyframes[1].type, Type::Bezier);
    EXPECT_TRUE(editor->bezierMode());
    EXPECT_FALSE(editor->linearMode());
    EXPECT_EQ(editor->historySize(), before + 1);
    EXPECT_EQ(bezier.count(), 1);
    editor->setBezierMode(true); // unchanged
    EXPECT_EQ(editor->historySize(), before + 1);
    editor->setStepMode(true);
    EXPECT_TRUE(editor->stepMode());
    editor->setInvertStepMode(true);
    EXPECT_TRUE(editor->invertStepMode());
    EXPECT_EQ(editor->currentPointEditor(), editor->pointEditor(1));
    EXPECT_TRUE(editor->pointEditor(1)->invertStepMode());

    // A kind outside the five (a hand-edited file) reads as none of the four.
    live.settings()->curve("ParamEyeOpen").keyframes[1].type = Type(9);
    EXPECT_FALSE(editor->linearMode() || editor->stepMode() || editor->invertStepMode() || editor->bezierMode());
}

TEST_F(CurveEditorTest, AddingRemovingAndSelectingGoThroughTheControlsRules)
{
    auto editor = editorWithPoint("ParamEyeOpen");
    EXPECT_EQ(editor->selectedIndex(), 1);
    const QPointF same = item(0.5, 0.8);
    EXPECT_FALSE(editor->add(same.x(), same.y())); // a key frame has that x
    const QPointF outside = item(1.2, 0.5);
    EXPECT_FALSE(editor->add(outside.x(), outside.y()));
    EXPECT_EQ(curve("ParamEyeOpen").keyframes.size(), 3);

    EXPECT_TRUE(editor->remove());
    EXPECT_EQ(curve("ParamEyeOpen").keyframes.size(), 2);
    // Nothing selected: reported with the box.
    EXPECT_FALSE(editor->remove());
    EXPECT_EQ(boxes, QStringList{"Error|[E300]Failed to remove."});
    // An end key frame is selected, and refused without a box.
    const QPointF end = item(1, 1);
    EXPECT_TRUE(editor->trySelect(end.x(), end.y()));
    EXPECT_FALSE(editor->movable());
    EXPECT_FALSE(editor->remove());
    EXPECT_EQ(boxes.size(), 1);

    // Adding to a control without a curve is reported with its box.
    auto* automation = new Viza::VexaloControlParameter("ParamAngleX", live.model);
    CurveEditor noCurve(automation, &painter);
    const QPointF middle = item(0.5, 0.5);
    EXPECT_FALSE(noCurve.add(middle.x(), middle.y()));
    EXPECT_EQ(boxes.last(), "Error|[E300]Failed to add.");
    EXPECT_FALSE(noCurve.trySelect(middle.x(), middle.y()));
}

TEST_F(CurveEditorTest, AGoneControlOrPainterLeavesEverythingInert)
{
    auto* control = new Viza::VexaloControlParameter("ParamEyeOpen", live.model);
    auto* painterGone = new Viza::CurvePainter;
    CurveEditor editor(control, painterGone);
    delete painterGone;
    const QPointF middle = item(0.5, 0.5);
    EXPECT_FALSE(editor.add(middle.x(), middle.y()));
    EXPECT_FALSE(editor.snapEnabled());
    EXPECT_FALSE(editor.showDefault());
    editor.setSnapEnabled(true);
    EXPECT_FALSE(editor.snapEnabled());

    CurveEditor orphan(control, &painter);
    delete control;
    EXPECT_EQ(orphan.selectedIndex(), -1);
    EXPECT_FALSE(orphan.movable() || orphan.pointSelected() || orphan.linearMode());
    EXPECT_EQ(orphan.normalizedSelectedX(), 0.0f);
    EXPECT_FALSE(orphan.add(middle.x(), middle.y()));
    EXPECT_FALSE(orphan.move(middle.x(), middle.y(), 1));
    EXPECT_FALSE(orphan.copyCurveJson());
    EXPECT_FALSE(orphan.pasteCurveJson());
    orphan.undo();
    orphan.resetCurve();
}

TEST_F(CurveEditorTest, ViewSwitchesLiveInTheSharedPainter)
{
    auto editor = editorWithPoint("ParamEyeOpen");
    auto other = editorWithPoint("ParamD44");
    QSignalSpy shown(editor.get(), &CurveEditor::showDefaultChanged);
    editor->setShowDefault(false);
    editor->setSnapEnabled(true);
    EXPECT_FALSE(painter.showDefault());
    EXPECT_FALSE(other->showDefault());
    EXPECT_TRUE(other->snapEnabled());
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.first().first().toBool(), false);
}

TEST_F(CurveEditorTest, PasteTakesOnlyAValidCurveAndRecordsEitherWay)
{
    auto editor = editorWithPoint("ParamEyeOpen");
    QClipboard* clipboard = QGuiApplication::clipboard();

    // A curve copied from another control.
    auto source = editorWithPoint("ParamD44");
    const QPointF at = item(0.5, 0.9);
    ASSERT_TRUE(source->move(at.x(), at.y(), 1));
    ASSERT_TRUE(source->copyCurveJson());
    const QString copied = live.settings()->curveJson("ParamD44");
    EXPECT_EQ(clipboard->text(), copied);
    int entries = editor->historySize();
    EXPECT_TRUE(editor->pasteCurveJson());
    EXPECT_EQ(live.settings()->curveJson("ParamEyeOpen"), copied);
    EXPECT_EQ(editor->historySize(), ++entries);

    const QString valid = copied;
    // A curve of n key frames, each with both handles and numbers at full precision.
    auto curveOf = [](int n) {
        QString text = R"({"keyframes":[{"type":1,"point":{"x":0,"y":0}})";
        for (int i = 1; i < n - 1; ++i)
            text += QStringLiteral(R"(,{"nextControl":{"x":0.3333333333333333,"y":0.6666666666666666},)"
                                   R"("point":{"x":%1,"y":0.5123456789012345},)"
                                   R"("previousControl":{"x":0.3333333333333333,"y":0.6666666666666666},"type":2})")
                        .arg(i / double(n - 1), 0, 'g', 17);
        return text + R"(,{"type":0,"point":{"x":1,"y":1}}]})";
    };
    const QString tooManyFrames = curveOf(Framework::Curve::maxKeyframes + 1);
    // The settings hold curves of up to their own limit, and such a curve copied from another
    // control pastes whole.
    EXPECT_FALSE(CurveEditor::pasteRefusal(curveOf(300)).has_value());
    EXPECT_FALSE(CurveEditor::pasteRefusal(curveOf(Framework::Curve::maxKeyframes)).has_value());
    const QString end = R"(,{"type":0,"point":{"x":1,"y":1}}]})";
    const struct { const char* name; QString text; } refused[] = {
        {"no JSON", "keyframes!"},
        {"empty", ""},
        {"oversized", QString(valid).append(QString(CurveEditor::pasteByteLimit, QLatin1Char(' ')))},
        {"too many key frames", tooManyFrames},
        {"NaN", R"({"keyframes":[{"type":1,"point":{"x":0,"y":NaN}})" + end},
        {"infinite", R"({"keyframes":[{"type":1,"point":{"x":0,"y":1e999}})" + end},
        {"type 7", R"({"keyframes":[{"type":7,"point":{"x":0,"y":0}})" + end},
        {"type 1.5", R"({"keyframes":[{"type":1.5,"point":{"x":0,"y":0}})" + end},
        {"handle ratio 1.5", R"({"keyframes":[{"type":1,"point":{"x":0,"y":0},"nextControl":{"x":1.5,"y":0}})" + end},
        {"not from 0", R"({"keyframes":[{"type":1,"point":{"x":0.1,"y":0}})" + end},
        {"unsorted", R"({"keyframes":[{"type":1,"point":{"x":0,"y":0}},{"type":1,"point":{"x":0.6,"y":0}},{"type":1,"point":{"x":0.4,"y":0}})" + end},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(CurveEditor::pasteRefusal(c.text).has_value());
        clipboard->setText(c.text);
        FrameworkTest::LogCapture log;
        EXPECT_TRUE(editor->pasteCurveJson());
        EXPECT_EQ(live.settings()->curveJson("ParamEyeOpen"), copied);
        EXPECT_EQ(editor->historySize(), std::min(++entries, CurveEditor::historyLimit));
        EXPECT_TRUE(log.contains(QtWarningMsg, "Failed to deserialize!!"));
    }
    EXPECT_FALSE(CurveEditor::pasteRefusal(valid).has_value());
    EXPECT_FALSE(CurveEditor::pasteRefusal(Framework::Curve().toJson()).has_value());
}
