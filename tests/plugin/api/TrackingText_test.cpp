// A tracking request read straight from its text answers and drives exactly what the same text
// does as a parsed document, whatever the text holds.
#include <cstring>

#include <QDateTime>
#include <QJsonDocument>
#include <QMetaMethod>
#include <gtest/gtest.h>

#include "plugin/api/Adapter.h"
#include "plugin/api/Connection.h"

using namespace Vexalo::Orvena::PluginApi;

namespace {

struct RecordingConnection : Connection
{
    void send(const QJsonDocument& document) override { sent << document.object(); }
    QList<QJsonObject> sent;
};

// What one adapter did with a message: its answer (without the time it was written) and the
// values, by their bits, and time each tracking request gave.
struct Outcome
{
    QList<QJsonObject> answers;
    QList<QHash<QString, quint32>> values;
    QList<qlonglong> times;
};

struct Side
{
    Side()
    {
        connection.token = QStringLiteral("device");
        QObject::connect(&adapter, &Adapter::setTrackingParameterValuesRequested, &adapter,
                         [this](int id, const QString& token, const QHash<QString, float>& values, qlonglong time) {
                             EXPECT_EQ(token, QStringLiteral("device"));
                             QHash<QString, quint32> bits;
                             for (auto it = values.cbegin(); it != values.cend(); ++it) {
                                 quint32 b;
                                 std::memcpy(&b, &it.value(), sizeof b);
                                 bits.insert(it.key(), b);
                             }
                             outcome.values << bits;
                             outcome.times << time;
                             adapter.respondSetTrackingParameterValues(id);
                         });
        QObject::connect(&adapter, &Adapter::getConnectionStatusRequested, &adapter,
                         [this](int id, const QString&) { adapter.respondGetConnectionStatus(id, true, true); });
    }
    Outcome take()
    {
        for (QJsonObject answer : std::as_const(connection.sent)) {
            answer.remove(QStringLiteral("Timestamp"));
            outcome.answers << answer;
        }
        connection.sent.clear();
        return std::exchange(outcome, {});
    }
    Adapter adapter;
    RecordingConnection connection;
    Outcome outcome;
};

QByteArray envelope(const QByteArray& data, const QByteArray& method = "SetTrackingParameterValues")
{
    return R"({"xWPlugin":"1.2.0","Timestamp":1700000000000,"Id":"q-1","Type":"Request","Method":")" + method +
           R"(","Data":)" + data + "}";
}

QByteArray values(const QByteArray& entries)
{
    return envelope(R"({"Time":1700000000123,"TrackingParameterValues":[)" + entries + "]}");
}

struct TextCase
{
    const char* name;
    QByteArray text;
};

// Gives the text to one side as its text and to the other as its document, and expects the same
// answers, values and times of both; the number of answers each gave is returned.
qsizetype expectSameOutcome(Side& text, Side& document, const QByteArray& message)
{
    const qlonglong before = QDateTime::currentMSecsSinceEpoch();
    text.adapter.handleText(&text.connection, message);
    document.adapter.handleMessage(&document.connection, QJsonDocument::fromJson(message));
    const qlonglong after = QDateTime::currentMSecsSinceEpoch();
    const Outcome read = text.take();
    const Outcome parsed = document.take();
    EXPECT_EQ(read.answers, parsed.answers);
    EXPECT_EQ(read.values, parsed.values);
    EXPECT_EQ(read.times.size(), parsed.times.size());
    for (qsizetype i = 0; i < std::min(read.times.size(), parsed.times.size()); ++i) {
        // A request without a whole time is timed when it is read.
        if (read.times[i] != parsed.times[i]) {
            EXPECT_GE(read.times[i], before);
            EXPECT_LE(read.times[i], after);
            EXPECT_GE(parsed.times[i], before);
            EXPECT_LE(parsed.times[i], after);
        }
    }
    return read.answers.size();
}

} // namespace

