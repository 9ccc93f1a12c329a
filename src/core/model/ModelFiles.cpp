// Motion and expression files added to and removed from a live model.
#include <stdexcept>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "actions/ModelActions.h"
#include "core/model/Model.h"
#include "core/model/ModelImpl.h"
#include "core/settings/CopyFile.h"
#include "framework/model/Expression.h"
#include "framework/model/Motion.h"
#include "framework/vizasettings/VizaSettings.h"

namespace Vexalo::Orvena::Viza {

namespace {

using namespace Qt::StringLiterals;

QList<QObject*> actionChildren(const Model* model)
{
    QList<QObject*> objects;
    for (Action* action : model->findChildren<Action*>())
        objects.append(action);
    return objects;
}

// The home folder's text as the framework model prefixes its file paths with, or empty when the
// model has no folder on disk (an archive or received bytes): a file joined to an empty home
// would land in the working folder.
QString homeFolder(const Model* model)
{
    const QString home = model->homeDir();
    if (home.isEmpty() || !QFileInfo(home).isDir())
        return {};
    return home.endsWith('/') ? home : home + '/';
}

QString fileKey(const QString& home, const QString& destination)
{
    return QDir(home).relativeFilePath(destination);
}

// Whether the path lies in the home folder or one of its subfolders; "home/../x" does not.
bool liesInHome(const QString& home, const QString& path)
{
    if (!path.startsWith(home))
        return false;
    const QString key = fileKey(home, path);
    return key != ".." && !key.startsWith("../");
}

bool sameBytes(const QString& a, const QString& b)
{
    QFile first(a);
    QFile second(b);
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    for (;;) {
        const QByteArray x = first.read(64 * 1024);
        const QByteArray y = second.read(64 * 1024);
        if (x != y)
            return false;
        if (x.isEmpty())
            return first.atEnd() && second.atEnd();
    }
}

// More numbered names than anyone keeps beside one file; the search ends there.
constexpr int maxNumberedNames = 999;

// Where a file from outside goes in the home folder: under its own name unless another file
// lies there, else under the first "name (n)<ending>" that is free. A name that holds the same
// bytes already is used as it is, so adding one file twice finds the first copy. Adding never
// replaces a file the user has, also none of the model's own. Empty when every name is taken.
QString placeInHome(const QString& home, const QString& source, QLatin1StringView ending)
{
    const QString name = QFileInfo(source).fileName();
    const auto usable = [&source](const QString& candidate) {
        const QFileInfo info(candidate);
        // A dangling link counts as taken: renaming over it would lose it.
        return (!info.exists() && !info.isSymLink()) || (info.isFile() && sameBytes(source, candidate));
    };
    const QString own = QDir(home).filePath(name);
    if (usable(own))
        return own;
    QString stem = name;
    QString tail;
    if (name.size() > ending.size() && name.endsWith(ending, Qt::CaseInsensitive)) {
        stem = name.chopped(ending.size());
        tail = name.right(ending.size());
    } else if (const qsizetype dot = name.lastIndexOf(u'.'); dot > 0) {
        stem = name.left(dot);
        tail = name.mid(dot);
    }
    for (int n = 2; n <= maxNumberedNames; ++n) {
        const QString candidate = QDir(home).filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(tail));
        if (usable(candidate))
            return candidate;
    }
    return {};
}

// Copies the file to its place unless that place holds it already.
bool copyInto(const QString& source, const QString& destination)
{
    if (destination.isEmpty())
        return false;
    if (QFileInfo(destination).isFile() && sameBytes(source, destination))
        return true;
    return copyFileReplacing(source, destination);
}

QByteArray readWhole(const QString& path, bool& ok)
{
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly);
    return ok ? file.readAll() : QByteArray();
}

} // namespace

