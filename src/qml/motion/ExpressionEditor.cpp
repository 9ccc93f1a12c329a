#include "qml/motion/ExpressionEditor.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <exception>

#include "actions/ModelActions.h"
#include "framework/model/Expression.h"
#include "qml/motion/ExpressionEditorImpl.h"
#include "tracking/control/VexaloControlParameter.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

QList<QObject*> asObjects(const QList<EditorItem*>& items)
{
    QList<QObject*> objects;
    objects.reserve(items.size());
    for (EditorItem* item : items)
        objects.append(item);
    return objects;
}

// Names compared trimmed and without regard to case, so "eye " finds "EyeOpen".
QList<QObject*> filtered(const QList<EditorItem*>& items, const QString& keyword)
{
    const QString word = keyword.trimmed().toUpper();
    if (word.isEmpty())
        return asObjects(items);
    QList<QObject*> objects;
    for (EditorItem* item : items) {
        if (item->name().trimmed().toUpper().contains(word))
            objects.append(item);
    }
    return objects;
}

bool isPhysicsOutput(const VexaloControlParameter* parameter)
{
    try {
        return parameter->isPhysicsParameter();
    } catch (const std::exception& e) {
        qWarning().noquote() << "[ExpressionEditor] a control away from its model:" << e.what();
        return false;
    }
}

int truncatedMillis(float seconds)
{
    return static_cast<int>(seconds * 1000.0f);
}

// Depth first, by name; symbolic links are not followed, so the walk stays inside the folder and
// ends on any tree.
void collectFolders(const QString& folder, const QString& relative, int depth, QStringList& list, int& budget)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (budget <= 0)
            return;
        --budget;
        const QString path = relative + QLatin1Char('/') + entry.fileName();
        list.append(path);
        if (depth < ExpressionEditor::maxDirectoryDepth)
            collectFolders(entry.filePath(), path, depth + 1, list, budget);
    }
}

} // namespace

ExpressionEditor::ExpressionEditor(Model* model, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->model = model;
    if (model) {
        for (VexaloControlParameter* parameter : model->findChildren<VexaloControlParameter*>()) {
            auto* item = new EditorItem(parameter, this);
            (isPhysicsOutput(parameter) ? d->physicsItems : d->editableItems).append(item);
        }
    }
    // The model tells every control of its value at each interface refresh (at most every
    // 33 ms), so one of them is the clock of all rows: one connection instead of one per row
    // keeps the refresh of a large model nearly as cheap as without the editor.
    const QList<EditorItem*> rows = d->editableItems + d->physicsItems;
    if (!rows.isEmpty()) {
        connect(rows.last()->parameter(), &ControlParameter::valueChanged, this, [this] {
            for (EditorItem* item : std::as_const(d->editableItems))
                item->refresh();
            for (EditorItem* item : std::as_const(d->physicsItems))
                item->refresh();
        });
    }
    connect(this, &ExpressionEditor::fileNameChanged, this, &ExpressionEditor::existsSameFileChanged);
}

ExpressionEditor::~ExpressionEditor() = default;

Model* ExpressionEditor::model() const
{
    return d->model;
}

QList<EditorItem*> ExpressionEditor::editableItems() const
{
    return d->editableItems;
}

QList<QObject*> ExpressionEditor::editableParamList() const
{
    return asObjects(d->editableItems);
}

QList<QObject*> ExpressionEditor::physicsParamList() const
{
    return asObjects(d->physicsItems);
}

QString ExpressionEditor::searchKeyword() const
{
    return d->searchKeyword;
}

void ExpressionEditor::setSearchKeyword(const QString& keyword)
{
    if (keyword == d->searchKeyword)
        return;
    d->searchKeyword = keyword;
    emit searchKeywordChanged(keyword);
    emit filteredParamListChanged();
}

QList<QObject*> ExpressionEditor::filteredEditableParamList() const
{
    return filtered(d->editableItems, d->searchKeyword);
}

QList<QObject*> ExpressionEditor::filteredPhysicsParamList() const
{
    return filtered(d->physicsItems, d->searchKeyword);
}

QString ExpressionEditor::expPath() const
{
    return d->expPath;
}

void ExpressionEditor::setExpPath(const QString& path)
{
    d->expPath = path;
    emit expPathChanged(path);
}

QString ExpressionEditor::loadedFileName() const
{
    return d->loadedFileName;
}

