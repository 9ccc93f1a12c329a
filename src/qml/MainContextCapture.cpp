// The main window context's pictures: the frame grab after each scene update and its consumers,
// screenshots kept in the image provider or written to the screenshot folder.
#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

#include <exception>
#include <filesystem>
#include <utility>

#include "app/ImageProvider.h"
#include "core/VizaCore.h"
#include "core/scene/Scene.h"
#include "core/settings/ContentRegistration.h"
#include "core/settings/Settings.h"
#include "framework/files/DurableFile.h"
#include "output/Spout2Manager.h"
#include "output/SyphonManager.h"
#include "qml/MainContext.h"
#include "qml/MainContextImpl.h"
#include "qml/MainContextCanvas.h"
#include "qtex/Dialogs.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

void showErrorBox(const QString& text)
{
    QtEx::MessageBoxRequest request;
    request.icon = QMessageBox::Warning;
    request.title = QStringLiteral("Error");
    request.text = text;
    request.buttons = QMessageBox::Ok;
    QtEx::showMessageBox(request);
}

// The picture as PNG, replacing nothing half-written: the bytes reach the disk under a
// temporary name that is renamed into place only once complete.
bool writePng(const QString& path, const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    const auto written = Framework::replaceFileDurably(path, bytes);
    if (!written)
        qWarning() << written.error().text;
    return written.has_value();
}

} // namespace

void MainContext::setCaptureItems(QQuickItem* scene, QQuickItem* captureArea)
{
    if (scene) {
        const bool first = !d->grabbedItem;
        d->grabbedItem = scene;
        if (first)
            connect(this, &MainContext::afterSceneUpdating, this, &MainContext::requestSceneGrab);
    } else {
        qWarning() << "Failed to set capture item!";
    }
    const QString name = QStringLiteral("orvena VIZA %1").arg(id());
    Spout2::Manager* spout = d->core ? d->core->spout2Manager() : nullptr;
    // Where the windows' graphics interface shares no textures, there is nothing to add: no fault.
    if (spout && !Spout2::Manager::isAvailable())
        qInfo() << "Texture sharing is not available here: the window's picture is not offered to Spout2.";
    else if (!spout || !spout->addSender(name, captureArea))
        qWarning() << "Failed to add capture item to Spout2!";
    Syphon::Manager* syphon = d->core ? d->core->syphonManager() : nullptr;
    if (!syphon || !syphon->addSender(name, captureArea))
        qWarning() << "Failed to add capture item to Syphon!";
}

void MainContext::saveVCamActive()
{
    Settings* settings = d->core ? d->core->settings() : nullptr;
    if (settings && d->vcam)
        settings->setVirtualCameraOnStartUp(d->vcam->isActive());
}

bool MainContext::frameConsumerAttached() const
{
    // The OBS setting alone reads no frame: nothing is grabbed for it until a reader connects.
    Settings* settings = d->core ? d->core->settings() : nullptr;
    const bool obsReader = settings && settings->obsPluginEnabled() && d->pipeManager && d->pipeManager->canWrite();
    const bool vcam = d->vcam && d->vcam->isActive();
    return obsReader || vcam || recording() || !canvas->pendingCaptures.isEmpty();
}

void MainContext::requestSceneGrab()
{
    QQuickItem* scene = d->grabbedItem;
    if (!scene)
        return;
    Settings* settings = d->core ? d->core->settings() : nullptr;
    // A link switched off stops its records, which would otherwise repeat the last picture.
    if (d->pipeManager && !(settings && settings->obsPluginEnabled()))
        d->pipeManager->withdraw();
    if (!frameConsumerAttached()) {
        // Without a consumer the scene is drawn straight into the window again, read by nobody.
        if (d->readback)
            d->readback->stop();
        return;
    }
    QQuickWindow* window = scene->window();
    if (!window || !window->isVisible())
        return;
    if (d->readback && d->readback->window() != window)
        delete d->readback.data();
    if (!d->readback) {
        d->readback = new Framework::Rendering::ItemReadback(scene, this);
        connect(d->readback, &Framework::Rendering::ItemReadback::frameReady, this,
                [this](const QImage& image) { captureHandler(image); });
    }
    d->readback->requestFrame();
}

void MainContext::captureHandler(QImage image)
{
    // The picture goes on as the render thread read it back (premultiplied RGBA): a consumer
    // that needs another format converts it on its own thread.
    image.setDevicePixelRatio(1.0);
    // The outputs share the one picture: none of them writes into it.
    if (d->vcam && d->vcam->isActive())
        d->vcam->sendImage(image);
    // Every request the one picture, oldest first: a picture is shared until one writes into it,
    // which then gets a copy of its own. A request's handler may open a modal box whose nested
    // frames deliver again: each number is taken off the list before its signal.
    while (!canvas->pendingCaptures.isEmpty()) {
        const int number = canvas->pendingCaptures.takeFirst();
        emit imageCaptured(number, image);
    }
    Settings* settings = d->core ? d->core->settings() : nullptr;
    if (d->pipeManager && settings && settings->obsPluginEnabled()) {
        d->pipeManager->setFrameRate(settings->animationFps());
        d->pipeManager->sendImage(image);
    }
    if (d->recorder && recording())
        d->recorder->addFrame(image);
}

