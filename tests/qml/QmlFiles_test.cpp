// Every QML file of the compiled-in resources loads and is created without a single warning,
// missing modules included, and shows its texts in English to an English user. The list comes
// from the resources themselves, so a new file is covered as soon as it is compiled in.
#include <algorithm>
#include <mutex>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QtQml/qqml.h>
#include <gtest/gtest.h>

#include "app/TranslationLoader.h"
#include "online/stt/SpeechLibrary.h"
#include "qml/TestVizaGui.h"

namespace {

using Vexalo::Orvena::Viza::TranslationLoader;

std::mutex messagesMutex;
QStringList messages;

void recordWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    const std::lock_guard lock(messagesMutex);
    messages.append(message);
}

QStringList takeMessages()
{
    const std::lock_guard lock(messagesMutex);
    return std::exchange(messages, {});
}

QStringList resourceQmlFiles()
{
    QStringList files;
    QDirIterator it(QStringLiteral(":/qml"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

bool isSingleton(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("pragma Singleton");
}

// The properties a file's root requires (declared one level in), each with a neutral value of
// its type, as a panel's creator would hand them in.
QVariantMap requiredRootProperties(const QString& path)
{
    QVariantMap values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    static const QRegularExpression declaration(QStringLiteral("^    required property (\\S+) (\\w+)\\s*$"));
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QRegularExpressionMatch match = declaration.match(QString::fromUtf8(line));
        if (!match.hasMatch())
            continue;
        const QString type = match.captured(1);
        QVariant value;
        if (type == QLatin1String("string"))
            value = QString();
        else if (type == QLatin1String("int") || type == QLatin1String("real"))
            value = 0;
        else if (type == QLatin1String("bool"))
            value = false;
        else
            value = QVariant::fromValue<QObject*>(nullptr);
        values.insert(match.captured(2), value);
    }
    return values;
}

class QmlFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        QCoreApplication::setOrganizationName(QStringLiteral("Vexalo"));
        QCoreApplication::setApplicationName(QStringLiteral("orvena VIZA"));
        // The About box lists the speech library's licence when it loads: it lies beside the
        // program, not beside the test.
        Vexalo::Orvena::Stt::Library::setLibraryFolder(QStringLiteral(VIZA_PROGRAM_DIR));
        static QmlTest::TestVizaGui gui;
        static const bool registered = [] {
            qmlRegisterSingletonInstance("XWContext", 1, 0, "VizaGui", &gui);
            return true;
        }();
        Q_UNUSED(registered);
        takeMessages();
        previous = qInstallMessageHandler(recordWarnings);
    }
    void TearDown() override { qInstallMessageHandler(previous); }

    QTemporaryDir config;
    QtMessageHandler previous = nullptr;
};

TEST_F(QmlFiles, TheResourcesHoldTheInterface)
{
    const QStringList files = resourceQmlFiles();
    EXPECT_TRUE(files.contains(QStringLiteral(":/qml/component/XWStyle.qml"))) << files.join(u' ').toStdString();
}

// One compiled-in file's root object, made as its creator would make it. The component is
// null when the file does not compile (a failure is recorded), the object null when it could not
// be created.
struct Created
{
    std::unique_ptr<QQmlComponent> component;
    std::unique_ptr<QObject> object;
};

