#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>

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

} // namespace

// The exports the graphics drivers read.
extern "C" std::uint32_t NvOptimusEnablement;
extern "C" std::uint32_t AmdPowerXpressRequestHighPerformance;

TEST(ProgramExports, AskForTheHighPerformanceGpu)
{
    EXPECT_EQ(NvOptimusEnablement, 1u);
    EXPECT_EQ(AmdPowerXpressRequestHighPerformance, 1u);
}