void ExpressionEditor::setLoadedFileName(const QString& name)
{
    d->loadedFileName = name;
    emit loadedFileNameChanged(name);
}

QString ExpressionEditor::fileName() const
{
    return d->fileName;
}

void ExpressionEditor::setFileName(const QString& name)
{
    d->fileName = name;
    emit fileNameChanged(name);
}

int ExpressionEditor::fadeInMillisec() const
{
    return d->fadeInMillisec;
}

void ExpressionEditor::setFadeInMillisec(int ms)
{
    d->fadeInMillisec = ms;
    emit fadeInMillisecChanged(ms);
}

int ExpressionEditor::fadeOutMillisec() const
{
    return d->fadeOutMillisec;
}

void ExpressionEditor::setFadeOutMillisec(int ms)
{
    d->fadeOutMillisec = ms;
    emit fadeOutMillisecChanged(ms);
}

int ExpressionEditor::fadeInUserMillisec() const
{
    return d->fadeInUserMillisec.value_or(-1);
}

void ExpressionEditor::setFadeInUserMillisec(int ms)
{
    d->fadeInUserMillisec = ms == -1 ? std::nullopt : std::optional<int>(ms);
    emit fadeInUserMillisecChanged(ms);
}

int ExpressionEditor::fadeOutUserMillisec() const
{
    return d->fadeOutUserMillisec.value_or(-1);
}

void ExpressionEditor::setFadeOutUserMillisec(int ms)
{
    d->fadeOutUserMillisec = ms == -1 ? std::nullopt : std::optional<int>(ms);
    emit fadeOutUserMillisecChanged(ms);
}

bool ExpressionEditor::existsSameFile() const
{
    const Model* model = d->model;
    if (d->fileName.isEmpty() || !model)
        return false;
    try {
        const QString path = QDir(model->homeDir()).filePath(QStringLiteral("%1.exp3.json").arg(d->fileName));
        for (const ExpressionAction* action : model->expressionActions()) {
            if (action->path() == path)
                return true;
        }
    } catch (const std::exception& e) {
        qCritical().noquote() << "[ExpressionEditor::existsSameFile]" << e.what();
    }
    return false;
}

QStringList ExpressionEditor::directoryList() const
{
    const Model* model = d->model;
    const QString home = model ? model->homeDir() : QString();
    if (home.isEmpty())
        return {};
    QStringList list;
    try {
        const QString name = QDir(home).dirName();
        list.append(name);
        int budget = maxDirectoryCount;
        collectFolders(home, name, 1, list, budget);
    } catch (const std::exception& e) {
        qCritical().noquote() << "[ExpressionEditor::directoryList]" << e.what();
    }
    return list;
}

bool ExpressionEditor::loadExpression(const QString& path)
{
    const Model* model = d->model;
    Framework::Expression* expression = model ? model->findExpressionByPath(path) : nullptr;
    if (!expression) {
        qWarning().noquote() << "Failed load expression file!" << path;
        return false;
    }
    setExpPath(path);
    setLoadedFileName(expression->fileName());
    setFadeInMillisec(truncatedMillis(expression->fadeInSeconds()));
    setFadeOutMillisec(truncatedMillis(expression->fadeOutSeconds()));

    for (int i = 0; i < expression->parameterCount(); ++i) {
        const QString id = expression->parameterId(i);
        for (EditorItem* item : std::as_const(d->editableItems)) {
            if (item->parameterId() != id)
                continue;
            item->setIsOutput(true);
            const int blend = expression->parameterBlend(id);
            item->setBlendTypeIndex(blend);
            const float value = expression->parameterValue(id);
            item->setExpressionValue(blend == EditorItem::Add ? value + item->defaultValue() : value);
        }
    }
    return true;
}

void ExpressionEditor::resetAllOutput()
{
    if (!d->model)
        return;
    try {
        for (EditorItem* item : std::as_const(d->editableItems)) {
            item->setIsOutput(false);
            if (VexaloControlParameter* parameter = item->parameter())
                parameter->resetValue();
            item->setExpressionValue(item->defaultValue());
        }
        setFileName(QString());
        setFadeInMillisec(500);
        setFadeOutMillisec(500);
        setFadeInUserMillisec(-1);
        setFadeOutUserMillisec(-1);
    } catch (const std::exception& e) {
        qCritical().noquote() << "[ExpressionEditor::resetAllOutput]" << e.what();
    }
}

} // namespace Vexalo::Orvena::Viza::Qml
