#include "qml/motion/ExpressionContext.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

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
    // An editor whose panel was open when its model stopped being the current one: it waits,
    // rows and previews as they were, until its model comes back or the window closes.
    struct Kept
    {
        QPointer<Model> model;
        QPointer<ExpressionEditor> editor;
        QString name;
    };

    QPointer<ExpressionList> list;
    QPointer<Model> model;
    QPointer<ExpressionEditor> editor;
    bool editing = false;
    QString editingName;
    std::vector<Kept> kept;
    bool onlyShortcut = false;
    QPointer<ShortcutItem> clearKeyItem;

    QStringList editedModelNames() const
    {
        QStringList names;
        if (editing && editor && model)
            names.append(model->displayName());
        for (const Kept& k : kept) {
            if (k.model && k.editor)
                names.append(k.model->displayName());
        }
        return names;
    }

    void dropGone()
    {
        std::erase_if(kept, [](const Kept& k) { return !k.model || !k.editor; });
    }
};

namespace {

// Lifts the editor's previews off its model and lets it go.
void retire(ExpressionEditor* editor)
{
    editor->resetAllOutput();
    editor->setParent(nullptr);
    editor->deleteLater();
}

} // namespace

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
    Model* previous = d->model;
    const bool wasEditing = !d->editedModelNames().isEmpty();
    d->model = model;
    if (ExpressionList* list = d->list)
        list->setModel(model);
    if (ExpressionEditor* old = d->editor) {
        if (d->editing && previous && previous != model) {
            d->kept.push_back({previous, old, d->editingName});
            // A kept model that leaves the scene takes its editor with it.
            connect(previous, &QObject::destroyed, old, &QObject::deleteLater);
        } else {
            retire(old);
        }
        d->editor = nullptr;
    }
    d->editing = false;
    d->editingName.clear();
    d->dropGone();
    const auto keptHere =
        std::find_if(d->kept.begin(), d->kept.end(), [model](const Impl::Kept& k) { return k.model == model; });
    if (model && keptHere != d->kept.end()) {
        d->editor = keptHere->editor;
        d->editingName = keptHere->name;
        d->editing = true;
        disconnect(model, &QObject::destroyed, d->editor.data(), nullptr);
        d->kept.erase(keptHere);
    } else if (model) {
        d->editor = new ExpressionEditor(model, this);
    }
    if (model) {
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
    emit editingChanged(d->editing);
    if (wasEditing || !editedModelNames().isEmpty())
        emit editedModelNamesChanged();
}

bool ExpressionContext::editing() const
{
    return d->editing && d->editor;
}

void ExpressionContext::setEditing(bool editing)
{
    editing = editing && d->editor;
    if (editing == d->editing)
        return;
    d->editing = editing;
    if (!editing)
        d->editingName.clear();
    emit editingChanged(editing);
    emit editedModelNamesChanged();
}

QString ExpressionContext::editingName() const
{
    return d->editingName;
}

void ExpressionContext::setEditingName(const QString& name)
{
    if (name == d->editingName)
        return;
    d->editingName = name;
    emit editingChanged(d->editing);
}

QStringList ExpressionContext::editedModelNames() const
{
    return d->editedModelNames();
}

void ExpressionContext::discardEdits()
{
    d->dropGone();
    std::vector<Impl::Kept> kept = std::exchange(d->kept, {});
    for (const Impl::Kept& k : kept) {
        if (ExpressionEditor* editor = k.editor)
            retire(editor);
    }
    if (ExpressionEditor* editor = d->editor)
        editor->resetAllOutput();
    const bool changed = d->editing || !kept.empty();
    d->editing = false;
    d->editingName.clear();
    if (changed) {
        emit editingChanged(false);
        emit editedModelNamesChanged();
    }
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
