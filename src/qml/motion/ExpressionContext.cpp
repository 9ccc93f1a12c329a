#include "qml/motion/ExpressionContext.h"

#include <exception>

#include <QDebug>
#include <QPointer>

#include "actions/ModelActions.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "qml/motion/ExpressionEditor.h"
#include "qml/motion/ExpressionList.h"
#include "qml/motion/ListSupport.h"
#include "qtex/Dialogs.h"

namespace Vexalo::Orvena::Viza::Qml {

using namespace Qt::StringLiterals;

struct ExpressionContext::Impl
{
    QPointer<ExpressionList> list;
    QPointer<Model> model;
    QPointer<ExpressionEditor> editor;
    bool onlyShortcut = false;
    QPointer<ShortcutItem> clearKeyItem;
};

ExpressionContext::ExpressionContext(Scene* scene, Model* model, QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>())
{
    d->list = new ExpressionList(scene, model, this);
    setObjectName(QStringLiteral("Expressions"));
    setModel(model);
}

ExpressionContext::~ExpressionContext() = default;

Model* ExpressionContext::model() const
{
    return d->model;
}

void ExpressionContext::setModel(Model* model)
{
    d->onlyShortcut = false;
    emit onlyShortcutChanged(false);
    d->model = model;
    if (ExpressionList* list = d->list)
        list->setModel(model);
    if (ExpressionEditor* old = d->editor) {
        // Lifts the old editor's previews off its model before it goes.
        old->resetAllOutput();
        old->setParent(nullptr);
        old->deleteLater();
        d->editor = nullptr;
    }
    if (model) {
        d->editor = new ExpressionEditor(model, this);
        if (ShortcutItem* old = d->clearKeyItem) {
            disconnect(old, &ShortcutItem::keyCombinationChanged, this, nullptr);
            old->deleteLater();
        }
        auto* command = model->findChild<ClearExpressionAction*>();
        d->clearKeyItem = new ShortcutItem(command, this);
        if (command)
            connect(d->clearKeyItem.data(), &ShortcutItem::keyCombinationChanged, this,
                    &ExpressionContext::clearKeyChanged);
    }
    emit editorChanged();
    emit clearKeyChanged();
    emit modelNameChanged(modelName());
}

QString ExpressionContext::modelName() const
{
    const Model* m = d->model;
    return m ? m->displayName() : QString();
}

QAbstractListModel* ExpressionContext::expressions() const
{
    return d->list;
}

ExpressionList* ExpressionContext::expressionList() const
{
    return d->list;
}

ExpressionEditor* ExpressionContext::editor() const
{
    return d->editor;
}

QObject* ExpressionContext::editorObject() const
{
    return d->editor;
}

bool ExpressionContext::onlyShortcut() const
{
    return d->onlyShortcut;
}

void ExpressionContext::setOnlyShortcut(bool only)
{
    d->onlyShortcut = only;
    emit onlyShortcutChanged(only);
}

ShortcutItem* ExpressionContext::clearKeyItem() const
{
    return d->clearKeyItem;
}

bool ExpressionContext::clearExpressions()
{
    if (Model* m = d->model) {
        if (auto* action = m->findChild<ClearExpressionAction*>())
            emit action->triggered();
    }
    return true;
}

bool ExpressionContext::addExpression()
{
    const Model* m = d->model;
    if (!m)
        return false;
    try {
        const QString path =
            QtEx::openFileName(u"Open Expression file"_s, startFolderFor(m), u"Expression Files (*.exp3.json)"_s);
        if (path.isEmpty()) {
            qDebug() << "Canceled";
            return false;
        }
        // The dialog runs an event loop: the model may have gone meanwhile.
        Model* current = d->model;
        const VizaCore* core = current ? current->vizaCore() : nullptr;
        if (Settings* settings = core ? core->settings() : nullptr)
            settings->setLastOpenedDir(path);
        qDebug().noquote() << "Expression selected:" << path;
        if (!current)
            return false;
        current->addExpression(path);
        return true;
    } catch (const std::exception& e) {
        qCritical().noquote() << "[ExpressionContext::addExpression]" << e.what();
        showListError(u"[X000]Failed to add expression."_s);
        return false;
    }
}

bool ExpressionContext::addExpression(const QUrl& url)
{
    if (url.isEmpty()) {
        qWarning() << "Invalid URL!!" << url;
        return false;
    }
    Model* m = d->model;
    if (!m)
        return false;
    try {
        const QString path = droppedFilePath(url, ".exp3.json"_L1);
        if (path.isEmpty()) {
            qWarning() << "Not an expression file:" << url;
            showListError(u"[X000]Failed to add expression url."_s);
            return false;
        }
        m->addExpression(path);
        return true;
    } catch (const std::exception& e) {
        qCritical().noquote() << "[ExpressionContext::addExpression]" << e.what();
        showListError(u"[X000]Failed to add expression url."_s);
        return false;
    }
}

bool ExpressionContext::editExpression(const QString& file)
{
    try {
        clearExpressions();
        ExpressionEditor* editor = d->editor;
        return editor && editor->loadExpression(file);
    } catch (const std::exception& e) {
        qCritical().noquote() << "[ExpressionContext::editExpression]" << e.what();
        return false;
    }
}

bool ExpressionContext::removeExpression(const QString& file)
{
    Model* m = d->model;
    if (!m)
        return false;
    try {
        return m->removeExpression(file);
    } catch (const std::exception& e) {
        qCritical().noquote() << "[ExpressionContext::removeExpression]" << e.what();
        return false;
    }
}

void ExpressionContext::resetExpressions()
{
    if (ExpressionList* list = d->list)
        list->reset();
}

} // namespace Vexalo::Orvena::Viza::Qml
