// Stored start-up scenes: the layout's model and item records, as the user's settings file may
// hold them after any edit, restored by the live core as it does at start-up. Models are the
// demo character, a picture and files that are not there; every number, index, identifier,
// colour and list of a record comes from the input. No crash, no read past a buffer, no leak.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <limits>
#include <string>

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QStandardPaths>

#include "FuzzSupport.h"
#include "ProcessFolder.h"
#include "QtFuzzSupport.h"
#include "core/VizaCore.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "framework/model/Drawable.h"
#include "core/settings/SceneIniLayout.h"
#include "core/settings/Settings.h"
#include "demo-character/Generator.h"
#include "framework/model/testing/ModelIdReset.h"

namespace {

using namespace Vexalo::Orvena::Viza;

// Reads the input front to back; past its end every value is zero.
class Input
{
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    bool flag() { return byte() & 1; }
    int small(int count) { return count > 0 ? byte() % count : 0; }
    std::int32_t integer()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= std::uint32_t(byte()) << (8 * i);
        return std::int32_t(value);
    }
    // A stored index: mostly near the lists it points into, sometimes anything at all.
    int index() { return flag() ? small(6) - 1 : integer(); }
    float number()
    {
        switch (small(8)) {
        case 0:
            return std::numeric_limits<float>::quiet_NaN();
        case 1:
            return std::numeric_limits<float>::infinity();
        case 2:
            return float(integer());
        default:
            return float(std::int8_t(byte())) / 16.0f;
        }
    }
    QString text(const QStringList& known)
    {
        if (!known.isEmpty() && flag())
            return known.at(small(int(known.size())));
        QString value;
        for (int length = small(12); length > 0; --length)
            value.append(QChar(char16_t(byte() | (flag() ? 0x3000 : 0))));
        return value;
    }
    QVector3D vector3() { return {number(), number(), number()}; }
    QVector2D vector2() { return {number(), number()}; }
    QMatrix4x4 matrix()
    {
        QMatrix4x4 m;
        if (flag())
            for (int i = 0; i < 16; ++i)
                m.data()[i] = number();
        return m;
    }
    std::optional<bool> maybeFlag() { return flag() ? std::optional<bool>(flag()) : std::nullopt; }
    std::optional<QColor> colour()
    {
        if (!flag())
            return std::nullopt;
        return QColor::fromRgbF(number(), number(), number(), number());
    }
    QList<int> indices()
    {
        QList<int> list;
        for (int count = small(4); count > 0; --count)
            list.append(index());
        return list;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

struct Fixture
{
    QString folder;
    QString modelJson;
    QString picture;
    QStringList drawableIds;
    QNetworkAccessManager* network = nullptr;
    VizaCore* core = nullptr;
};

Fixture* g_fixture = nullptr;

QList<DrawableSetting> drawableSettings(Input& in)
{
    QList<DrawableSetting> list;
    for (int count = in.small(4); count > 0; --count)
        list.append({in.text(g_fixture->drawableIds), in.maybeFlag(), in.maybeFlag(), in.colour(), in.colour()});
    return list;
}

QList<OffscreenSetting> offscreenSettings(Input& in)
{
    QList<OffscreenSetting> list;
    for (int count = in.small(3); count > 0; --count)
        list.append({in.text({}), in.colour(), in.colour()});
    return list;
}

QList<MotionEventSetting> motionEvents(Input& in)
{
    QList<MotionEventSetting> list;
    for (int count = in.small(3); count > 0; --count)
        list.append({in.index(), in.text({QStringLiteral("Idle"), QStringLiteral("Tap")}), in.flag()});
    return list;
}

QString path(Input& in)
{
    switch (in.small(4)) {
    case 0:
    case 1:
        return g_fixture->modelJson;
    case 2:
        return g_fixture->picture;
    default:
        return QDir(g_fixture->folder).filePath(in.text({}));
    }
}

SceneIniLayout layoutOf(Input& in)
{
    SceneIniLayout layout;
    layout.matrix = in.matrix();
    for (int count = in.small(3); count > 0; --count) {
        ModelGroupSetting model;
        model.path = path(in);
        model.matrix = in.matrix();
        model.order = in.index();
        model.actExpIndices = in.indices();
        model.actMtnIndices = in.indices();
        model.motions = motionEvents(in);
        model.drawables = drawableSettings(in);
        model.offscreens = offscreenSettings(in);
        model.lipSyncEnabled = in.flag();
        layout.modelGroups.append(model);
    }
    for (int count = in.small(4); count > 0; --count) {
        ItemGroupSetting item;
        item.path = path(in);
        item.matrix = in.matrix();
        item.order = in.index();
        item.modelIndex = in.index();
        item.drawableId = in.text(g_fixture->drawableIds);
        item.index0 = in.index();
        item.index1 = in.index();
        item.index2 = in.index();
        item.weight = in.vector3();
        item.controlWeight = in.vector3();
        item.attachPosition = in.vector2();
        item.animationFps = in.integer();
        item.rotationCenter = in.vector3();
        item.visible = in.flag();
        item.locked = in.flag();
        item.effectorWeight = in.number();
        item.actExpIndices = in.indices();
        item.actMtnIndices = in.indices();
        item.motions = motionEvents(in);
        item.reverseHorizontal = in.flag();
        item.reverseVertical = in.flag();
        item.scalingCenter = in.vector2();
        item.attachable = in.flag();
        item.interlayerTargetModelIndex = in.index();
        item.interlayerOrder = in.integer();
        item.wrapTargetModelIndex = in.index();
        item.wrapOrder = in.integer();
        item.drawables = drawableSettings(in);
        item.offscreens = offscreenSettings(in);
        item.imageMultiplyColor = in.colour();
        item.imageScreenColor = in.colour();
        item.physicsWeight = in.number();
        item.breathCycle = in.integer();
        layout.itemGroups.append(item);
    }
    return layout;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static char name[] = "stored_layout_fuzzer";
    fuzz::runtimeIn(fuzz::processFolder(name));
    static int argc = 1;
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    qInstallMessageHandler(fuzz::dropMessage);
    QStandardPaths::setTestModeEnabled(true);
    fuzz::quietCore();
    fuzz::startQuietFramework();

    g_fixture = new Fixture;
    g_fixture->folder = fuzz::processFolder(name).path();
    const auto rig = demo::buildRig(demo::demoCharacter());
    if (!rig)
        std::abort();
    const auto written = demo::writeModelFolder(demo::demoCharacter(), *rig, g_fixture->folder.toStdString());
    if (!written)
        std::abort();
    g_fixture->modelJson = QString::fromStdString(*written);
    g_fixture->picture = QDir(g_fixture->folder).filePath(QStringLiteral("item.png"));
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    picture.save(g_fixture->picture);
    g_fixture->network = new QNetworkAccessManager;
    g_fixture->core = new VizaCore(g_fixture->network);
    g_fixture->core->settings()->setAutoCamera(false);
    g_fixture->core->settings()->setAutoBlinkEnabled(false);
    // The drawable ids the records name, from one load of the model.
    auto* probe = new Scene(g_fixture->core->sceneManager());
    if (auto model = probe->restoreModel(QUrl::fromLocalFile(g_fixture->modelJson), QMatrix4x4(), 0, {}, {}))
        for (const auto* drawable : (*model)->drawables())
            g_fixture->drawableIds.append(drawable->id());
    delete probe;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    VizaCore& core = *g_fixture->core;
    core.settings()->setSceneIniLayout(layoutOf(in));
    try {
        core.createInitialScene();
    } catch (const std::exception&) {
    }
    for (Scene* scene : core.scenes())
        core.removeScene(scene);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Vexalo::Orvena::Framework::resetModelIdsForTesting();
    return 0;
}
