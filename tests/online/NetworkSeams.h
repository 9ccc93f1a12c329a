#pragma once
#include <functional>

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include "online/account/UrlOpener.h"

// A reply that fails at once with the given error, as the network stack reports it.
class FailedReply : public QNetworkReply
{
public:
    FailedReply(const QNetworkRequest& request, NetworkError code, const QString& text, QObject* parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOpenMode(QIODevice::ReadOnly);
        QTimer::singleShot(0, this, [this, code, text] {
            setError(code, text);
            emit errorOccurred(code);
            setFinished(true);
            emit finished();
        });
    }
    void abort() override {}
    qint64 readData(char*, qint64) override { return -1; }
};

// The network as the program sees it, with two seams: a request's body can be rewritten on its
// way out, and a host can be made unknown.
class SeamNetworkManager : public QNetworkAccessManager
{
public:
    std::function<QByteArray(const QUrl&, QByteArray)> rewriteBody;
    QString unknownHost;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override
    {
        if (!unknownHost.isEmpty() && request.url().host() == unknownHost)
            return new FailedReply(request, QNetworkReply::HostNotFoundError,
                                   QStringLiteral("Host %1 not found").arg(unknownHost), this);
        if (rewriteBody && outgoingData) {
            auto* buffer = new QBuffer(this);
            buffer->setData(rewriteBody(request.url(), outgoingData->readAll()));
            buffer->open(QIODevice::ReadOnly);
            QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, buffer);
            buffer->setParent(reply);
            return reply;
        }
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    }
};

// A browser for tests: fetches the page it is given and follows its redirects, so a sign-in
// server's redirect reaches the loopback receiver. Records what it was asked to open.
class FakeBrowser
{
public:
    FakeBrowser()
    {
        previous = Vexalo::Orvena::Oidc::setUrlOpener([this](const QUrl& url) {
            opened.append(url);
            if (!works)
                return false;
            if (follow) {
                QNetworkRequest request(url);
                request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                     QNetworkRequest::NoLessSafeRedirectPolicy);
                QNetworkReply* reply = network.get(request);
                QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
                    lastStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                    lastPage = reply->readAll();
                    reply->deleteLater();
                });
            }
            return true;
        });
    }
    ~FakeBrowser() { Vexalo::Orvena::Oidc::setUrlOpener(std::move(previous)); }

    QList<QUrl> opened;
    bool works = true;
    bool follow = true;
    int lastStatus = 0;
    QByteArray lastPage;

private:
    QNetworkAccessManager network;
    Vexalo::Orvena::Oidc::UrlOpener previous;
};
