// The demo character driven live by a camera face, a phone and hands, frame by frame: the
// model's merged source values, every parameter it ends the frame with and its placement
// (through the default connections, the object layer and the core update) are compared bit for
// bit with the record kept beside this test, so a faster frame cannot change a single value
// unnoticed.
// VIZA_UPDATE_GOLDENS=1 writes the record instead.
#include <cmath>
#include <map>
#include <string>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "framework/model/Parameter.h"
#include "support/FrameRecord.h"
#include "tracking/SourceAttributes.h"
#include "tracking/TrackingClock.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

viza_test::FrameRecord& record()
{
    static viza_test::FrameRecord kept(std::string(VIZA_CORE_RECORD_DIR) + "/live_frame_outputs.txt");
    return kept;
}

QString demoModelJson(const QString& folder)
{
    const QStringList found = QDir(folder).entryList({QStringLiteral("*.model3.json")}, QDir::Files);
    return found.isEmpty() ? QString() : QDir(folder).filePath(found.first());
}

class LiveFrameRecordTest : public FullCoreTest
{
protected:
    void SetUp() override
    {
        FullCoreTest::SetUp();
        previous = Framework::TrackingClock::setSource([this] { return now; });
    }
    void TearDown() override
    {
        Framework::TrackingClock::setSource(previous);
        FullCoreTest::TearDown();
    }

    qint64 now = 1'700'000'000'000LL * 10000;
    Framework::TrackingClock::Source previous;
};

struct Scenario
{
    const char* name;
    int level;
    bool blinkSync;
};

TEST_F(LiveFrameRecordTest, TheDemoCharacterMovesAsRecorded)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home.path());
    const QString modelJson = demoModelJson(home.path());
    ASSERT_FALSE(modelJson.isEmpty());

    // The program's own attributes, which the registry always lists first.
    const QList<Framework::SourceAttributes::Attribute> own = Framework::SourceAttributes::attributes().first(49);
    for (const Scenario scenario :
         {Scenario{"level0", 0, false}, Scenario{"level30-sync", 30, true}, Scenario{"level100", 100, false}}) {
        Settings* settings = core->settings();
        settings->setAutoBlinkEnabled(false);
        settings->setInputCorrectionLevel(scenario.level);
        settings->setBlinkSyncEnabled(scenario.blinkSync);
        auto* scene = new Scene(core->sceneManager());
        auto added = scene->addModel(QUrl::fromLocalFile(modelJson));
        ASSERT_TRUE(added.has_value());
        Model* model = *added;
        qint64 frameNs = 1;
        bool failed = false;
        for (int frame = 0; frame < 240 && !failed; ++frame) {
            // Each attribute moves through its range at a pace and phase of its own; the face
            // and hands come with every second frame, the phone with every frame.
            Framework::SourceParameters face, phone, hands;
            for (qsizetype i = 0; i < own.size(); ++i) {
                const Framework::SourceAttributes::Attribute& a = own[i];
                const float t = 0.5f + 0.5f * std::sin(0.03f * float(frame) * float(1 + i % 5) + float(i));
                const float value = a.min + (a.max - a.min) * t;
                if (a.createdBy != QStringLiteral("orvena VIZA"))
                    continue;
                if (a.group.startsWith(QStringLiteral("Hand")))
                    hands.insert(a.id, value);
                else
                    face.insert(a.id, value);
                if (i % 3 == 0)
                    phone.insert(a.id, a.min + (a.max - a.min) * (1.0f - t));
            }
            if (frame % 2 == 0) {
                model->pushSourceValues(QStringLiteral("Face1"), face, {now, 1.0f, std::nullopt});
                model->pushSourceValues(QStringLiteral("Hands1"), hands, {now, 1.0f, std::nullopt});
            }
            // The phone stops for a while and comes back.
            if (frame < 100 || frame > 160)
                model->pushSourceValues(QStringLiteral("Mobile1"), phone, {now, 0.6f, std::nullopt});
            core->update(frameNs);
            now += 166'667;
            frameNs += 16'666'700;

            viza_test::FrameDigest digest;
            const Framework::SourceParameters values = model->sourceValues();
            std::map<QString, float> sorted;
            for (auto it = values.data().cbegin(); it != values.data().cend(); ++it)
                sorted[it.key()] = it.value();
            for (const auto& [id, value] : sorted)
                digest.add(id, value);
            for (Framework::Parameter* parameter : model->parameters()) {
                digest.add(parameter->id(), parameter->baseValue());
                digest.add(parameter->id(), parameter->value());
            }
            // The placement the transform controls drive.
            digest.add(QStringLiteral("<X>"), model->x());
            digest.add(QStringLiteral("<Y>"), model->y());
            digest.add(QStringLiteral("<Z>"), model->zoom());
            failed = !record().check(scenario.name, frame, digest);
        }
        EXPECT_TRUE(core->removeScene(scene));
    }
}

} // namespace
