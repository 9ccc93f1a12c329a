#pragma once
// Every network request the QML engine makes, for tests that show outside text: a name that
// looks like markup must never make the program fetch what it names.
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QQmlNetworkAccessManagerFactory>
#include <QStringList>

namespace QmlTest {

class NetworkRecorder : public QObject, public QQmlNetworkAccessManagerFactory
{
    Q_OBJECT

public:
    // The engine asks for its managers on its loader threads too.
    QNetworkAccessManager* create(QObject* parent) override { return new Manager(this, parent); }

    Q_INVOKABLE QStringList urls() const
    {
        QMutexLocker lock(&mutex);
        return recorded;
    }
    Q_INVOKABLE void clear()
    {
        QMutexLocker lock(&mutex);
        recorded.clear();
    }

private:
    class Manager : public QNetworkAccessManager
    {
    public:
        Manager(NetworkRecorder* recorder, QObject* parent)
            : QNetworkAccessManager(parent),
              recorder(recorder)
        {
        }

    protected:
        QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
        {
            {
                QMutexLocker lock(&recorder->mutex);
                recorder->recorded << request.url().toString();
            }
            return QNetworkAccessManager::createRequest(op, request, data);
        }

    private:
        NetworkRecorder* recorder;
    };

    mutable QMutex mutex;
    QStringList recorded;
};

} // namespace QmlTest
