#pragma once
#include <functional>

#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QVariantList>

// Hears every signal of one object whose name ends in `suffix`, with its arguments as
// variants, in the order the object declares them; the host logs and answers requests this
// way without a line per signal.
class SignalTap : public QObject
{
public:
    using Handler = std::function<void(const QMetaMethod& signal, const QVariantList& arguments)>;

    SignalTap(QObject* source, const QByteArray& suffix, Handler handler, QObject* parent = nullptr);

    int qt_metacall(QMetaObject::Call call, int id, void** arguments) override;

private:
    QList<QMetaMethod> heard;
    Handler handler;
};