TEST(TrackingTextTest, TheTextIsAnsweredAndReadAsItsDocumentIs)
{
    const QByteArray deep = QByteArray(200, '[') + QByteArray(200, ']');
    const QByteArray deeper = QByteArray(1100, '[') + QByteArray(1100, ']');
    const TextCase cases[] = {
        {"as a plug-in writes it", values(R"({"Id":"Yaw","Value":12.5},{"Id":"Pitch","Value":-3})")},
        {"the document writer's key order",
         R"({"Data":{"Time":5,"TrackingParameterValues":[{"Id":"Yaw","Value":1}]},"Id":"z","Method":)"
         R"("SetTrackingParameterValues","Timestamp":1,"Type":"Request","xWPlugin":"1.2.0"})"},
        {"spaces between the tokens",
         " { \"xWPlugin\" : \"1.2.0\" , \"Type\" : \"Request\" , \"Method\" : \"SetTrackingParameterValues\" , "
         "\"Data\" : { \"TrackingParameterValues\" : [ { \"Value\" : 2 , \"Id\" : \"Roll\" } ] } } \n"},
        {"a repeated id: the last wins",
         values(R"({"Id":"A","Value":1},{"Id":"B","Value":2},{"Id":"A","Value":3})")},
        {"entries missing or mistyped",
         values(R"({"Value":4},{"Id":"NoValue"},7,[1,2],"text",null,{"Id":5,"Value":6},{"Id":"S","Value":"9"},)"
                R"({"Id":"T","Value":true},{"Id":"O","Value":{"x":1}},{"Id":"X","Value":1,"Extra":[{"a":[]}]})")},
        {"no values", envelope(R"({"Time":3})")},
        {"values not a list", envelope(R"({"TrackingParameterValues":{"Id":"Yaw","Value":1}})")},
        {"Data not an object", envelope("[1]")},
        {"no Data", R"({"xWPlugin":"1.2.0","Type":"Request","Method":"SetTrackingParameterValues"})"},
        {"an empty list", values("")},
        {"Time with a fraction is now", envelope(R"({"Time":1.5})")},
        {"Time as text is now", envelope(R"({"Time":"5"})")},
        {"Time null is now", envelope(R"({"Time":null})")},
        {"Time with an exponent", envelope(R"({"Time":1E3})")},
        {"Time past 64 bits", envelope(R"({"Time":92233720368547758070})")},
        {"Time as minus zero", envelope(R"({"Time":-0})")},
        {"repeated Data: the last wins",
         R"({"xWPlugin":"1.2.0","Type":"Request","Method":"SetTrackingParameterValues",)"
         R"("Data":{"TrackingParameterValues":[{"Id":"A","Value":1}]},"Data":{"TrackingParameterValues":[]}})"},
        {"repeated values", envelope(R"({"TrackingParameterValues":[{"Id":"A","Value":1}],"TrackingParameterValues":[]})")},
        {"an entry with two ids", values(R"({"Id":"A","Id":"B","Value":1})")},
        {"an entry with two values", values(R"({"Id":"A","Value":1,"Value":2})")},
        {"two methods",
         R"({"xWPlugin":"1.2.0","Type":"Request","Method":"SetTrackingParameterValues","Method":"GetConnectionStatus"})"},
        {"escaped ids", values(R"({"Id":"\u00e9t\u00e9\n\"\\\/","Value":1},{"Id":"\ud83d\ude00","Value":2})")},
        {"ids in UTF-8", values("{\"Id\":\"\xc3\xa9t\xc3\xa9\",\"Value\":1},{\"Id\":\"\xf0\x9f\x98\x80\",\"Value\":2}")},
        {"an id that is not UTF-8", values("{\"Id\":\"a\xff\",\"Value\":1}")},
        {"a lone surrogate", values(R"({"Id":"\ud800","Value":1})")},
        {"a control character in an id", values("{\"Id\":\"a\x01\",\"Value\":1}")},
        {"a NUL escaped in an id", values(R"({"Id":"a\u0000b","Value":1})")},
        {"a NUL after the object", values(R"({"Id":"A","Value":1})") + QByteArray("\0 x", 3)},
        {"text after the object", values(R"({"Id":"A","Value":1})") + " x"},
        {"a byte-order mark", "\xef\xbb\xbf" + values(R"({"Id":"A","Value":1})")},
        {"cut short", values(R"({"Id":"A","Value":1})").chopped(3)},
        {"not JSON", "hello {"},
        {"empty", ""},
        {"a list", "[1,2]"},
        {"numbers of every kind",
         values(R"({"Id":"a","Value":0.1},{"Id":"b","Value":-0},{"Id":"c","Value":1e-310},{"Id":"d","Value":3.5e38},)"
                R"({"Id":"e","Value":123456789012345678901},{"Id":"f","Value":9007199254740993},)"
                R"({"Id":"g","Value":1.00000000000000011102230246251565404236316680908203125},)"
                R"({"Id":"h","Value":2.2250738585072011e-308},{"Id":"i","Value":0.30000001192092896},)"
                R"({"Id":"j","Value":1E2},{"Id":"k","Value":-1.5e-3},{"Id":"l","Value":0.000000000000000000000001})")},
        {"minus zero with a fraction", values(R"({"Id":"a","Value":-0.0})")},
        {"a number past the doubles", values(R"({"Id":"a","Value":1e400})")},
        {"a number below the doubles", values(R"({"Id":"a","Value":1e-400})")},
        {"deep nesting in a key not read",
         envelope(R"({"Other":)" + deep + R"(,"TrackingParameterValues":[{"Id":"A","Value":1}]})")},
        {"nesting past the document reader's limit", envelope(R"({"Other":)" + deeper + "}")},
        {"version 2", R"({"xWPlugin":"2.0.0","Id":"v","Type":"Request","Method":"SetTrackingParameterValues"})"},
        {"no version", R"({"Id":"v","Type":"Request","Method":"SetTrackingParameterValues"})"},
        {"a version that is not text", R"({"xWPlugin":1,"Type":"Request","Method":"SetTrackingParameterValues"})"},
        {"an event", R"({"xWPlugin":"1.2.0","Id":"e","Type":"Event","Method":"SetTrackingParameterValues"})"},
        {"no type", R"({"xWPlugin":"1.2.0","Id":"e","Method":"SetTrackingParameterValues"})"},
        {"an id that is not text", R"({"xWPlugin":"1.2.0","Id":7,"Type":"Request","Method":"SetTrackingParameterValues"})"},
        {"another method", envelope("{}", "GetConnectionStatus")},
        {"an unknown method", envelope("{}", "SetTrackingParameterValue")},
    };
    Side text;
    Side document;
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expectSameOutcome(text, document, c.text), 1);
    }
}

