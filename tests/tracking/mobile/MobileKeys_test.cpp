#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include "MobileTestSupport.h"
#include "fake-phone/FakePhone.h"
#include "framework/LogCapture.h"
#include "tracking/mobile/MobileManager.h"
#include "tracking/mobile/MobileReceiveSource.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using namespace Vexalo::Orvena::Viza::Testing;
using FrameworkTest::LogCapture;

namespace {

const QKeyCombination ctrl1(Qt::ControlModifier, Qt::Key_1);

QList<QKeyCombination> keysOf(const QSignalSpy& spy)
{
    QList<QKeyCombination> keys;
    for (const QList<QVariant>& args : spy)
        keys.append(args.at(0).value<QKeyCombination>());
    return keys;
}

QVariantList texts(const QStringList& list)
{
    QVariantList arguments;
    for (const QString& text : list)
        arguments.append(QVariant(text));
    return arguments;
}

// A phone connection wired into a manager, and a source that follows it.
struct PhoneKeys
{
    explicit PhoneKeys(const QString& address = QStringLiteral("usb-7"))
        : connection(new TestConnection(address, 1, &manager))
        , pressed(&source, &MobileReceiveSource::keyPressed)
        , released(&source, &MobileReceiveSource::keyReleased)
        , clicked(&source, &MobileReceiveSource::keyClicked)
    {
        manager.bindConnection(connection);
        source.setDeviceId(address);
    }
    void send(const char* tail, const QStringList& list) { connection->handleMessage(phoneMessage(QLatin1String(tail), texts(list))); }

    MobileManager manager;
    MobileReceiveSource source{nullptr};
    QPointer<TestConnection> connection;
    QSignalSpy pressed, released, clicked;
};

// Names the modifier in the language of the interface, as a translated interface would.
class TranslatedModifiers : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "QShortcut") == 0 && qstrcmp(source, "Ctrl") == 0)
            return QString::fromUtf8("コントロール");
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

// Each text of a button list on its own, in order: an empty one warns and is skipped, a
// multi-key sequence gives its first combination, a name Qt does not know gives its unknown key.
TEST(MobileKeys, EveryTextOfAListBecomesItsFirstCombination)
{
    struct Case
    {
        const char* what;
        QStringList list;
        QList<QKeyCombination> forwarded;
        int warnings;
    };
    const Case cases[] = {
        {"an empty list", {}, {}, 0},
        {"an empty text among valid ones", {"Ctrl+1", "", "F5"}, {ctrl1, QKeyCombination(Qt::Key_F5)}, 1},
        {"a two-key sequence", {"Ctrl+A, B"}, {QKeyCombination(Qt::ControlModifier, Qt::Key_A)}, 0},
        {"modifiers together", {"Ctrl+Shift+A"}, {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_A)}, 0},
        {"a name Qt does not know", {"NoSuchKey"}, {QKeyCombination::fromCombined(Qt::Key_unknown)}, 0},
    };
    const struct
    {
        const char* tail;
        const char* line;
        QSignalSpy PhoneKeys::*spy;
    } kinds[] = {
        {"Actions/Pushed", "mobile key pressed:", &PhoneKeys::pressed},
        {"Actions/Released", "mobile key released:", &PhoneKeys::released},
        {"Actions/Clicked", "mobile key clicked:", &PhoneKeys::clicked},
    };
    for (const auto& kind : kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << kind.tail << ": " << c.what);
            PhoneKeys phone;
            LogCapture log;
            phone.send(kind.tail, c.list);
            EXPECT_EQ(keysOf(phone.*kind.spy), c.forwarded);
            EXPECT_EQ(phone.pressed.count() + phone.released.count() + phone.clicked.count(), c.forwarded.size());
            EXPECT_EQ(log.count(QtDebugMsg, kind.line), 1);
            EXPECT_EQ(log.count(QtWarningMsg, "Invalid hotkey received from mobile:"), c.warnings);
        }
    }
}