Created create(QQmlEngine& engine, const QString& path)
{
    Created created;
    created.component = std::make_unique<QQmlComponent>(&engine);
    QQmlComponent& component = *created.component;
    const QString url = QStringLiteral("qrc") + path;
    if (isSingleton(path)) {
        // A singleton is made when a file that imports its folder first names it.
        const QString folder = url.left(url.lastIndexOf(u'/'));
        const QString name = path.mid(path.lastIndexOf(u'/') + 1).chopped(4);
        component.setData(QStringLiteral("import QtQml\nimport \"%1\"\nQtObject { property var probe: %2 }\n")
                              .arg(folder, name)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/test/SingletonProbe.qml")));
    } else {
        component.loadUrl(QUrl(url));
    }
    // A window that its creator binds to a context gets the properties it requires.
    QVariantMap required = requiredRootProperties(path);
    if (path == QStringLiteral(":/qml/MainWindow.qml"))
        required = {{QStringLiteral("contextId"), QStringLiteral("MainContext0")},
                    {QStringLiteral("firstWindow"), true}};
    else if (path == QStringLiteral(":/qml/SceneWindow.qml"))
        required = {{QStringLiteral("mainCtx"), QVariant::fromValue<QObject*>(nullptr)}};
    else if (path == QStringLiteral(":/qml/model_list/ModelDelegate.qml"))
        required = {
            {QStringLiteral("index"), 0},        {QStringLiteral("model"), QVariant::fromValue<QObject*>(nullptr)},
            {QStringLiteral("iconSrc"), QUrl()}, {QStringLiteral("modelSrc"), QUrl()},
            {QStringLiteral("name"), QString()}, {QStringLiteral("local"), true},
            {QStringLiteral("description"), QString()}, {QStringLiteral("favorite"), false},
            {QStringLiteral("newVersion"), false}, {QStringLiteral("newest"), false}};
    // A file that does not compile has nothing to create (and nothing to hand properties).
    if (component.isError()) {
        ADD_FAILURE() << path.toStdString() << ": " << component.errorString().toStdString();
        created.component.reset();
        return created;
    }
    created.object.reset(component.createWithInitialProperties(required));
    EXPECT_TRUE(created.object) << path.toStdString() << ": " << component.errorString().toStdString();
    return created;
}

TEST_F(QmlFiles, EachLoadsWithoutAWarning)
{
    for (const QString& path : resourceQmlFiles()) {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        Created created = create(engine, path);
        if (!created.component) {
            takeMessages();
            continue;
        }
        if (created.object && isSingleton(path)) {
            EXPECT_FALSE(created.object->property("probe").isNull()) << path.toStdString();
        }
        created.object.reset();
        const QStringList warnings = takeMessages();
        EXPECT_TRUE(warnings.isEmpty()) << path.toStdString() << ":\n" << warnings.join(u'\n').toStdString();
    }
}

// The texts a person could read on an object tree: every string property of every object in
// it, the contents of popups, menus and flickables included.
QStringList shownTexts(QObject* root)
{
    static const QSet<QByteArray> parts{"contentItem", "background", "header", "footer"};
    QStringList texts;
    QSet<QObject*> seen;
    QList<QObject*> pending{root};
    while (!pending.isEmpty()) {
        QObject* object = pending.takeLast();
        if (!object || seen.contains(object))
            continue;
        seen.insert(object);
        const QMetaObject* meta = object->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.metaType().id() == QMetaType::QString) {
                const QString text = property.read(object).toString();
                if (!text.isEmpty())
                    texts.append(text);
            } else if (parts.contains(property.name())) {
                pending.append(property.read(object).value<QObject*>());
            }
        }
        pending.append(object->children());
        if (auto* item = qobject_cast<QQuickItem*>(object)) {
            for (QQuickItem* child : item->childItems())
                pending.append(child);
        }
        if (auto* window = qobject_cast<QQuickWindow*>(object))
            pending.append(window->contentItem());
    }
    return texts;
}

bool isJapanese(const QString& text)
{
    static const QRegularExpression kanaOrKanji(QStringLiteral("[\\x{3040}-\\x{30FF}\\x{3400}-\\x{9FFF}]"));
    return kanaOrKanji.match(text).hasMatch();
}

// Japanese that is data rather than interface text: the vowel rows name the sound with its
// letter, and a new scene's file name follows the interface language set by its window.
bool isJapaneseData(const QString& text)
{
    static const QStringList data{QStringLiteral("( あ / A )"), QStringLiteral("( い / I )"),
                                  QStringLiteral("( う / U )"), QStringLiteral("( え / E )"),
                                  QStringLiteral("( お / O )"), QStringLiteral("( 縦 / Mouth Open )"),
                                  QStringLiteral("( 横 / Mouth Width )"), QStringLiteral("シーン"),
                                  // The options window's language list: each language in its own
                                  // words, under a label in both.
                                  QStringLiteral("日本語"), QStringLiteral("言語 / Language")};
    return data.contains(text);
}

struct Shown
{
    QString path;
    QStringList texts;
};

// Every file's texts under a language (through the program's translation loader).
QList<Shown> textsOfEveryFile(const QString& language)
{
    TranslationLoader translations;
    translations.load(language);
    QList<Shown> shown;
    for (const QString& path : resourceQmlFiles()) {
        if (isSingleton(path))
            continue;
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        Created created = create(engine, path);
        if (created.object)
            shown.append({path, shownTexts(created.object.get())});
    }
    translations.load(QStringLiteral("ja"));
    return shown;
}

