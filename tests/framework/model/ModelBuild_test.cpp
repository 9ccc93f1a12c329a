// Building a model from a record of its files, and its per-frame update.
#include <stdexcept>

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "MotionTestSupport.h"
#include "PhysicsTestSupport.h"
#include "framework/model/Icon.h"
#include "framework/model/Motion.h"
#include "framework/model/Parameter.h"
#include "framework/model/Part.h"
#include "framework/model/Physics.h"

namespace ModelTest {
namespace {

using Vexalo::Morvex::Framework::Ex::FileErrorType;
using Vexalo::Morvex::Framework::Ex::FileType;
using std::chrono::milliseconds;

// Lets a test read what the live layer reads.
class InspectedModel : public Fw::Model
{
public:
    QStringList errors() const { return motionLoadErrors; }
};

struct ErrorCase
{
    const char* name;
    Fw::ModelFiles files;
    FileErrorType error;
    FileType file;
    std::string path;
    std::string message;
};

TEST(ModelBuild, RequiredFilesEndTheBuildWithTheirError)
{
    startFramework();
    const QByteArray moc = mocBytes(moc3::sampleModel(6));
    Fw::ModelFiles noMoc = filesOf(moc);
    noMoc.entries.remove("small.moc3");
    Fw::ModelFiles tooNew = filesOf(mocBytes(moc3::sampleModel(6), 7));
    Fw::ModelFiles truncated = filesOf(moc.left(moc.size() / 2));
    Fw::ModelFiles noTexture = filesOf(moc);
    noTexture.entries.remove("small.png");
    const ErrorCase cases[] = {
        {"no moc", noMoc, FileErrorType::Empty, FileType::Moc, "small.moc3", "Failed to load moc! Empty file."},
        {"version 7", tooNew, FileErrorType::InvalidMocVersion, FileType::Moc, "small.moc3",
         "current 6:moc3 file version 5.3.00"},
        {"truncated", truncated, FileErrorType::InvalidMoc, FileType::Moc, "small.moc3", "inconsistent moc"},
        {"no texture", noTexture, FileErrorType::Empty, FileType::Texture, "small.png", ""},
    };
    for (const ErrorCase& c : cases) {
        Fw::Model model;
        const auto error = model.setModelFiles(c.files);
        ASSERT_TRUE(error.has_value()) << c.name;
        ASSERT_EQ(error->errors.size(), 1u);
        EXPECT_EQ(error->errors[0].error, c.error) << c.name;
        EXPECT_EQ(error->errors[0].file, c.file) << c.name;
        EXPECT_EQ(error->errors[0].path, c.path) << c.name;
        EXPECT_EQ(error->errors[0].message, c.message) << c.name;
    }
    Fw::Model model;
    model.setModelFiles(noMoc);
    EXPECT_TRUE(model.parameters().isEmpty());
}

TEST(ModelBuild, MocVersionsHaveTheirNames)
{
    EXPECT_EQ(Fw::mocVersionText(0), "0:Unknown");
    EXPECT_EQ(Fw::mocVersionText(1), "1:moc3 file version 3.0.00 - 3.2.07");
    EXPECT_EQ(Fw::mocVersionText(5), "5:moc3 file version 5.0.00");
    EXPECT_EQ(Fw::mocVersionText(6), "6:moc3 file version 5.3.00");
    EXPECT_EQ(Fw::mocVersionText(7), "x:Unknown");
}

TEST(ModelBuild, ATextureThatIsNoPngThrowsAfterTheMoc)
{
    startFramework();
    Fw::ModelFiles files = filesOf(mocBytes(moc3::sampleModel(6)));
    // A picture in a format Qt writes without a plug-in: a format plug-in that encodes (the
    // JPEG one) leaves thread-local blocks the sanitized run's leak check cannot walk.
    QImage image(2, 2, QImage::Format_RGB32);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "BMP"));
    files.entries.insert("small.png", bmp);
    Fw::Model model;
    try {
        model.setModelFiles(files);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to load texture! Unexpected format.");
    }
    EXPECT_TRUE(model.isLoaded());
    EXPECT_FALSE(model.parameters().isEmpty());
}

