#include "app/LayoutReport.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

namespace Vexalo::Orvena::Viza {

namespace {

// A request is one short line; anything longer is no request of the test's.
constexpr qint64 maxRequest = 256;

QJsonArray rectArray(const QRectF& r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

// The QML type's name of an item: its class without the engine's suffix for QML-made types.
QString typeName(const QObject* object)
{
    QString name = QString::fromLatin1(object->metaObject()->className());
    const qsizetype suffix = name.indexOf(QLatin1String("_QMLTYPE_"));
    if (suffix > 0)
        name.truncate(suffix);
    const qsizetype qml = name.indexOf(QLatin1String("_QML_"));
    if (qml > 0)
        name.truncate(qml);
    return name;
}

void addItem(QJsonArray& items, QQuickItem* item, int parent, const QRectF& clip, qreal opacity, bool scrolls)
{
    if (!item->isVisible())
        return;
    const qreal shown = opacity * item->opacity();
    if (shown <= 0.0)
        return;
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    QJsonObject entry{
        {QStringLiteral("type"), typeName(item)},
        {QStringLiteral("name"), item->objectName()},
        {QStringLiteral("parent"), parent},
        {QStringLiteral("rect"), rectArray(rect)},
        {QStringLiteral("visibleRect"), rectArray(rect.intersected(clip))},
        {QStringLiteral("clip"), item->clip()},
        {QStringLiteral("scrolls"), scrolls},
    };
    if (item->inherits("QQuickText")) {
        // Where the text itself is drawn: its content's size placed by the padding and the
        // alignment inside the item.
        const qreal width = item->property("contentWidth").toDouble();
        const qreal height = item->property("contentHeight").toDouble();
        const qreal left = item->property("leftPadding").toDouble();
        const qreal right = item->property("rightPadding").toDouble();
        const qreal top = item->property("topPadding").toDouble();
        const qreal bottom = item->property("bottomPadding").toDouble();
        const int horizontal = item->property("effectiveHorizontalAlignment").toInt();
        const int vertical = item->property("verticalAlignment").toInt();
        const qreal x = horizontal & Qt::AlignRight     ? item->width() - right - width
                        : horizontal & Qt::AlignHCenter ? left + (item->width() - left - right - width) / 2
                                                        : left;
        const qreal y = vertical & Qt::AlignBottom    ? item->height() - bottom - height
                        : vertical & Qt::AlignVCenter ? top + (item->height() - top - bottom - height) / 2
                                                      : top;
        entry.insert(QStringLiteral("text"), item->property("text").toString());
        entry.insert(QStringLiteral("contentWidth"), width);
        entry.insert(QStringLiteral("contentHeight"), height);
        entry.insert(QStringLiteral("room"),
                     rectArray(QRectF(0, 0, item->width() - left - right, item->height() - top - bottom)));
        entry.insert(QStringLiteral("textRect"), rectArray(item->mapRectToScene(QRectF(x, y, width, height))));
        entry.insert(QStringLiteral("elide"), item->property("elide").toInt());
        entry.insert(QStringLiteral("wrap"), item->property("wrapMode").toInt());
        entry.insert(QStringLiteral("truncated"), item->property("truncated").toBool());
        entry.insert(QStringLiteral("lineCount"), item->property("lineCount").toInt());
    } else if (item->inherits("QQuickTextEdit")) {
        // What an edit shows, as plain text: rich text without its markup.
        QString shown;
        QMetaObject::invokeMethod(item, "getText", Q_RETURN_ARG(QString, shown), Q_ARG(int, 0),
                                  Q_ARG(int, item->property("length").toInt()));
        entry.insert(QStringLiteral("text"), shown);
    } else if (item->inherits("QQuickTextInput")) {
        // What a text field shows (a password field its mask characters).
        entry.insert(QStringLiteral("text"), item->property("displayText").toString());
    }
    // A switch's or a check box's state, so that a test sees whether its click was taken.
    if (item->inherits("QQuickAbstractButton") && item->property("checkable").toBool())
        entry.insert(QStringLiteral("checked"), item->property("checked").toBool());
    const int index = int(items.size());
    items.append(entry);
    const QRectF inner = item->clip() ? clip.intersected(rect) : clip;
    // What a list or another flickable holds may be scrolled partly out of its view.
    const bool childrenScroll = scrolls || item->inherits("QQuickFlickable");
    for (QQuickItem* child : item->childItems())
        addItem(items, child, index, inner, shown, childrenScroll);
}

QByteArray layoutReply()
{
    QJsonArray windows;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (quick && quick->isVisible())
            windows.append(windowLayout(quick));
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("windows"), windows}}).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

QJsonObject windowLayout(QQuickWindow* window)
{
    QJsonArray items;
    if (QQuickItem* root = window->contentItem()) {
        // Only clipping items cut: what reaches past the window's edge shows as such.
        constexpr qreal far = 1e7;
        const QRectF unclipped(-far, -far, 2 * far, 2 * far);
        for (QQuickItem* child : root->childItems())
            addItem(items, child, -1, unclipped, 1.0, false);
    }
    QScreen* screen = window->screen();
    return {
        {QStringLiteral("title"), window->title()},
        {QStringLiteral("geometry"), rectArray(window->geometry())},
        {QStringLiteral("screen"), rectArray(screen ? QRectF(screen->geometry()) : QRectF())},
        {QStringLiteral("items"), items},
    };
}

void startTestHooksIfAsked(QObject* owner, std::function<qint64()> frames)
{
    const QString path = qEnvironmentVariable("VIZA_TEST_HOOKS");
    if (path.isEmpty())
        return;
    auto* server = new QLocalServer(owner);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path);
    if (!server->listen(path)) {
        qWarning().noquote() << "[startTestHooksIfAsked] Cannot listen on" << path << server->errorString();
        delete server;
        return;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server, frames = std::move(frames)] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, frames] {
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > maxRequest)
                        socket->disconnectFromServer();
                    return;
                }
                const QByteArray request = socket->readLine(maxRequest).trimmed();
                if (request == "layout")
                    socket->write(layoutReply());
                else if (request == "frames")
                    socket->write(QByteArray("{\"frames\":") + QByteArray::number(frames ? frames() : 0) + "}\n");
                else
                    socket->write("{}\n");
                socket->disconnectFromServer();
            });
        }
    });
}

} // namespace Vexalo::Orvena::Viza