// Press, release and click come as three messages and are handed on as they come; a phone no
// source follows is parsed and handed on all the same, and nobody reacts.
TEST(MobileKeys, PressReleaseAndClickGoOnAsTheyComeToTheFollowersOnly)
{
    PhoneKeys phone;
    MobileReceiveSource stranger(nullptr);
    stranger.setDeviceId(QStringLiteral("usb-8"));
    QSignalSpy strangerKeys(&stranger, &MobileReceiveSource::keyPressed);
    phone.send("Actions/Released", {"F5"});
    phone.send("Actions/Pushed", {"F5"});
    phone.send("Actions/Clicked", {"F5"});
    phone.send("Actions/Pushed", {"F5"});
    EXPECT_EQ(keysOf(phone.released), QList<QKeyCombination>{QKeyCombination(Qt::Key_F5)});
    EXPECT_EQ(phone.pressed.count(), 2);
    EXPECT_EQ(phone.clicked.count(), 1);
    EXPECT_EQ(strangerKeys.count(), 0);

    TestConnection unfollowed(QStringLiteral("usb-9"));
    phone.manager.bindConnection(&unfollowed);
    LogCapture log;
    unfollowed.handleMessage(phoneMessage("Actions/Pushed", texts({"Ctrl+1"})));
    EXPECT_EQ(log.count(QtDebugMsg, "mobile key pressed:"), 1);
    EXPECT_EQ(log.count(QtWarningMsg), 0);
    EXPECT_EQ(phone.pressed.count(), 2);
    EXPECT_EQ(strangerKeys.count(), 0);
}

TEST(MobileKeys, ModifierNamesAreReadUntranslatedUnderATranslatedInterface)
{
    TranslatedModifiers translator;
    QTranslator qtJapanese;
    const bool withQt = qtJapanese.load(QStringLiteral("qtbase_ja"), QStringLiteral("/usr/share/qt6/translations"));
    // The one installed last is asked first.
    if (withQt)
        QCoreApplication::installTranslator(&qtJapanese);
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    PhoneKeys phone;
    phone.send("Actions/Pushed", {"Ctrl+1", QString::fromUtf8("コントロール+2")});
    QCoreApplication::removeTranslator(&qtJapanese);
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(keysOf(phone.pressed), (QList<QKeyCombination>{ctrl1, QKeyCombination(Qt::ControlModifier, Qt::Key_2)}));
}

// Nothing pairs a release with its press, so a phone that goes while a button is held would
// leave its hotkey held: the manager releases what is held when the connection goes.
TEST(MobileKeys, KeysHeldWhenAPhoneGoesAreReleased)
{
    PhoneKeys phone;
    phone.send("Actions/Pushed", {"Ctrl+1", "F5", "F6"});
    phone.send("Actions/Pushed", {"F5"});
    phone.send("Actions/Released", {"F6"});
    phone.send("Actions/Released", {"F7"}); // never pressed
    phone.send("Actions/Clicked", {"F8"});
    ASSERT_EQ(phone.released.count(), 2);
    phone.released.clear();

    delete phone.connection.data();
    EXPECT_EQ(keysOf(phone.released), (QList<QKeyCombination>{ctrl1, QKeyCombination(Qt::Key_F5)}));
    EXPECT_EQ(phone.pressed.count(), 4);
}

TEST(MobileKeys, APhoneWhoseQuietSpellEndsReleasesItsHeldKeys)
{
    MobileManager manager(nullptr, {200, 60000, 1000});
    manager.setBindAddress(QHostAddress::LocalHost);
    manager.startUdp();
    ASSERT_EQ(manager.udpStatus(), MobileManager::Running);
    Tools::FakePhone phone;
    ASSERT_TRUE(phone.bind(QHostAddress::LocalHost));
    phone.setTarget(QHostAddress::LocalHost, quint16(manager.udpPort()));
    MobileReceiveSource source(nullptr);
    source.setDeviceId(QStringLiteral("127.0.0.1"));
    QSignalSpy pressed(&source, &MobileReceiveSource::keyPressed);
    QSignalSpy released(&source, &MobileReceiveSource::keyReleased);

    ASSERT_TRUE(phone.send(QStringLiteral("Actions/Pushed"), texts({"Ctrl+1"})));
    ASSERT_TRUE(pressed.wait(10000));
    EXPECT_TRUE(released.isEmpty());
    // No calculated values follow: the connection ends after its quiet spell.
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.devices().isEmpty(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !released.isEmpty(); }, 10000));
    EXPECT_EQ(keysOf(released), QList<QKeyCombination>{ctrl1});
}
