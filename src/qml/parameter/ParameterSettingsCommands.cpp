// The commands on the model's whole live settings: copy to and paste from the application's
// clipboard, load a file, save to the settings' own file and save a copy elsewhere.
#include <exception>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QUrl>

#include "framework/vizasettings/VizaJson.h"
#include "framework/vizasettings/VizaSettings.h"
#include "online/account/UrlOpener.h"
#include "qml/parameter/ParameterSettingsContext.h"
#include "qml/parameter/ParameterSettingsContextImpl.h"
#include "qml/parameter/QmlBoundary.h"
#include "qtex/Dialogs.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

const QString vizaJsonFilter = QStringLiteral("Viza Json (*.viza.json)");

// Texts of exceptions quote what a file held: the box always shows them as plain text.
void showBox(const QString& title, const QString& text)
{
    QtEx::showMessageBox({QMessageBox::Warning, title, text, QMessageBox::Ok});
}

// The main window context sits above this library: it is the owner that announces its motion and
// expression contexts.
bool isMainWindowContext(QObject* object)
{
    const QMetaObject* meta = object ? object->metaObject() : nullptr;
    return meta && meta->indexOfSignal("motionContextChanged()") >= 0
           && meta->indexOfSignal("expressionContextChanged()") >= 0;
}

} // namespace

void ParameterSettingsContext::copyVizaSettings()
{
    Model* live = d->model;
    if (!live) {
        qWarning() << "Failed to copy!! No model!!";
        return;
    }
    Clipboard* clipboard = d->clipboard;
    if (!clipboard) {
        qWarning() << "Failed to copy!! No Clipboard!!";
        return;
    }
    atBoundary("ParameterSettingsContext::copyVizaSettings",
               [&] { clipboard->setVizaJson(live->vizaSettings()->toJson()); });
}

void ParameterSettingsContext::pasteVizaSettings()
{
    Model* live = d->model;
    if (!live) {
        qWarning() << "Failed to paste!! No model!!";
        return;
    }
    Clipboard* clipboard = d->clipboard;
    if (!clipboard) {
        qWarning() << "Failed to paste!! No Clipboard!!";
        return;
    }
    const QByteArray bytes = clipboard->vizaJson();
    if (bytes.isEmpty()) {
        qWarning() << "Failed to paste!! Clipboard is Empty!!";
        return;
    }
    // An unreadable text is refused by the model itself; the lists are refreshed all the same.
    atBoundary("ParameterSettingsContext::pasteVizaSettings", [&] { live->pasteVizaJson(bytes); });
    for (ControlParameterList* list : findChildren<ControlParameterList*>())
        list->reset();
    rebuildDetailPanels();
    resetConnectableList();
}

void ParameterSettingsContext::loadVizaSettings()
{
    Model* live = d->model;
    if (!live) {
        qWarning() << "Failed to load!! No model!!";
        return;
    }
    const QString path = QtEx::openFileName(QStringLiteral("Load Viza Settings"), live->homeDir(), vizaJsonFilter);
    if (path.isEmpty()) {
        qDebug() << "Canceled";
        return;
    }
    // A loaded file becomes the settings' own; the main window then builds a new context for
    // its current model from it.
    try {
        if (Model* target = d->model)
            target->loadVizaJson(QUrl::fromLocalFile(path));
    } catch (const std::exception& e) {
        showBox(QStringLiteral("Load Error"), QStringLiteral("Failed to serialize. %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        showBox(QStringLiteral("Load Error"), QStringLiteral("Failed to serialize. "));
    }
}

void ParameterSettingsContext::saveVizaSettings()
{
    Model* live = d->model;
    if (!live) {
        qWarning() << "Failed to save!! No model!!";
        return;
    }
    try {
        live->saveVizaJson();
        QObject* owner = parent();
        if (isMainWindowContext(owner)) {
            // The motion and expression windows read their contexts again.
            QMetaObject::invokeMethod(owner, "motionContextChanged", Qt::DirectConnection);
            QMetaObject::invokeMethod(owner, "expressionContextChanged", Qt::DirectConnection);
            saveCurveBaselines();
        } else {
            qWarning() << "Failed to call saveVizaSettings";
        }
    } catch (const std::exception& e) {
        qWarning() << e.what();
        showBox(QStringLiteral("Error"), tr("保存に失敗しました"));
    }
}

void ParameterSettingsContext::saveAsVizaSettings()
{
    Model* live = d->model;
    if (!live)
        return;
    try {
        // The display name comes from the settings file: only a plain file name is proposed.
        const QString stem = Framework::vizaJsonFileStem(live->displayName());
        const QUrl proposed = QUrl::fromLocalFile(QDir(live->homeDir()).filePath(stem + QStringLiteral(".viza.json")));
        const QUrl url = QtEx::saveFileUrl(QStringLiteral("Save viza.json"), proposed, vizaJsonFilter);
        if (url.isEmpty()) {
            qDebug() << "cancel";
            return;
        }
        Model* target = d->model;
        if (!target)
            return;
        // Throws "Path is not local file" for any other scheme; the settings keep their own file.
        target->saveVizaJson(url);
        Oidc::openUrl(QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).path()));
    } catch (const std::exception& e) {
        qWarning() << e.what();
        showBox(QStringLiteral("Save Error"), tr("エクスポートに失敗しました。 %1").arg(QString::fromUtf8(e.what())));
    }
}

} // namespace Vexalo::Orvena::Viza::Qml