ExpressionAction* Model::addExpression(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw std::logic_error("Not an expression file! (Model::addExpression)");
    const QString home = homeFolder(this);
    if (home.isEmpty())
        throw std::runtime_error("Failed to copy exp file!");

    // A file inside the home folder, also in a subfolder, is used where it lies.
    const QString destination = liesInHome(home, path) ? path : placeInHome(home, path, ".exp3.json"_L1);
    if (destination != path && !copyInto(path, destination))
        throw std::runtime_error("Failed to copy exp file!");

    for (ExpressionAction* action : expressionActions()) {
        if (action->path() == destination) {
            qDebug().noquote() << "This expression already exists!" << destination;
            return action;
        }
    }

    bool opened = false;
    const QByteArray bytes = readWhole(destination, opened);
    if (!opened) {
        qWarning().noquote() << "Failed to open file" << destination;
        throw std::runtime_error("Failed to open expression file!!");
    }
    const QString key = fileKey(home, destination);
    Framework::Expression* expression = Framework::Model::addExpression(destination, key, bytes);
    // A file the framework cannot read gets no property, no action and no signal.
    if (!expression)
        throw std::runtime_error("Failed to load expression file!!");

    Framework::VizaSettings* settings = d->vizaSettings;
    if (settings && !settings->hasExpressionProperty(key)) {
        settings->addExpressionProperty(key);
        settings->setExpressionName(key, QFileInfo(key).baseName());
    }

    auto* action = new ExpressionAction(expression, this);
    QPointer<ExpressionAction> guarded(action);
    auto enforce = [this, guarded] { enforceExclusiveExpression(guarded); };
    connect(action, &ExpressionAction::activeChanged, this, enforce);
    connect(action, &ExpressionAction::exclusiveGroupChanged, this, enforce);
    if (settings)
        expression->setExclusiveGroup(settings->expressionIsExclusiveGroup(key));

    d->actionObjects = actionChildren(this);
    emit expressionAdded(path, destination);
    emit expressionCountChanged();
    return action;
}

std::expected<MotionAction*, QString> Model::addMotion(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return std::unexpected(QStringLiteral("Invalid motion file."));
    const QString home = homeFolder(this);
    if (home.isEmpty())
        return std::unexpected(QStringLiteral("Failed to copy motion file."));

    // Motions always live in the home folder itself.
    const QString own = QDir(home).filePath(info.fileName());
    const QString destination = own == path ? own : placeInHome(home, path, ".motion3.json"_L1);
    if (destination != path && !copyInto(path, destination))
        return std::unexpected(QStringLiteral("Failed to copy motion file."));

    for (MotionAction* action : motionActions()) {
        if (action->path() == destination) {
            qDebug().noquote() << "This motion already exists!" << destination;
            return action;
        }
    }

    bool opened = false;
    const QByteArray bytes = readWhole(destination, opened);
    if (!opened) {
        qWarning().noquote() << "Failed to open file" << destination;
        return std::unexpected(QStringLiteral("Failed to open motion file."));
    }
    const QString key = fileKey(home, destination);
    const std::expected<Framework::Motion*, QString> motion = Framework::Model::addMotion(destination, key, bytes);
    if (!motion)
        return std::unexpected(motion.error());

    if (Framework::VizaSettings* settings = d->vizaSettings; settings && !settings->hasMotionProperty(key)) {
        settings->addMotionProperty(key);
        settings->setMotionName(key, QFileInfo(key).baseName());
    }

    auto* action = new MotionAction(*motion, this);
    d->actionObjects = actionChildren(this);
    emit motionAdded(path, destination);
    emit motionCountChanged();
    return action;
}

bool Model::removeExpression(const QString& path)
{
    Framework::Expression* expression = findExpressionByPath(path);
    if (!expression)
        return false;
    const QString key = expression->name();
    // Found before the expression goes: an action reads its path through the expression.
    QList<ExpressionAction*> actions;
    for (ExpressionAction* action : expressionActions()) {
        if (action->path() == path)
            actions.append(action);
    }
    if (!Framework::Model::removeExpression(path))
        return false;

    for (ExpressionAction* action : actions) {
        // A delayed start must not fire on an action whose expression is gone.
        if (d->pendingExpressionAction == action) {
            d->expressionDelayTimer->stop();
            d->pendingExpressionAction.clear();
        }
        action->setParent(nullptr);
        action->deleteLater();
    }
    d->actionObjects = actionChildren(this);

    if (Framework::VizaSettings* settings = d->vizaSettings; settings && settings->hasExpressionProperty(key))
        settings->removeExpressionProperty(key);
    emit expressionCountChanged();
    return true;
}

bool Model::removeMotion(const QString& path)
{
    Framework::Motion* motion = findMotionByPath(path);
    if (!motion)
        return false;
    const QString key = motion->name();
    QList<MotionAction*> actions;
    for (MotionAction* action : motionActions()) {
        if (action->path() == path)
            actions.append(action);
    }
    if (!Framework::Model::removeMotion(path))
        return false;

    for (MotionAction* action : actions) {
        action->setParent(nullptr);
        action->deleteLater();
    }
    d->actionObjects = actionChildren(this);

    if (Framework::VizaSettings* settings = d->vizaSettings; settings && settings->hasMotionProperty(key))
        settings->removeMotionProperty(key);
    emit motionCountChanged();
    return true;
}

} // namespace Vexalo::Orvena::Viza
