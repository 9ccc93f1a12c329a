#pragma once
// The demo character in a folder of its own, loaded as a live model of a scene of the core, with
// files outside it to add (a motion and an expression, and a different file under each of the
// names the model already uses), the message boxes and file dialogs answered by the test, and
// the model's frames driven by the test's own clock.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "actions/HotkeyTrigger.h"
#include "actions/ModelActions.h"
#include "core/CoreFixture.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "framework/model/MotionTestSupport.h"
#include "framework/vizasettings/VizaSettings.h"
#include "qtex/Dialogs.h"

namespace MotionListTest {

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A looping motion of 0.5 s at 10 frames a second without fade times of its own, and an
// expression with its own fade times.
inline QByteArray waveMotion()
{
    return ModelTest::motionJson({.duration = 0.5f, .fps = 10.0f, .loop = true});
}
inline QByteArray winkExpression()
{
    return ModelTest::expressionJson(
        {.parameters = {{"ParamEyeLOpen", 0.0f, "Multiply"}}, .fadeIn = 0.25f, .fadeOut = 0.75f});
}

class ListFixture : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        ASSERT_TRUE(folder.isValid() && outside.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), folder.filePath("Nori"));
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), folder.filePath("Other"));
        ASSERT_TRUE(writeFile(outside.filePath("Wave.motion3.json"), waveMotion()));
        ASSERT_TRUE(writeFile(outside.filePath("Wink.exp3.json"), winkExpression()));
        core->settings()->setAutoBlinkEnabled(false);
        QtEx::setMessageBoxPresenter([this](const QtEx::MessageBoxRequest& request) {
            boxes.append(request);
            return QMessageBox::Ok;
        });
        QtEx::setOpenFilePresenter([this](const QString& caption, const QString& start) {
            dialogs.append({caption, start});
            return dialogAnswer;
        });
        scene = core->createScene();
        model = load("Nori");
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->motionActions().size(), 4);
        ASSERT_EQ(model->expressionActions().size(), 3);
    }
    void TearDown() override
    {
        QtEx::setMessageBoxPresenter(nullptr);
        QtEx::setOpenFilePresenter(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CoreTest::TearDown();
    }

    Model* load(const QString& name)
    {
        auto added = scene->addModel(QUrl::fromLocalFile(folder.filePath(name + "/Nori.model3.json")));
        EXPECT_TRUE(added.has_value());
        Model* m = added.value_or(nullptr);
        if (m)
            m->setupUi();
        return m;
    }
    Framework::VizaSettings* live() const { return model->vizaSettings(); }
    QString home(const QString& relative) const { return folder.filePath("Nori/" + relative); }

    // Frames 34 ms apart on the model's own clock.
    void frames(Model* m, int count)
    {
        for (int i = 0; i < count; ++i) {
            nowNs += 34'000'000;
            m->update(nowNs, 1'700'000'000'000LL * 10'000 + nowNs / 100);
        }
    }
    static void deliverDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const QtEx::MessageBoxRequest& box : boxes)
            texts.append(box.title + ": " + box.text);
        return texts;
    }

    struct Dialog
    {
        QString caption;
        QString folder;
    };

    QTemporaryDir folder;
    QTemporaryDir outside;
    Scene* scene = nullptr;
    Model* model = nullptr;
    QList<QtEx::MessageBoxRequest> boxes;
    QList<Dialog> dialogs;
    QString dialogAnswer;
    qint64 nowNs = 1'000'000'000;
};

} // namespace MotionListTest