// Entries as plug-ins write them are read straight from the text; beside and between entries in
// other forms, and at the edges of that form, the text still reads as its document does. The
// cases follow each other on one connection, so each meets the ids the one before left.
TEST(TrackingTextTest, PlainEntriesReadAsTheirDocumentIs)
{
    const TextCase cases[] = {
        {"plain entries", values(R"({"Id":"Yaw","Value":1.25},{"Id":"Pitch","Value":-3})")},
        {"the same ids again", values(R"({"Id":"Yaw","Value":2.5},{"Id":"Pitch","Value":0})")},
        {"a kept id cut short", values(R"({"Id":"Ya","Value":1},{"Id":"Pitch","Value":2})")},
        {"a kept id run on", values(R"({"Id":"Ya","Value":1},{"Id":"Pitchy","Value":2})")},
        {"a kept id run on by an escape", values(R"({"Id":"Ya","Value":1},{"Id":"Pitchy\n","Value":2})")},
        {"one entry more", values(R"({"Id":"Ya","Value":1},{"Id":"Pitchy\n","Value":2},{"Id":"Roll","Value":3})")},
        {"one entry fewer", values(R"({"Id":"Ya","Value":1})")},
        {"other forms between plain ones",
         values(R"({"Id":"A","Value":1},{ "Id":"B","Value":2},{"Id":"C","Value":3} ,{"Id":"D","Value":4}, )"
                R"({"Id":"E","Value":5},{"Value":6,"Id":"F"},{"Id":"G","Value":7,"X":0},{"Id":"H","Value":8})")},
        {"an escaped id between plain ones", values(R"({"Id":"A","Value":1},{"Id":"B\"","Value":2},{"Id":"C","Value":3})")},
        {"the escaped ids again", values(R"({"Id":"A","Value":4},{"Id":"B\"","Value":5},{"Id":"C","Value":6})")},
        {"an id in UTF-8 between plain ones",
         values("{\"Id\":\"A\",\"Value\":1},{\"Id\":\"\xc3\xa9\",\"Value\":2},{\"Id\":\"C\",\"Value\":3}")},
        {"a raw NUL in an id", values(QByteArray("{\"Id\":\"A\0B\",\"Value\":1}", 22))},
        {"a comma before the bracket", values(R"({"Id":"A","Value":1},)")},
        {"a comma and a space before the bracket", values(R"({"Id":"A","Value":1}, )")},
        {"a space before the bracket", values(R"({"Id":"A","Value":1} )")},
        {"two commas", values(R"({"Id":"A","Value":1},,{"Id":"B","Value":2})")},
        {"no comma", values(R"({"Id":"A","Value":1}{"Id":"B","Value":2})")},
        {"a plain entry then a number", values(R"({"Id":"A","Value":1},7)")},
        {"the list's end cut off", envelope(R"({"TrackingParameterValues":[{"Id":"A","Value":1})")},
        {"numbers at the edges of the plain form",
         values(R"({"Id":"a","Value":0},{"Id":"b","Value":-0.5},{"Id":"c","Value":123456789012345},)"
                R"({"Id":"d","Value":1234567890123456},{"Id":"e","Value":0.00000000000001},)"
                R"({"Id":"f","Value":0.000000000000001},{"Id":"g","Value":1.5e1},{"Id":"h","Value":-7.25},)"
                R"({"Id":"i","Value":16777217},{"Id":"j","Value":0.1})")},
        {"minus zero", values(R"({"Id":"a","Value":-0.0})")},
        {"a leading zero", values(R"({"Id":"a","Value":01})")},
        {"a point without digits", values(R"({"Id":"a","Value":1.})")},
        {"a lone minus", values(R"({"Id":"a","Value":-})")},
        {"a plus", values(R"({"Id":"a","Value":+1})")},
        {"a point first", values(R"({"Id":"a","Value":.5})")},
        {"a value as text", values(R"({"Id":"a","Value":"1"})")},
    };
    Side text;
    Side document;
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expectSameOutcome(text, document, c.text), 1);
    }
}

