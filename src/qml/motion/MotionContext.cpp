#include "qml/motion/MotionContext.h"

#include <exception>

#include <QDebug>
#include <QPointer>

#include "actions/ModelActions.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "qml/motion/ListSupport.h"
#include "qml/motion/MotionList.h"
#include "qtex/Dialogs.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

using namespace Qt::StringLiterals;

// The item for the model's command of that kind; one bound to no action when the model has none.
// The item it replaces goes: nothing returns it any more.
template <class Command>
void replaceKeyItem(QPointer<ShortcutItem>& slot, Model& model, MotionContext* context,
                    void (MotionContext::*changed)())
{
    if (ShortcutItem* old = slot) {
        QObject::disconnect(old, &ShortcutItem::keyCombinationChanged, context, nullptr);
        old->deleteLater();
    }
    auto* command = model.findChild<Command*>();
    slot = new ShortcutItem(command, context);
    if (command)
        QObject::connect(slot.data(), &ShortcutItem::keyCombinationChanged, context, changed);
}

} // namespace

struct MotionContext::Impl
{
    QPointer<MotionList> list;
    QPointer<Model> model;
    QPointer<ShortcutItem> clearKeyItem;
    QPointer<ShortcutItem> stopKeyItem;
};

MotionContext::MotionContext(Scene* scene, Model* model, QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>())
{
    d->list = new MotionList(scene, model, this);
    setObjectName(QStringLiteral("Motions"));
    setModel(model);
}

MotionContext::~MotionContext() = default;

Model* MotionContext::model() const
{
    return d->model;
}

void MotionContext::setModel(Model* model)
{
    d->model = model;
    if (MotionList* list = d->list)
        list->setModel(model);
    if (model) {
        replaceKeyItem<ClearMotionAction>(d->clearKeyItem, *model, this, &MotionContext::clearKeyChanged);
        replaceKeyItem<StopMotionAction>(d->stopKeyItem, *model, this, &MotionContext::stopKeyChanged);
    }
    emit clearKeyChanged();
    emit stopKeyChanged();
    emit modelNameChanged(modelName());
}

QString MotionContext::modelName() const
{
    const Model* m = d->model;
    return m ? m->displayName() : QString();
}

QAbstractListModel* MotionContext::motions() const
{
    return d->list;
}

MotionList* MotionContext::motionList() const
{
    return d->list;
}

ShortcutItem* MotionContext::clearKeyItem() const
{
    return d->clearKeyItem;
}

ShortcutItem* MotionContext::stopKeyItem() const
{
    return d->stopKeyItem;
}

bool MotionContext::clearMotion()
{
    if (Model* m = d->model) {
        if (auto* action = m->findChild<ClearMotionAction*>())
            emit action->triggered();
    }
    return true;
}

bool MotionContext::stopMotion()
{
    if (Model* m = d->model) {
        if (auto* action = m->findChild<StopMotionAction*>())
            emit action->triggered();
    }
    return true;
}

bool MotionContext::addMotion()
{
    const Model* m = d->model;
    if (!m)
        return false;
    try {
        const QString path =
            QtEx::openFileName(u"Open Motion file"_s, startFolderFor(m), u"Motion Files (*.motion3.json)"_s);
        if (path.isEmpty()) {
            qDebug() << "Canceled";
            return false;
        }
        // The dialog runs an event loop: the model may have gone meanwhile.
        m = d->model;
        const VizaCore* core = m ? m->vizaCore() : nullptr;
        if (Settings* settings = core ? core->settings() : nullptr)
            settings->setLastOpenedDir(path);
        qDebug().noquote() << "Motion selected:" << path;
        return addMotionFile(path);
    } catch (const std::exception& e) {
        qCritical().noquote() << "[MotionContext::addMotion]" << e.what();
        showListError(u"[X000]Failed to add motion."_s);
        return false;
    }
}

bool MotionContext::addMotion(const QUrl& url)
{
    if (url.isEmpty()) {
        qWarning() << "Invalid URL!!" << url;
        return false;
    }
    if (!d->model)
        return false;
    try {
        const QString path = droppedFilePath(url, ".motion3.json"_L1);
        if (path.isEmpty()) {
            qWarning() << "Not a motion file:" << url;
            showMotionLoadError(u"Invalid motion file."_s);
            return false;
        }
        return addMotionFile(path);
    } catch (const std::exception& e) {
        qCritical().noquote() << "[MotionContext::addMotion]" << e.what();
        showListError(u"[X000]Failed to add motion url."_s);
        return false;
    }
}

bool MotionContext::addMotionFile(const QString& path)
{
    Model* m = d->model;
    if (!m)
        return false;
    const std::expected<MotionAction*, QString> added = m->addMotion(path);
    if (!added) {
        showMotionLoadError(added.error());
        return false;
    }
    return *added != nullptr;
}

bool MotionContext::removeMotion(const QString& file)
{
    Model* m = d->model;
    if (!m)
        return false;
    try {
        return m->removeMotion(file);
    } catch (const std::exception& e) {
        qCritical().noquote() << "[MotionContext::removeMotion]" << e.what();
        showListError(u"[X000]Failed to remove motion."_s);
        return false;
    }
}

void MotionContext::showMotionLoadError(const QString& reason)
{
    qCritical().noquote() << reason;
    QtEx::showMessageBox({QMessageBox::Critical, u"Error"_s,
                          tr("モーションファイルの読み込みに失敗しました。\n\n%1").arg(reason), QMessageBox::Ok, true});
}

void MotionContext::resetMotions()
{
    if (MotionList* list = d->list)
        list->reset();
}

} // namespace Vexalo::Orvena::Viza::Qml
