// The GUI root and the input settings over a live core: the version check's answers, opening
// files, the main contexts of new scenes, the contexts it publishes, the transfer failure boxes,
// the account's sign-out that waits for the scene windows, and who holds the keyboard.
#include <algorithm>
#include <functional>
#include <utility>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include "actions/HotkeysManager.h"
#include "core/CoreFixture.h"
#include "core/settings/Settings.h"
#include "framework/LogCapture.h"
#include "online/FakeCredentialBackend.h"
#include "online/account/AccountManager.h"
#include "online/account/CredentialBackend.h"
#include "online/account/CredentialStore.h"
#include "online/account/OidcConfig.h"
#include "online/account/UrlOpener.h"
#include "online/content/RegisteredModelList.h"
#include "qml/MainContext.h"
#include "qml/VizaGui.h"
#include "qml/input/InputSettings.h"
#include "qml/library/RegisteredModelContext.h"
#include "qml/option/OptionContext.h"
#include "qtex/Dialogs.h"
#include "tracking/audio/LipSyncManager.h"

namespace {

using namespace Vexalo::Orvena;
using Viza::Qml::VizaGui;
using VersionChecker::Status;

class GuiTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        QtEx::setMessageBoxPresenter([this](const QtEx::MessageBoxRequest& request) {
            boxes.push_back(request);
            return answer;
        });
        previousOpener = Oidc::setUrlOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
    }
    void TearDown() override
    {
        QtEx::setMessageBoxPresenter(nullptr);
        QtEx::setOpenFilePresenter(nullptr);
        Oidc::setUrlOpener(previousOpener);
        CoreTest::TearDown();
    }

    // The code the event loop ends with when the call asks it to, else -100. The fallback exit
    // goes with the call: left pending, it would end an event loop of a later test. It waits a
    // little, so that on a slow run it never fires in the same pass as the call's own exit.
    int exitCodeOf(const std::function<void()>& call)
    {
        QTimer fallback;
        fallback.setSingleShot(true);
        QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(-100); });
        QTimer::singleShot(0, &fallback, [&] {
            call();
            fallback.start(200);
        });
        return QCoreApplication::exec();
    }

    std::vector<QtEx::MessageBoxRequest> boxes;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    QList<QUrl> opened;
    Oidc::UrlOpener previousOpener;
};