void MainContext::requestCapture(bool quick)
{
    const int number = static_cast<int>(++canvas->captureCounter);
    auto* guard = new QObject(this);
    connect(this, &MainContext::imageCaptured, guard, [this, guard, number, quick](int k, const QImage& image) {
        if (k != number)
            return;
        delete guard;
        if (quick) {
            saveScreenshotFile(image);
            return;
        }
        const QString key = QStringLiteral("screenshot/%1/%2").arg(id()).arg(number);
        if (ImageProvider* provider = d->core ? d->core->imageProvider() : nullptr) {
            provider->setImage(key, image, this);
            emit screenshotCaptured(key);
        }
    });
    canvas->pendingCaptures.append(number);
}

void MainContext::captureImage()
{
    requestCapture(false);
}

void MainContext::quickCaptureImage()
{
    requestCapture(true);
}

void MainContext::saveCaptureImage(const QString& path, float cropX, float cropY, float cropW, float cropH)
{
    ImageProvider* provider = d->core ? d->core->imageProvider() : nullptr;
    const QImage image = provider ? provider->image(path) : QImage();
    if (image.isNull()) {
        qWarning() << "Failed to save image! Image is null.";
        return;
    }
    saveScreenshotFile(cropIconImage(image, cropX, cropY, cropW, cropH));
}

bool MainContext::copyCaptureImage(const QString& path, float cropX, float cropY, float cropW, float cropH)
{
    ImageProvider* provider = d->core ? d->core->imageProvider() : nullptr;
    const QImage image = provider ? provider->image(path) : QImage();
    if (image.isNull()) {
        qWarning() << "Failed to copy image! Image is null.";
        return false;
    }
    const QImage cropped = cropIconImage(image, cropX, cropY, cropW, cropH);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        qWarning() << "Failed to copy image! Clipboard is unavailable.";
        return false;
    }
    clipboard->setImage(cropped);
    qDebug() << "copy capture image to clipboard";
    return true;
}

void MainContext::removeCaptureImage(const QString& path)
{
    if (ImageProvider* provider = d->core ? d->core->imageProvider() : nullptr)
        provider->removeImage(path);
    qDebug() << "delete capture image";
}

bool MainContext::saveScreenshotFile(const QImage& image)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(image);
    const QDateTime now = QDateTime::currentDateTime();
    const QString fileName = QStringLiteral("orvena VIZA ") + now.toString(QStringLiteral("yyyy-MM-dd")) +
                             QLatin1Char(' ') + now.toString(QStringLiteral("HHmmsszzz"));
    Settings* settings = d->core ? d->core->settings() : nullptr;
    QString folder = settings ? settings->screenshotDir() : QString();
    const auto saved = [&](const QString& code) {
        const QString path = folder + QDir::separator() + fileName + QStringLiteral(".png");
        if (writePng(QDir::cleanPath(path), image)) {
            setUserMessage(tr("画像が保存されました"), QUrl::fromLocalFile(folder).toString());
            qDebug() << "save capture image";
            return true;
        }
        if (code == QLatin1String("S003"))
            showErrorBox(tr("[S003] 画像の保存に失敗しました。\nアクセス権をご確認ください。"));
        else
            showErrorBox(tr("[S000] 画像の保存に失敗しました。"));
        qWarning() << QStringLiteral("[%1]Failed to save screenshot! path:").arg(code) << folder;
        return false;
    };
    if (!folder.isEmpty() && QDir().mkpath(folder))
        return saved(QStringLiteral("S003"));

    // Whether the folder could be made at all: a file in its parent.
    {
        QTemporaryFile probe(QFileInfo(folder).path() + QStringLiteral("/tmpXXXXXX"));
        if (!probe.open()) {
            showErrorBox(tr("[S002] 保存場所を作成する権限がありません。\nアクセス権をご確認ください。"));
            qWarning() << "Permission denied! path:" << folder;
            return false;
        }
    }
    if (folder.isEmpty()) {
        folder = QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation))
                     .filePath(QStringLiteral("orvena VIZA"));
        qDebug() << "screenshotDir empty. defaultDir set: " << folder;
    }
    bool exists = false;
    try {
        const std::filesystem::path path(folder.toStdU16String());
        exists = std::filesystem::is_directory(path) || std::filesystem::create_directory(path);
    } catch (const std::filesystem::filesystem_error& e) {
        qCritical() << "filesystem_error" << e.what();
        exists = false;
    }
    if (!exists) {
        showErrorBox(tr("[S001] 保存場所作成に失敗しました。"));
        qWarning() << "Failed to create screenshot directory! path:" << folder;
        return false;
    }
    return saved(QStringLiteral("S000"));
}

} // namespace Vexalo::Orvena::Viza::Qml
