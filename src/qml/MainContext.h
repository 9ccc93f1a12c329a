#pragma once
#include <memory>

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "core/scene/SceneIds.h"
#include "qml/camera/CameraContext.h"
#include "qml/scene/SceneContext.h"
#include "qml/sceneobject/SceneObjectContext.h"

class QQuickItem;

namespace Vexalo::Orvena::Viza {
class AccountManager;
class VizaCore;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

class InputSettings;

// The QML context of one scene window: what MainWindow.qml shows and asks of its scene.
class MainContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString userMessage READ userMessage WRITE setUserMessage NOTIFY userMessageChanged)
    Q_PROPERTY(QString userMessageLink READ userMessageLink NOTIFY userMessageLinkChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::SceneContext* sceneContext READ sceneContext CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::CameraContext* cameraContext READ cameraContext CONSTANT)
    // The canvas: the scene's picture, its capture, pointing and moving (MainContextCanvas.cpp,
    // MainContextCapture.cpp).
    Q_PROPERTY(QString highlightObject READ highlightObject NOTIFY highlightObjectChanged)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::SceneObjectContext* sceneObjectContext READ sceneObjectContext CONSTANT)

public:
    MainContext(VizaCore* core, SceneId sceneId, AccountManager* account, InputSettings* input,
                QObject* parent = nullptr);
    ~MainContext() override;

    // The scene id when it is below 10000, else -1.
    Q_INVOKABLE int id() const;
    // "MainContext%1": the key of VizaGui.contexts and the window's contextId.
    QString contextName() const;
    // One line for the log: id, scene name, application name and version.
    QString description() const;
    QString title() const;
    // The saved scenes of this window.
    SceneContext* sceneContext() const;
    // The tracking devices of the scene's models.
    CameraContext* cameraContext() const;
    // The layer list of this window's scene.
    SceneObjectContext* sceneObjectContext() const;

    // Called by the window when it goes: the scene window is closed.
    Q_INVOKABLE void close();

    QString userMessage() const;
    QString userMessageLink() const;
    void setUserMessage(const QString& message, const QString& link = QString());

    // The participant number of the scene's current model, or -1.
    int collaborationUserNo() const;

    // --- The canvas (MainContextCanvas.cpp, MainContextCapture.cpp) ---
    // Puts the scene's picture into the container, filling it; it follows the container's size,
    // gives the scene its rendered size as viewport and is drawn again after every frame.
    Q_INVOKABLE void createRhiTextureItem(QQuickItem* container);
    Q_INVOKABLE void setViewportWidth(int width);
    Q_INVOKABLE void setViewportHeight(int height);
    Q_INVOKABLE void setRenderSizeFixed(bool fixed);

    // Frames of `scene` are grabbed after scene updates while a consumer wants them; the area is
    // offered to the texture senders under "orvena VIZA <id>".
    Q_INVOKABLE void setCaptureItems(QQuickItem* scene, QQuickItem* captureArea);
    // A screenshot kept for the preview (screenshotCaptured), or saved at once.
    Q_INVOKABLE void captureImage();
    Q_INVOKABLE void quickCaptureImage();
    // Crop values are fractions of the kept picture's size.
    Q_INVOKABLE void saveCaptureImage(const QString& path, float cropX, float cropY, float cropW, float cropH);
    Q_INVOKABLE bool copyCaptureImage(const QString& path, float cropX, float cropY, float cropW, float cropH);
    Q_INVOKABLE void removeCaptureImage(const QString& path);
    // Saves a screenshot into the screenshot folder (clipboard first); false with its box shown.
    bool saveScreenshotFile(const QImage& image);

    // Points are normalised view coordinates: x -1..1 left to right, y -1..1 bottom to top.
    Q_INVOKABLE bool hitTest(QPointF ndc = QPointF());
    Q_INVOKABLE QString hitTestDrawable(QPointF ndc = QPointF());
    Q_INVOKABLE QStringList hitTestDrawables(QPointF ndc = QPointF());
    // Outlines as SVG path text in pixels of the scene picture.
    Q_INVOKABLE QString polygonEdgesSvg(int sceneObjectId);
    Q_INVOKABLE QString allHitAreaEdgesSvg(int sceneObjectId);
    Q_INVOKABLE QString drawablesEdgesSvg(int sceneObjectId, const QStringList& ids);
    Q_INVOKABLE QString allDrawablesEdgesSvg(int sceneObjectId);
    Q_INVOKABLE QString highlightPolygonEdgesSvg();
    Q_INVOKABLE QString highlightDrawableSvg(const QString& id);
    Q_INVOKABLE QString highlightDrawablesSvg(const QStringList& ids);
    QString highlightObject() const;
    Q_INVOKABLE void resetHighlightObject();
    Q_INVOKABLE void setNormalizedMouseX(double x);
    Q_INVOKABLE void setNormalizedMouseY(double y);

    // The selected items, or else the selected models, follow the canvas over moveDelayMs.
    Q_INVOKABLE void move(QPointF current, QPointF last);
    Q_INVOKABLE void moveScene(QPointF current, QPointF last);
    Q_INVOKABLE void rotate(float degree, QPointF center = QPointF());
    Q_INVOKABLE void zoom(float scale, QPointF center = QPointF());
    Q_INVOKABLE void zoomScene(float scale, QPointF center = QPointF());
    Q_INVOKABLE void reset();
    Q_INVOKABLE void resetAll();

    Q_INVOKABLE void updateSelection();
    Q_INVOKABLE void selectCurrentModel();
    Q_INVOKABLE void detachSelectedItems();
    Q_INVOKABLE void clearItemSelection();
    Q_INVOKABLE void updateItemAttach(QPointF ndc = QPointF());
    Q_INVOKABLE void updateItemScalingCenter(QPointF ndc = QPointF());

signals:
    void closed();
    // The window is asked to close as its user would close it (its checks come first).
    void closeRequested();
    void stayOnTopChanged(bool value);
    void userMessageChanged();
    void userMessageLinkChanged();
    // The canvas.
    void afterSceneUpdating();
    void renderSizeFixedChanged(bool fixed);
    void imageCaptured(int number, QImage image);
    void screenshotCaptured(QString key);
    void highlightObjectChanged();
    void itemAttachChanged();

private:
    QPointer<VizaCore> core;
    QPointer<AccountManager> account;
    QPointer<InputSettings> input;
    SceneId sceneId;
    QString message;
    QString messageLink;
    QPointer<QQuickItem> sceneItem;
    QPointer<SceneContext> scenes;
    QPointer<CameraContext> camera;
    QPointer<SceneObjectContext> sceneObjects;
    bool closedOnce = false;

    // The canvas.
    struct Canvas;
    void setUpCanvas();
    void grabFrame(QQuickItem* scene);
    void deliverFrame(QImage image);
    void requestCapture(bool quick);
    std::unique_ptr<Canvas> canvas;
};

} // namespace Vexalo::Orvena::Viza::Qml