// Screens, the dialogs' buttons and the menus, with a text each shows in English.
const QList<std::pair<QString, QString>> englishSamples{
    {QStringLiteral(":/qml/SignInWindow.qml"), QStringLiteral("Sign in with browser")},
    {QStringLiteral(":/qml/main/MainForm.ui.qml"), QStringLiteral("Camera settings")},
    {QStringLiteral(":/qml/main/MainForm.ui.qml"), QStringLiteral("Settings & more")},
    {QStringLiteral(":/qml/main/Main.qml"), QStringLiteral("About orvena VIZA")},
    {QStringLiteral(":/qml/camera/CameraSettings.qml"), QStringLiteral("Face tracking")},
    {QStringLiteral(":/qml/camera/CameraWindowForm.qml"), QStringLiteral("Face tracking camera")},
    {QStringLiteral(":/qml/component/XWDialog.qml"), QStringLiteral("Cancel")},
    {QStringLiteral(":/qml/component/XWDialog.qml"), QStringLiteral("Yes")},
    {QStringLiteral(":/qml/parameter/ParameterSettingWindow.qml"), QStringLiteral("Expand all")},
    {QStringLiteral(":/qml/app_option/AppOptionWindow.qml"), QStringLiteral("Profile")},
};

// English, and a language whose file holds none of these texts, show every screen in English.
TEST_F(QmlFiles, EachShowsEnglishUnderEnglishAndALanguageWithoutItsTexts)
{
    for (const char* language : {"en", "ko"}) {
        SCOPED_TRACE(language);
        const QList<Shown> shown = textsOfEveryFile(QString::fromLatin1(language));
        ASSERT_FALSE(shown.isEmpty());
        for (const Shown& file : shown) {
            for (const QString& text : file.texts) {
                EXPECT_FALSE(isJapanese(text) && !isJapaneseData(text))
                    << file.path.toStdString() << " shows " << text.toStdString();
            }
        }
        for (const auto& [path, text] : englishSamples) {
            const auto file = std::find_if(shown.begin(), shown.end(), [&](const Shown& s) { return s.path == path; });
            ASSERT_NE(file, shown.end()) << path.toStdString();
            EXPECT_TRUE(file->texts.contains(text)) << path.toStdString() << " lacks " << text.toStdString();
        }
    }
    takeMessages();
}

// The same screens in Japanese, the source language: the walk does read what they show.
TEST_F(QmlFiles, JapaneseShowsTheSourceTexts)
{
    const QList<Shown> shown = textsOfEveryFile(QStringLiteral("ja"));
    for (const auto& [path, text] : englishSamples) {
        const auto file = std::find_if(shown.begin(), shown.end(), [&](const Shown& s) { return s.path == path; });
        ASSERT_NE(file, shown.end()) << path.toStdString();
        EXPECT_FALSE(file->texts.contains(text)) << path.toStdString();
        EXPECT_TRUE(std::any_of(file->texts.begin(), file->texts.end(), isJapanese)) << path.toStdString();
    }
    takeMessages();
}

// The module names every QML file of the interface once, and nothing that is not compiled in; a
// file whose name the module gives to another is marked as imported from its folder instead.
TEST_F(QmlFiles, TheModuleNamesEveryFile)
{
    static constexpr QByteArrayView kFolderOnly = "# imported from its folder: ";
    for (const char* qmldir : {":/qmldir", ":/XWContext/qmldir"}) {
        QFile file(QString::fromLatin1(qmldir));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[0], "module XWContext");
        EXPECT_EQ(lines[1], "typeinfo orvena_viza.qmltypes");
        EXPECT_EQ(lines[2], "prefer :/");
        QStringList named;
        QSet<QByteArray> types;
        for (const QByteArray& line : lines.mid(3)) {
            if (line.startsWith(kFolderOnly)) {
                named.append(QStringLiteral(":/") + QString::fromUtf8(line.mid(kFolderOnly.size())));
                continue;
            }
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QList<QByteArray> fields = line.split(' ');
            ASSERT_EQ(fields.size(), 3) << line.constData();
            EXPECT_EQ(fields[1], "1.0") << line.constData();
            QString fileName = QString::fromUtf8(fields[2].mid(fields[2].lastIndexOf('/') + 1));
            fileName.chop(fileName.endsWith(QStringLiteral(".ui.qml")) ? 7 : 4);
            EXPECT_EQ(QString::fromUtf8(fields[0]), fileName) << line.constData();
            EXPECT_FALSE(types.contains(fields[0])) << "named twice: " << line.constData();
            types.insert(fields[0]);
            named.append(QStringLiteral(":/") + QString::fromUtf8(fields[2]));
        }
        named.sort();
        EXPECT_EQ(named, resourceQmlFiles()) << qmldir;
    }
}

TEST_F(QmlFiles, TheControlsUseTheBasicStyle)
{
    QFile file(QStringLiteral(":/qtquickcontrols2.conf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "[Controls]\nStyle=Basic\n");
}

} // namespace