class ModelBuildTest : public ModelFixture
{
protected:
    InspectedModel* buildInspected(const Fw::ModelFiles& files)
    {
        auto model = std::make_unique<InspectedModel>();
        counts = std::make_unique<QSignalSpy>(model.get(), &Fw::Model::motionCountChanged);
        const auto error = model->setModelFiles(files);
        EXPECT_FALSE(error.has_value());
        auto* raw = model.get();
        models.push_back(std::move(model));
        return raw;
    }

    std::unique_ptr<QSignalSpy> counts;
};

TEST_F(ModelBuildTest, MotionsFromTheModelFileAndTheLiveSettings)
{
    Fw::ModelFiles files = filesOf(mocBytes(moc3::sampleModel(6)));
    files.motions = {{.file = "a.motion3.json", .group = "Idle"}, {.file = "gone.motion3.json", .group = "Tap"}};
    files.entries.insert("a.motion3.json", motionJson({}));
    files.entries.insert("extra.motion3.json", motionJson({}));
    files.entries.insert("broken.motion3.json", "{\"Meta\": {\"Duration\": 1");
    for (const char* key : {"Stop", "Clear", "a.motion3.json", "gone.motion3.json", "extra.motion3.json",
                            "broken.motion3.json", "absent.motion3.json"})
        files.document.addMotionProperty(key);
    files.document.motions[4].event = "Loop";
    files.entries.insert("ico_small.png", pngBytes(5, 5));
    FrameworkTest::LogCapture log;
    InspectedModel* model = buildInspected(files);
    ASSERT_NE(model, nullptr);

    QStringList names;
    for (const Fw::Motion* motion : model->motions())
        names.append(motion->name());
    EXPECT_EQ(names, (QStringList{"a.motion3.json", "extra.motion3.json"}));
    EXPECT_EQ(model->findMotionByName("extra.motion3.json")->group(), "Loop");
    const QStringList errors = model->errors();
    ASSERT_EQ(errors.size(), 3);
    EXPECT_EQ(errors[0], "gone.motion3.json\nMotion file not found.");
    EXPECT_TRUE(errors[1].startsWith("broken.motion3.json\n")) << errors[1].toStdString();
    EXPECT_GT(errors[1].size(), QString("broken.motion3.json\n").size());
    EXPECT_EQ(errors[2], "absent.motion3.json\nMotion file not found.");
    EXPECT_TRUE(log.contains(QtWarningMsg, "Failed to load motion! No file. gone.motion3.json"));
    // The live settings added one motion, announced; the model file's were not.
    ASSERT_EQ(counts->count(), 1);
    EXPECT_EQ(counts->at(0).at(0).toInt(), 2);
    EXPECT_TRUE(model->isIdleMotionEnabled());
    const Fw::Icon* icon = model->findChild<Fw::Icon*>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->image().size(), QSize(5, 5));
}

TEST_F(ModelBuildTest, PhysicsWeightsFromTheLiveSettings)
{
    Fw::ModelFiles files = filesOf(mocBytes(moc3::sampleModel(6)));
    files.physics = "small.physics3.json";
    files.entries.insert("small.physics3.json", physicsJson(RigDoc{}));
    files.document.physicsWeight.whole = 0.5f;
    files.document.physicsWeight.values = {0.25f, 0.75f};
    FrameworkTest::LogCapture log;
    Fw::Model* model = build(files);
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Failed to import physics weight 2 1"));
    EXPECT_EQ(model->physics()->outputWeights(), QList<float>{1.0f});
    EXPECT_TRUE(model->physics()->hasOutputParameter("ParamHairSwing"));
    EXPECT_FALSE(model->physics()->hasOutputParameter("ParamAngleX"));

    Fw::VizaSettingsDocument fitting;
    fitting.physicsWeight.whole = 0.0f;
    fitting.physicsWeight.values = {0.5f};
    model->applyVizaSettings(fitting);
    EXPECT_EQ(model->physics()->outputWeights(), QList<float>{0.5f});
    // Whole weight 0: the physics output stays at its parameter's default.
    Fw::Parameter* angle = model->parameter("ParamAngleX");
    Fw::Parameter* hair = model->parameter("ParamHairSwing");
    for (int i = 0; i < 30; ++i) {
        angle->setBaseValue(i % 10 < 5 ? 30.0f : -30.0f);
        model->update(16'666'667, 60.0f);
        EXPECT_EQ(hair->value(), hair->defaultValue());
    }
}