// Every cut of a request and every single byte of it changed to one that matters to a reader,
// each read right after the whole request, so the ids it left are the ones met.
TEST(TrackingTextTest, EveryCutAndChangedByteReadsAsItsDocumentDoes)
{
    const QByteArray whole =
        values(R"({"Id":"Yaw","Value":12.5},{"Id":"Pitch","Value":-0.25},{"Id":"Roll","Value":3})");
    const char bytes[] = {' ', '"', '\\', ',', ']', '}', '{', '0', '9', 'e', '-', '.', ':', '\0', '\x80'};
    Side text;
    Side document;
    const auto afterWhole = [&](const QByteArray& changed) {
        EXPECT_EQ(expectSameOutcome(text, document, whole), 1);
        expectSameOutcome(text, document, changed);
    };
    for (qsizetype size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        afterWhole(whole.left(size));
    }
    for (qsizetype at = 0; at < whole.size(); ++at) {
        for (const char byte : bytes) {
            if (whole[at] == byte)
                continue;
            QByteArray changed = whole;
            changed[at] = byte;
            SCOPED_TRACE(changed.toStdString());
            afterWhole(changed);
        }
    }
}

// The values of one connection keep their layout while the ids and their order stay, through
// either reading; any change of them gives a layout never seen before.
TEST(TrackingTextTest, TheLayoutStaysWhileTheIdsDo)
{
    Adapter adapter;
    RecordingConnection connection;
    connection.token = QStringLiteral("device");
    QList<TrackingValues> seen;
    QObject::connect(&adapter, &Adapter::trackingValuesRequested, &adapter,
                     [&](int id, const QString&, const TrackingValues& values, qlonglong) {
                         seen << values;
                         adapter.respondSetTrackingParameterValues(id);
                     });
    const QByteArray yawPitch = values(R"({"Id":"Yaw","Value":1},{"Id":"Pitch","Value":2})");
    const QByteArray yawPitchAgain = values(R"({"Id":"Yaw","Value":3},{"Id":"Pitch","Value":4})");
    const QByteArray pitchYaw = values(R"({"Id":"Pitch","Value":5},{"Id":"Yaw","Value":6})");
    const QByteArray yawRepeated = values(R"({"Id":"Yaw","Value":7},{"Id":"Pitch","Value":8},{"Id":"Yaw","Value":9})");
    for (const QByteArray& text : {yawPitch, yawPitchAgain, pitchYaw, yawPitch, yawRepeated, yawRepeated})
        ASSERT_TRUE(adapter.handleText(&connection, text));
    ASSERT_EQ(seen.size(), 6);
    EXPECT_EQ(seen[0].ids, (QList<QString>{"Yaw", "Pitch"}));
    EXPECT_EQ(seen[0].values, (std::vector<float>{1, 2}));
    EXPECT_EQ(seen[1].layout, seen[0].layout);
    EXPECT_EQ(seen[1].ids.constData(), seen[0].ids.constData());
    EXPECT_EQ(seen[1].values, (std::vector<float>{3, 4}));
    EXPECT_EQ(seen[2].ids, (QList<QString>{"Pitch", "Yaw"}));
    EXPECT_EQ(seen[2].values, (std::vector<float>{5, 6}));
    EXPECT_NE(seen[2].layout, seen[1].layout);
    EXPECT_NE(seen[3].layout, seen[2].layout);
    EXPECT_NE(seen[3].layout, seen[0].layout);
    EXPECT_EQ(seen[4].ids, (QList<QString>{"Yaw", "Pitch"}));
    EXPECT_EQ(seen[4].values, (std::vector<float>{9, 8}));
    EXPECT_NE(seen[4].layout, seen[3].layout);
    EXPECT_EQ(seen[5].layout, seen[4].layout);
    EXPECT_EQ(connection.sent.size(), 6);

    // With the message log open every message is read as a document; the same ids keep theirs.
    QObject::connect(&adapter, &Adapter::messageReceived, &adapter, [](const QString&, const QString&) {});
    seen.clear();
    for (const QByteArray& text : {pitchYaw, pitchYaw})
        ASSERT_TRUE(adapter.handleText(&connection, text));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1].layout, seen[0].layout);
    EXPECT_EQ(seen[1].values.size(), 2u);
    // Another connection starts its own.
    RecordingConnection other;
    other.token = QStringLiteral("other");
    ASSERT_TRUE(adapter.handleText(&other, pitchYaw));
    EXPECT_NE(seen[2].layout, seen[1].layout);
}

// Far more ids than a device sends are read and passed on, but not kept for the next request.
TEST(TrackingTextTest, AHugeListOfIdsIsNotKept)
{
    Adapter adapter;
    RecordingConnection connection;
    QList<TrackingValues> seen;
    QObject::connect(&adapter, &Adapter::trackingValuesRequested, &adapter,
                     [&](int id, const QString&, const TrackingValues& values, qlonglong) {
                         seen << values;
                         adapter.respondSetTrackingParameterValues(id);
                     });
    QByteArray entries;
    for (int i = 0; i < 5000; ++i)
        entries += (i ? "," : "") + QByteArray(R"({"Id":"P)") + QByteArray::number(i) + R"(","Value":1})";
    const QByteArray huge = values(entries);
    const QByteArray small = values(R"({"Id":"Yaw","Value":1})");
    for (const QByteArray& text : {huge, huge, small, small})
        ASSERT_TRUE(adapter.handleText(&connection, text));
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[0].ids.size(), 5000);
    EXPECT_EQ(seen[1].ids.size(), 5000);
    EXPECT_NE(seen[1].layout, seen[0].layout);
    EXPECT_EQ(seen[3].layout, seen[2].layout);
}
