#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStringList>
#include <gtest/gtest.h>
#include <private/qqmlcomponent_p.h>
#include <private/qqmlmetatype_p.h>

namespace {

// The bundles are registered before main: nothing in this test registers them.
TEST(Resources, TheModuleDefinitionsAreCompiledIn)
{
    for (const char* path : {":/qmldir", ":/XWContext/qmldir"}) {
        QFile file(QString::fromLatin1(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        EXPECT_TRUE(file.readAll().startsWith("module XWContext\n")) << path;
    }
}

// The module exists before start-up puts its singleton into it, with the resources on the import
// path (as the program has them) and without.
TEST(Resources, AFileThatImportsXWContextLoads)
{
    for (const bool resourcesOnImportPath : {false, true}) {
        QQmlEngine engine;
        if (resourcesOnImportPath)
            engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import QtQml 2.15\nimport XWContext 1.0\nQtObject { objectName: \"loaded\" }\n",
                          QUrl(QStringLiteral("qrc:/test/Probe.qml")));
        std::unique_ptr<QObject> object(component.create());
        ASSERT_TRUE(object) << component.errorString().toStdString();
        EXPECT_EQ(object->objectName(), QStringLiteral("loaded"));
    }
}

TEST(Resources, AnUnknownVersionOfTheModuleIsRefused)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml 2.15\nimport XWContext 3.0\nQtObject {}\n", QUrl(QStringLiteral("qrc:/test/Old.qml")));
    EXPECT_TRUE(component.isError());
}

// Each file of the interface comes with its unit compiled at build time, under the file's own
// qrc:/ URL and for this Qt's engine: none is left for the engine to compile at start.
TEST(Resources, EveryInterfaceFileHasItsCompiledUnit)
{
    QStringList files;
    QDirIterator it(QStringLiteral(":/qml"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    ASSERT_FALSE(files.isEmpty());
    QStringList missing;
    for (const QString& file : files) {
        auto status = QQmlMetaType::CachedUnitLookupError::NoError;
        const QUrl url(QStringLiteral("qrc") + file);
        if (!QQmlMetaType::findCachedCompilationUnit(url, &status) || status != QQmlMetaType::CachedUnitLookupError::NoError)
            missing.append(file + QStringLiteral(" (lookup %1)").arg(int(status)));
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

// Loading a file of the interface takes the unit from the program's data (the static data of a
// unit compiled ahead), where a text handed in at run time is compiled into a unit of its own.
TEST(Resources, TheEngineLoadsTheInterfaceFromItsCompiledUnits)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    const auto fromStaticData = [](QQmlComponent& component) {
        const auto& unit = QQmlComponentPrivate::get(&component)->compilationUnit;
        return unit && (unit->unitData()->flags & QV4::CompiledData::Unit::StaticData) != 0;
    };
    for (const char* url : {"qrc:/qml/component/XWDashLine.qml", "qrc:/qml/MainWindow.qml"}) {
        QQmlComponent component(&engine, QUrl(QString::fromLatin1(url)));
        ASSERT_TRUE(component.isReady()) << url << ": " << component.errorString().toStdString();
        EXPECT_TRUE(fromStaticData(component)) << url;
    }
    QQmlComponent text(&engine);
    text.setData("import QtQml\nQtObject {}\n", QUrl(QStringLiteral("qrc:/test/Text.qml")));
    ASSERT_TRUE(text.isReady()) << text.errorString().toStdString();
    EXPECT_FALSE(fromStaticData(text));
}

} // namespace

// The exports the graphics drivers read.
extern "C" std::uint32_t NvOptimusEnablement;
extern "C" std::uint32_t AmdPowerXpressRequestHighPerformance;

TEST(ProgramExports, AskForTheHighPerformanceGpu)
{
    EXPECT_EQ(NvOptimusEnablement, 1u);
    EXPECT_EQ(AmdPowerXpressRequestHighPerformance, 1u);
}