class ModelUpdateTest : public ModelFixture
{
protected:
    Fw::Model* withMotions(const std::vector<std::pair<std::string, QByteArray>>& motions, bool physics = false)
    {
        Fw::ModelFiles files = filesOf(mocBytes(moc3::sampleModel(6)));
        for (const auto& [file, bytes] : motions) {
            files.entries.insert(QString::fromStdString(file), bytes);
            files.motions.push_back({.file = file, .group = "Group"});
        }
        if (physics) {
            files.physics = "small.physics3.json";
            files.entries.insert("small.physics3.json", physicsJson(RigDoc{}));
        }
        return build(files);
    }
};

TEST_F(ModelUpdateTest, TheFirstUpdateComputesThePoseWithoutTime)
{
    Fw::Model* model = withMotions({{"a.motion3.json", motionJson({})}});
    ASSERT_NE(model, nullptr);
    model->setIdleMotionEnabled(false);
    QSignalSpy time(model, &Fw::Model::modelTimeChanged);
    Fw::Parameter* eye = model->parameter("ParamEyeOpen");
    eye->setBaseValue(0.25f);
    eye->setOverrideValue(0.75f);
    model->update(0, 60.0f);
    ASSERT_EQ(time.count(), 1);
    EXPECT_EQ(time.at(0).at(0).value<milliseconds>(), milliseconds(0));
    EXPECT_EQ(eye->value(), 0.75f);
    eye->resetOverrideValue();
    model->update(1'999'999, 60.0f);
    EXPECT_EQ(eye->value(), 0.25f);
    EXPECT_EQ(model->modelTime(), milliseconds(1));
}

TEST_F(ModelUpdateTest, AnIdleMotionStartsWhenNothingPlaysAndStopsForAnother)
{
    Fw::Model* model = withMotions({{"idle1.motion3.json", motionJson({})},
                                    {"idle2.motion3.json", motionJson({})},
                                    {"tap.motion3.json", motionJson({})}});
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->isIdleMotionEnabled());
    model->update(16'000'000, 60.0f);
    EXPECT_EQ(model->motions()[0]->playing() + model->motions()[1]->playing(), 0) << "no Idle motion yet";

    model->motions()[0]->setGroup("Idle", {});
    model->motions()[1]->setGroup("Idle", {});
    model->update(16'000'000, 60.0f);
    const int idlePlaying = model->motions()[0]->playing() + model->motions()[1]->playing();
    EXPECT_EQ(idlePlaying, 1);
    EXPECT_FALSE(model->motions()[2]->playing());

    ASSERT_TRUE(model->motions()[2]->start());
    model->update(16'000'000, 60.0f);
    EXPECT_FALSE(model->motions()[0]->playing());
    EXPECT_FALSE(model->motions()[1]->playing());
    EXPECT_TRUE(model->motions()[2]->playing());

    // Switched off, nothing starts by itself.
    model->stopAllMotions();
    model->setIdleMotionEnabled(false);
    model->update(16'000'000, 60.0f);
    for (const Fw::Motion* motion : model->motions())
        EXPECT_FALSE(motion->playing());
}