TEST_F(GuiTest, AnExpiredVersionShowsTheServersTextAndEndsTheProgram)
{
    VizaGui gui(core.get(), nullptr, false);
    const QString serverText = QStringLiteral("<b>2.7.2</b> is no longer supported");
    answer = QMessageBox::Yes;
    EXPECT_EQ(exitCodeOf([&] { gui.updateCheckMessage(Status::Expired, serverText, QDateTime()); }), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Information"));
    EXPECT_EQ(boxes[0].text, serverText);
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Yes | QMessageBox::Cancel);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].path(), QStringLiteral("/download/"));
    EXPECT_EQ(opened[0].query(), QStringLiteral("utm_source=orvenalive&utm_medium=app&utm_campaign=update"));

    // Without a text: no box, and still the end.
    boxes.clear();
    EXPECT_EQ(exitCodeOf([&] { gui.updateCheckMessage(Status::Expired, QString(), QDateTime()); }), 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(GuiTest, OtherVersionAnswersShowNothingAndGoOn)
{
    VizaGui gui(core.get(), nullptr, false);
    for (Status status : {Status::Unknown, Status::Stable, Status::Latest}) {
        EXPECT_EQ(exitCodeOf([&] { gui.updateCheckMessage(status, QStringLiteral("text"), QDateTime()); }), -100);
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(GuiTest, OpeningWhatIsNoModelReportsItAndAddsNoScene)
{
    VizaGui gui(core.get(), nullptr, false);
    QSignalSpy added(&gui, &VizaGui::mainContextAdded);
    FrameworkTest::LogCapture log;
    EXPECT_EQ(gui.openUrl(QUrl(QStringLiteral("https://example.org/model.zip"))), -1);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Invalid URL"));
    EXPECT_TRUE(boxes.empty());

    EXPECT_EQ(gui.openFile(QStringLiteral("/nonexistent/model.model3.json")), -1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(added.count(), 0);

    // A cancelled pick changes nothing.
    QtEx::setOpenFilePresenter([](const QString&, const QString&) { return QString(); });
    EXPECT_EQ(gui.open(), -1);
    EXPECT_EQ(added.count(), 0);
}

TEST_F(GuiTest, AnEffectsPictureIsPickedUnderItsOwnTitleAndComesBackAsAFileUrl)
{
    VizaGui gui(core.get(), nullptr, false);
    QStringList captions;
    QtEx::setOpenFilePresenter([&](const QString& caption, const QString&) {
        captions.append(caption);
        return QStringLiteral("/pictures/my leaves.png");
    });
    EXPECT_EQ(gui.openImageFile(QStringLiteral("Select Shadow Image"), QStringLiteral("Image files (*.png)")),
              QUrl::fromLocalFile(QStringLiteral("/pictures/my leaves.png")));
    EXPECT_EQ(gui.openImageFile(), QUrl::fromLocalFile(QStringLiteral("/pictures/my leaves.png")));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Select Shadow Image"), QStringLiteral("Open image file")}));
    QtEx::setOpenFilePresenter([](const QString&, const QString&) { return QString(); });
    EXPECT_TRUE(gui.openImageFile().isEmpty());
}

TEST_F(GuiTest, EachNewSceneGetsAMainContextUnderItsName)
{
    VizaGui gui(core.get(), nullptr, true);
    EXPECT_TRUE(gui.crashDetected());
    QSignalSpy added(&gui, &VizaGui::mainContextAdded);
    Viza::Scene* scene = core->createScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(added.count(), 1);
    auto* context = added.at(0).at(0).value<Viza::Qml::MainContext*>();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->id(), scene->id());
    EXPECT_EQ(context->contextName(), QStringLiteral("MainContext%1").arg(scene->id()));
    EXPECT_EQ(gui.contexts().value(context->contextName()).value<QObject*>(), context);
    EXPECT_EQ(gui.currentMainContext(), context);

    delete context;
    EXPECT_TRUE(gui.contexts().isEmpty());
}

TEST_F(GuiTest, TheAboutContextBelongsToTheRoot)
{
    VizaGui gui(core.get(), nullptr, false);
    ASSERT_NE(gui.aboutContext(), nullptr);
    EXPECT_EQ(gui.aboutContext()->parent(), &gui);
    EXPECT_EQ(gui.property("aboutContext").value<QObject*>(), gui.aboutContext());
}

TEST_F(GuiTest, TheKeyboardGoesToTheSelectorOrTheFieldThatHoldsIt)
{
    VizaGui gui(core.get(), nullptr, false);
    Viza::Qml::InputSettings* input = gui.input();
    ASSERT_NE(input, nullptr);
    Viza::HotkeysManager* hotkeys = core->hotkeysManager();
    ASSERT_NE(hotkeys, nullptr);
    QObject selector;
    QObject field;
    const struct
    {
        void (Viza::Qml::InputSettings::*call)(QObject*);
        QObject* object;
        QObject* active;
        int mode;
    } steps[] = {
        {&Viza::Qml::InputSettings::setActiveKeySelector, &selector, &selector, 1},
        {&Viza::Qml::InputSettings::setActiveTextField, &field, &field, 2},   // replaces without an unset
        {&Viza::Qml::InputSettings::unsetActiveKeySelector, &selector, &field, 2}, // not the holder
        {&Viza::Qml::InputSettings::unsetActiveTextField, &field, nullptr, 0},
        {&Viza::Qml::InputSettings::setActiveTextField, &field, &field, 2},
        {&Viza::Qml::InputSettings::unsetActiveKeySelector, &field, nullptr, 0},   // either unset releases
    };
    for (const auto& step : steps) {
        (input->*step.call)(step.object);
        EXPECT_EQ(input->activeObject(), step.active);
        EXPECT_EQ(hotkeys->selectionMode(), step.mode);
    }
}

TEST_F(GuiTest, TheInputPropertiesAreTheSettings)
{
    VizaGui gui(core.get(), nullptr, false);
    Viza::Qml::InputSettings* input = gui.input();
    QSignalSpy wind(input, &Viza::Qml::InputSettings::windStrengthChanged);
    input->setWindStrength(7);
    EXPECT_EQ(core->settings()->windStrength(), 7.0f);
    EXPECT_EQ(input->windStrength(), 7);
    EXPECT_EQ(wind.count(), 1);
    input->setWindStrength(7);
    EXPECT_EQ(wind.count(), 1);
    core->settings()->setPhysicsWind(!input->physicsWindEnabled());
    EXPECT_EQ(input->physicsWindEnabled(), core->settings()->physicsWind());
}

TEST_F(GuiTest, TheLipSyncPanelReachesTheCoresManager)
{
    VizaGui gui(core.get(), nullptr, false);
    Viza::LipSyncManager* lipSync = core->lipSyncManager();
    ASSERT_NE(lipSync, nullptr);
    EXPECT_EQ(gui.lipSync(), lipSync);

    // As the panel binds to it: read through the root, and written back from QML.
    QQmlEngine engine;
    qmlRegisterSingletonInstance("GuiTestContext", 1, 0, "VizaGui", &gui);
    QQmlComponent component(&engine);
    component.setData("import QtQml\n"
                      "import GuiTestContext\n"
                      "QtObject {\n"
                      "    property int delay: VizaGui.lipSync.offDelayMSecs\n"
                      "    property int scales: VizaGui.lipSync.vowelScales.length\n"
                      "    property bool enabled: VizaGui.lipSync.lipSyncEnabled\n"
                      "    function setDelay(ms) { VizaGui.lipSync.offDelayMSecs = ms }\n"
                      "}\n",
                      QUrl(QStringLiteral("qrc:/GuiTest.qml")));
    std::unique_ptr<QObject> item(component.create());
    ASSERT_NE(item, nullptr) << component.errorString().toStdString();
    EXPECT_EQ(item->property("delay").toInt(), lipSync->offDelayMSecs());
    EXPECT_EQ(item->property("scales").toInt(), 6);
    EXPECT_FALSE(item->property("enabled").toBool());
    QMetaObject::invokeMethod(item.get(), "setDelay", Q_ARG(QVariant, QVariant(450)));
    EXPECT_EQ(lipSync->offDelayMSecs(), 450);
    EXPECT_EQ(item->property("delay").toInt(), 450) << "the binding follows the manager";

    // A read-only property of the manager's own type: QML sees its properties and invokables.
    const QMetaProperty property = gui.metaObject()->property(gui.metaObject()->indexOfProperty("lipSync"));
    EXPECT_TRUE(property.isConstant());
    EXPECT_FALSE(property.isWritable());
    EXPECT_EQ(property.metaType().metaObject(), &Viza::LipSyncManager::staticMetaObject);
}

// Every context is there from the start, a child of the root, in the order the screens expect.
TEST_F(GuiTest, ThePublishedContextsAreChildrenOfTheRootInTheirOrder)
{
    VizaGui gui(core.get(), nullptr, false);
    const QStringList expected{
        QStringLiteral("aboutContext"),     QStringLiteral("optionContext"),
        QStringLiteral("apiPluginContext"), QStringLiteral("scriptContext"),
        QStringLiteral("registeredModelContext"), QStringLiteral("registeredAiModelContext"),
        QStringLiteral("registeredItemContext"),  QStringLiteral("backgroundContext"),
        QStringLiteral("aiChatContext"),    QStringLiteral("sttContext"),
        QStringLiteral("emotionContext"),   QStringLiteral("subtitleContext"),
        QStringLiteral("collaboration"),    QStringLiteral("mobile"),
        QStringLiteral("account"),          QStringLiteral("orvenaApiContext"),
        QStringLiteral("morvexContext"),    QStringLiteral("updaterContext"),
        QStringLiteral("mocopi"),           QStringLiteral("input"),
    };
    const QMetaObject* meta = gui.metaObject();
    QStringList contexts;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        EXPECT_TRUE(property.isConstant()) << property.name();
        if (expected.contains(QString::fromLatin1(property.name())))
            contexts.append(QString::fromLatin1(property.name()));
    }
    EXPECT_EQ(contexts, expected);
    for (const QString& name : expected) {
        auto* object = gui.property(name.toLatin1().constData()).value<QObject*>();
        ASSERT_NE(object, nullptr) << name.toStdString();
        EXPECT_EQ(object->parent(), &gui) << name.toStdString();
    }
    EXPECT_EQ(gui.registeredModelContext()->kind(), 0);
    EXPECT_EQ(gui.registeredAiModelContext()->kind(), 1);
    EXPECT_EQ(gui.aboutContext()->objectName(), QStringLiteral("About"));
    EXPECT_EQ(gui.objectName(), QStringLiteral("Viza Gui"));
    EXPECT_EQ(gui.media(), core->mediaManager());
    EXPECT_TRUE(gui.versionUpdateEnabled());
    EXPECT_EQ(gui.optionContext()->languageIndex(), std::max(0, core->settings()->languageIndex()));
    EXPECT_FALSE(gui.optionContext()->syphonAvailable());
}

TEST_F(GuiTest, TheTextureSharingSwitchesFollowTheSettingsBothWays)
{
    VizaGui gui(core.get(), nullptr, false);
    Viza::Qml::OptionContext* options = gui.optionContext();
    core->settings()->setSpout2Enabled(false);
    QSignalSpy changed(options, &Viza::Qml::OptionContext::spout2EnabledChanged);
    // Spout shares nothing here, but its switch is kept as the user sets it.
    EXPECT_FALSE(options->spout2Available());
    options->setSpout2Enabled(true);
    EXPECT_TRUE(core->settings()->spout2Enabled());
    EXPECT_TRUE(options->spout2Enabled());
    core->settings()->setSpout2Enabled(false);
    EXPECT_FALSE(options->spout2Enabled());
    EXPECT_EQ(changed.count(), 2);
    // Syphon belongs to another desktop system: its switch stays off.
    options->setSyphonEnabled(true);
    EXPECT_FALSE(options->syphonEnabled());
    EXPECT_FALSE(core->settings()->syphonEnabled());
}

// The model libraries give the model list window their rows; only the character models carry
// the new-models mark, which a write clears in the settings and announces once.
TEST_F(GuiTest, TheModelLibrariesGiveTheirRowsAndOnlyTheCharacterModelsTheNewModelsMark)
{
    VizaGui gui(core.get(), nullptr, false);
    Viza::Qml::RegisteredModelContext* models = gui.registeredModelContext();
    Viza::Qml::RegisteredModelContext* aiModels = gui.registeredAiModelContext();
    EXPECT_EQ(models->objectName(), QStringLiteral("Select"));
    EXPECT_EQ(aiModels->objectName(), QStringLiteral("SelectAi"));
    ASSERT_NE(models->list(), nullptr);
    ASSERT_NE(aiModels->list(), nullptr);
    EXPECT_EQ(models->list()->rowCount(), core->settings()->modelSize(Viza::ModelKind::Ordinary));
    EXPECT_EQ(aiModels->list()->rowCount(), core->settings()->modelSize(Viza::ModelKind::Ai));
    EXPECT_EQ(models->list()->roleNames().value(Viza::Qml::RegisteredModelList::ModelSrcRole), "modelSrc");

    core->settings()->setHasNewModel(true);
    QSignalSpy changed(models, &Viza::Qml::RegisteredModelContext::hasNewModelChanged);
    QSignalSpy aiChanged(aiModels, &Viza::Qml::RegisteredModelContext::hasNewModelChanged);
    EXPECT_TRUE(models->hasNewModel());
    EXPECT_FALSE(aiModels->hasNewModel());
    aiModels->setHasNewModel(false);
    EXPECT_TRUE(core->settings()->hasNewModel()) << "the AI library has no mark to clear";
    models->setHasNewModel(true);
    EXPECT_EQ(changed.count(), 0) << "the same value changes nothing";
    models->setHasNewModel(false);
    EXPECT_FALSE(core->settings()->hasNewModel());
    EXPECT_FALSE(models->hasNewModel());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(aiChanged.count(), 0);
}

// The options screen's message reaches the window of the current scene only.
TEST_F(GuiTest, AMessageOfTheOptionsGoesToTheCurrentSceneWindow)
{
    VizaGui gui(core.get(), nullptr, false);
    gui.optionContext()->requestUserMessage(QStringLiteral("no window yet"));
    Viza::Scene* first = core->createScene();
    Viza::Scene* second = core->createScene();
    ASSERT_TRUE(first && second);
    core->setCurrentSceneId(first->id());
    gui.optionContext()->requestUserMessage(QStringLiteral("saved"), QStringLiteral("/tmp"));
    auto* firstContext = gui.contexts().value(QStringLiteral("MainContext%1").arg(first->id())).value<Viza::Qml::MainContext*>();
    auto* secondContext = gui.contexts().value(QStringLiteral("MainContext%1").arg(second->id())).value<Viza::Qml::MainContext*>();
    ASSERT_TRUE(firstContext && secondContext);
    EXPECT_EQ(firstContext->userMessage(), QStringLiteral("saved"));
    EXPECT_EQ(firstContext->userMessageLink(), QStringLiteral("/tmp"));
    EXPECT_TRUE(secondContext->userMessage().isEmpty());
}

// A closed scene window tells the room screen whose model it showed: nobody's here.
TEST_F(GuiTest, AClosedWindowNamesTheParticipantOfItsModel)
{
    VizaGui gui(core.get(), nullptr, false);
    QSignalSpy closedWindows(gui.collaboration(), &Viza::Qml::CollaborationContext::mainWindowClosed);
    Viza::Scene* scene = core->createScene();
    ASSERT_NE(scene, nullptr);
    auto* context = gui.contexts().value(QStringLiteral("MainContext%1").arg(scene->id())).value<Viza::Qml::MainContext*>();
    ASSERT_NE(context, nullptr);
    context->close();
    ASSERT_EQ(closedWindows.count(), 1);
    EXPECT_EQ(closedWindows.at(0).at(0).toInt(), -1);
    EXPECT_TRUE(core->scenes().isEmpty());
}

class FullGuiTest : public GuiTest
{
protected:
    FullGuiTest() { withUpperParts(); }
};

// Failed transfers of the room show their box, with only an OK button, after the call that
// reported them has returned (the room is serviced inside such calls); failures while the box
// waits or is open add no box of their own.
TEST_F(FullGuiTest, FailedRoomTransfersShowOneBoxAfterTheReportingCall)
{
    VizaGui gui(core.get(), nullptr, false);
    Viza::CollaborationManager* collaboration = core->collaborationManager();
    ASSERT_NE(collaboration, nullptr);
    using Error = Viza::CollaborationManager::ModelError;
    struct Case
    {
        const char* code;
        std::function<void()> fail;
    };
    const std::vector<Case> cases{
        {"[C500]", [&] { emit collaboration->uploadFailed(Error::ModelServerError); }},
        {"[C400]", [&] { emit collaboration->downloadFailed(3, Error::ModelLogicError); }},
        {"[C401]", [&] { emit core->collaborationSceneFailed(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        boxes.clear();
        std::function<void()> whileOpen = c.fail;
        QtEx::setMessageBoxPresenter([&](const QtEx::MessageBoxRequest& request) {
            boxes.push_back(request);
            if (auto fail = std::exchange(whileOpen, nullptr)) {
                fail();
                QCoreApplication::processEvents();
            }
            return QMessageBox::Ok;
        });
        for (int i = 0; i < 8; ++i)
            c.fail();
        EXPECT_TRUE(boxes.empty()) << "no box inside the reporting call";
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Error"));
        EXPECT_EQ(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_TRUE(boxes[0].text.startsWith(QString::fromLatin1(c.code))) << boxes[0].text.toStdString();
    }
}

// The account context over a real account manager whose credentials live in memory.
class AccountGuiTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        previousBackend = Viza::Keychain::setCredentialBackend(
            std::make_unique<FakeCredentialBackend>(std::make_shared<FakeCredentialBackend::Shared>()));
        account = std::make_unique<Viza::AccountManager>(&network);
    }
    void TearDown() override
    {
        account.reset();
        Viza::Keychain::setCredentialBackend(std::move(previousBackend));
        GuiTest::TearDown();
    }

    Viza::Qml::MainContext* contextOf(VizaGui& gui, Viza::Scene* scene)
    {
        return gui.contexts().value(QStringLiteral("MainContext%1").arg(scene->id())).value<Viza::Qml::MainContext*>();
    }

    std::unique_ptr<Viza::Keychain::CredentialBackend> previousBackend;
    std::unique_ptr<Viza::AccountManager> account;
};

// The sign-out closes every scene window first and signs out once the last is gone.
TEST_F(AccountGuiTest, SigningOutWaitsForEverySceneWindowToClose)
{
    VizaGui gui(core.get(), account.get(), false);
    QSignalSpy loggedOut(account.get(), &Viza::AccountManager::loggedOut);
    Viza::Scene* first = core->createScene();
    Viza::Scene* second = core->createScene();
    auto* firstContext = contextOf(gui, first);
    auto* secondContext = contextOf(gui, second);
    ASSERT_TRUE(firstContext && secondContext);
    QSignalSpy firstAsked(firstContext, &Viza::Qml::MainContext::closeRequested);
    QSignalSpy secondAsked(secondContext, &Viza::Qml::MainContext::closeRequested);

    gui.account()->logOut();
    EXPECT_EQ(firstAsked.count(), 1);
    EXPECT_EQ(secondAsked.count(), 1);
    EXPECT_EQ(loggedOut.count(), 0);
    firstContext->close();
    EXPECT_EQ(loggedOut.count(), 0);
    secondContext->close();
    EXPECT_EQ(loggedOut.count(), 1);

    // With no scene open it signs out at once.
    gui.account()->logOut();
    EXPECT_EQ(loggedOut.count(), 2);
}

// A window whose user keeps it open ends the wait: later closes sign nobody out.
TEST_F(AccountGuiTest, ACancelledCloseKeepsTheAccountSignedIn)
{
    VizaGui gui(core.get(), account.get(), false);
    QSignalSpy loggedOut(account.get(), &Viza::AccountManager::loggedOut);
    Viza::Scene* first = core->createScene();
    Viza::Scene* second = core->createScene();
    auto* firstContext = contextOf(gui, first);
    auto* secondContext = contextOf(gui, second);
    ASSERT_TRUE(firstContext && secondContext);

    gui.account()->logOut();
    firstContext->close();
    gui.account()->cancelLogout();
    secondContext->close();
    EXPECT_EQ(loggedOut.count(), 0);
    EXPECT_TRUE(core->scenes().isEmpty());
}

// A failed sign-in reaches the window as a text, and only where there is something to say.
TEST_F(AccountGuiTest, SignInFailuresBecomeTextsForTheUser)
{
    using Oidc::OidcError;
    const struct
    {
        OidcError error;
        const char* code; // empty: no text, no signal
    } cases[] = {
        {OidcError::None, ""},
        {OidcError::Timeout, "[N001]"},
        {OidcError::Network, "[N001]"},
        {OidcError::BrowserLaunchFailed, "[N003]"},
        {OidcError::PortUnavailable, "[N001]"},
        {OidcError::AuthCodeMissing, "[N002]"},
        {OidcError::AuthServerRejected, "[N002]"},
        {OidcError::IdTokenMissing, "[N002]"},
        {OidcError::IdTokenInvalid, "[N002]"},
        {OidcError::NoRefreshToken, "[N002]"},
        {OidcError::ConfigInvalid, "[N002]"},
        {OidcError::Busy, ""},
        {static_cast<OidcError>(42), ""},
    };
    VizaGui gui(core.get(), account.get(), false);
    QSignalSpy failed(gui.account(), &Viza::Qml::AccountManagementContext::signInFailed);
    int expectedSignals = 0;
    for (const auto& c : cases) {
        emit account->signInFailed(c.error);
        const QString code = QString::fromLatin1(c.code);
        if (!code.isEmpty())
            ++expectedSignals;
        ASSERT_EQ(failed.count(), expectedSignals) << static_cast<int>(c.error);
        if (!code.isEmpty()) {
            EXPECT_TRUE(failed.last().at(0).toString().startsWith(code)) << static_cast<int>(c.error);
        }
    }
    EXPECT_TRUE(gui.account()->userId().isEmpty());
}

// Without a browser the window keeps the sign-in page's address, which its button copies.
TEST_F(AccountGuiTest, WithoutABrowserTheSignInAddressIsLeftToCopy)
{
    Oidc::setUrlOpener([this](const QUrl& url) {
        opened.append(url);
        return false;
    });
    VizaGui gui(core.get(), account.get(), false);
    Viza::Qml::AccountManagementContext* context = gui.account();
    QSignalSpy failed(context, &Viza::Qml::AccountManagementContext::signInFailed);
    QSignalSpy address(context, &Viza::Qml::AccountManagementContext::signInAddressChanged);
    EXPECT_TRUE(context->signInAddress().isEmpty());
    context->signIn();
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed.at(0).at(0).toString().startsWith(QStringLiteral("[N003]")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(context->signInAddress(), opened.at(0).toString(QUrl::FullyEncoded));
    EXPECT_EQ(address.size(), 1);
    context->copySignInAddress();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), context->signInAddress());
    // A new attempt has its own address; signing out leaves none.
    context->signIn();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(context->signInAddress(), opened.at(1).toString(QUrl::FullyEncoded));
    account->logOut();
    EXPECT_TRUE(context->signInAddress().isEmpty());
}

// Where the keyring cannot take the sign-in, the account window names the owner-only file that
// keeps it, from the sign-in that stored it to the sign-out that took it away.
TEST_F(AccountGuiTest, TheAccountWindowNamesTheFileTheSignInIsKeptIn)
{
    VizaGui gui(core.get(), account.get(), false);
    Viza::Qml::AccountManagementContext* context = gui.account();
    QSignalSpy changed(context, &Viza::Qml::AccountManagementContext::tokenFileChanged);
    const QString key = Viza::AccountManager::refreshTokenKey;

    ASSERT_TRUE(Viza::Keychain::writeChunkedPassword(key, QStringLiteral("in-the-keyring")));
    emit account->signedIn();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(context->tokenFile().isEmpty()) << "the keyring holds it";

    auto away = std::make_shared<FakeCredentialBackend::Shared>();
    away->unreachable = true;
    Viza::Keychain::setCredentialBackend(std::make_unique<FakeCredentialBackend>(away));
    ASSERT_TRUE(Viza::Keychain::writeChunkedPassword(key, QStringLiteral("in-the-file")));
    emit account->signedIn();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(context->tokenFile(), Viza::Keychain::credentialFilePath());

    ASSERT_TRUE(Viza::Keychain::deleteChunkedPassword(key));
    emit account->loggedOut();
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(context->tokenFile().isEmpty()) << "the sign-out took it from the file";
}

} // namespace