TEST_F(ModelUpdateTest, ValuesAreLayeredAndNeverAccumulate)
{
    // The motion holds ParamAngleX at 20; an expression-like override and a pre-physics
    // value come on top, and a part's opacity override after the pose.
    Fw::Model* model = withMotions({{"hold.motion3.json", motionJson({.curves = {{"ParamAngleX", {20.0f, 20.0f}}},
                                                                     .fadeIn = 0.0f,
                                                                     .fadeOut = 0.0f})}});
    ASSERT_NE(model, nullptr);
    model->setIdleMotionEnabled(false);
    Fw::Parameter* angle = model->parameter("ParamAngleX");
    Fw::Parameter* eye = model->parameter("ParamEyeOpen");
    model->motions()[0]->setGroup("Loop", {});
    ASSERT_TRUE(model->motions()[0]->start());
    for (int i = 0; i < 5; ++i)
        model->update(20'000'000, 60.0f);
    EXPECT_NEAR(angle->value(), 20.0f, 1e-4f);
    EXPECT_NEAR(angle->baseValue(), 20.0f, 1e-4f) << "the motion's result becomes the base value";

    eye->setPrePhysicsValue(0.5f);
    model->update(20'000'000, 60.0f);
    EXPECT_EQ(eye->value(), 0.5f);
    eye->resetPrePhysicsValue();
    model->update(20'000'000, 60.0f);
    EXPECT_EQ(eye->value(), 1.0f) << "back to the base value: nothing accumulates";

    Fw::Part* face = model->parts()[1];
    face->setOpacity(0.3f);
    model->update(20'000'000, 60.0f);
    EXPECT_FLOAT_EQ(face->opacity(), 0.3f);
}

TEST_F(ModelUpdateTest, AMotionOverridingPhysicsWinsOverItsOutputs)
{
    Fw::Model* model = withMotions({{"hair.motion3.json", motionJson({.curves = {{"ParamHairSwing", {100.0f, 100.0f}}},
                                                                      .fadeIn = 0.0f,
                                                                      .fadeOut = 0.0f})}},
                                   true);
    ASSERT_NE(model, nullptr);
    model->setIdleMotionEnabled(false);
    Fw::Motion* motion = model->motions()[0];
    motion->setGroup("Loop", {});
    ASSERT_TRUE(motion->start());
    Fw::Parameter* angle = model->parameter("ParamAngleX");
    Fw::Parameter* hair = model->parameter("ParamHairSwing");
    const auto swing = [&] {
        for (int i = 0; i < 20; ++i) {
            angle->setBaseValue(i % 10 < 5 ? 30.0f : -30.0f);
            model->update(16'666'667, 60.0f);
        }
    };
    swing();
    EXPECT_NE(hair->value(), 100.0f) << "physics writes over the motion";
    motion->setOverridingPhysics(true);
    swing();
    EXPECT_NEAR(hair->value(), 100.0f, 1e-3f);
}

TEST_F(ModelUpdateTest, PhysicsStepsAtTheRateAndDropsLongHitches)
{
    RigDoc rig;
    rig.fps = std::nullopt; // stepped at the program's rate
    Fw::ModelFiles files = filesOf(mocBytes(moc3::sampleModel(6)));
    files.physics = "small.physics3.json";
    files.entries.insert("small.physics3.json", physicsJson(rig));
    Fw::Model* model = build(files);
    ASSERT_NE(model, nullptr);
    model->setIdleMotionEnabled(false);
    Fw::Parameter* angle = model->parameter("ParamAngleX");
    Fw::Parameter* hair = model->parameter("ParamHairSwing");
    angle->setBaseValue(30.0f);
    for (int i = 0; i < 10; ++i)
        model->update(40'000'000, 60.0f);
    const float moving = hair->value();
    EXPECT_NE(moving, hair->defaultValue());
    // A hitch of six seconds drops the time: no step, the value stays where the last
    // interpolation put it.
    model->update(6'000'000'000, 60.0f);
    EXPECT_TRUE(std::isfinite(hair->value()));
    // A physics rate far beyond reason still ends the frame.
    model->update(4'000'000'000, 1e9f);
    EXPECT_TRUE(std::isfinite(hair->value()));
    // No rate and no rate in the file: no evaluation, only the weighting.
    model->update(40'000'000, 0.0f);
    EXPECT_TRUE(std::isfinite(hair->value()));
}

} // namespace
} // namespace ModelTest
