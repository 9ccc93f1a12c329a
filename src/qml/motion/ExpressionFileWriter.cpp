// The expression editor's saves: a new .exp3.json file inside the model's folder, added to the
// model, or the loaded expression's file merged with the rows and the model's copy updated.
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <chrono>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "actions/ModelActions.h"
#include "framework/model/Expression.h"
#include "qml/motion/ExpressionEditor.h"
#include "qml/motion/ExpressionEditorImpl.h"
#include "qtex/Dialogs.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

const QString kEnding = QStringLiteral(".exp3.json");

void showError(const QString& text)
{
    QtEx::showMessageBox({QMessageBox::Warning, QStringLiteral("Error"), text, QMessageBox::Ok});
}

QString blendWord(int blend)
{
    switch (blend) {
    case EditorItem::Multiply:
        return QStringLiteral("Multiply");
    case EditorItem::Overwrite:
        return QStringLiteral("Overwrite");
    default:
        return QStringLiteral("Add");
    }
}

// Seconds as the file keeps them: worked out in single precision, as the model reads them.
double seconds(int ms)
{
    return static_cast<double>(static_cast<float>(ms) / 1000.0f);
}

// The characters the save popup's file-name field refuses.
bool hasForbiddenCharacter(const QString& name)
{
    for (const QChar c : name) {
        if (QStringLiteral("\\/:*?\"<>|").contains(c))
            return true;
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            return true;
    }
    return false;
}

// Whether a canonical path is the canonical folder or lies below it.
bool isInside(const QString& canonicalFolder, const QString& canonicalPath)
{
    if (canonicalFolder.isEmpty() || canonicalPath.isEmpty())
        return false;
    return canonicalPath == canonicalFolder || canonicalPath.startsWith(canonicalFolder + QLatin1Char('/'));
}

// The path a new file gets: the typed text names a folder of the model's folder (its first part
// is that folder's own name) and a name that ends in the expression ending. The path is built on
// the model's own spelling of its folder, so the model finds it inside its folder and adds it
// where it lies. A file that exists is never replaced: overwriting is a command of its own.
std::expected<QString, QString> newFileTarget(const QString& home, const QString& fileName)
{
    const QString canonicalHome = QFileInfo(home).canonicalFilePath();
    if (home.isEmpty() || canonicalHome.isEmpty())
        return std::unexpected(QStringLiteral("The model has no folder."));
    const QStringList parts = fileName.split(QLatin1Char('/'));
    if (parts.size() < 2 || parts.first() != QDir(home).dirName())
        return std::unexpected(QStringLiteral("The file must lie inside the model folder."));
    for (qsizetype i = 1; i + 1 < parts.size(); ++i) {
        if (parts[i].isEmpty() || parts[i] == QLatin1String(".") || parts[i] == QLatin1String(".."))
            return std::unexpected(QStringLiteral("The file must lie inside the model folder."));
    }
    const QString name = parts.last();
    if (!name.endsWith(kEnding) || name.size() == kEnding.size())
        return std::unexpected(QStringLiteral("The file name must end in %1.").arg(kEnding));
    if (hasForbiddenCharacter(name))
        return std::unexpected(QStringLiteral("The file name holds a character that may not be used."));

    const QString folder = QDir(home).filePath(parts.mid(1, parts.size() - 2).join(QLatin1Char('/')));
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir())
        return std::unexpected(QStringLiteral("The folder does not exist."));
    if (!isInside(canonicalHome, folderInfo.canonicalFilePath()))
        return std::unexpected(QStringLiteral("The file must lie inside the model folder."));
    const QString target = QDir(folder).filePath(name);
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() || targetInfo.isSymLink())
        return std::unexpected(QStringLiteral("A file of that name exists already."));
    return target;
}

// Only the file of one of the model's expressions, inside the model's folder, is written over.
std::optional<QString> overwriteRefusal(const Model& model, const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("No expression is loaded.");
    if (!model.findExpressionByPath(path))
        return QStringLiteral("The file is none of the model's expressions.");
    const QString home = model.homeDir();
    const QString canonicalHome = home.isEmpty() ? QString() : QFileInfo(home).canonicalFilePath();
    if (canonicalHome.isEmpty())
        return QStringLiteral("The model has no folder.");
    const QFileInfo info(path);
    if (!isInside(canonicalHome, QFileInfo(info.absolutePath()).canonicalFilePath()))
        return QStringLiteral("The file lies outside the model folder.");
    // A deleted file is refused further on, as a file without parameters.
    if ((info.exists() || info.isSymLink()) && !isInside(canonicalHome, info.canonicalFilePath()))
        return QStringLiteral("The file lies outside the model folder.");
    return std::nullopt;
}

struct IndexedEntries
{
    QHash<QString, QJsonObject> byId;
    // Each id once, where it first appears.
    QStringList order;
};

// A later entry of an id replaces an earlier one.
IndexedEntries indexEntries(const QJsonArray& entries, const char* which)
{
    IndexedEntries indexed;
    for (const QJsonValue& value : entries) {
        if (!value.isObject())
            throw std::runtime_error(std::string("exp3.json file (") + which + ") is invalid!! A parameter is not object");
        const QJsonObject entry = value.toObject();
        const QJsonValue id = entry.value(QStringLiteral("Id"));
        if (!id.isString())
            throw std::runtime_error(std::string("exp3.json file (") + which
                                     + ") is invalid!! A parameter ID is not string");
        if (!indexed.byId.contains(id.toString()))
            indexed.order.append(id.toString());
        indexed.byId.insert(id.toString(), entry);
    }
    return indexed;
}

// The file's entries that are still ticked, in the file's order and with every key the file gave
// them, then the newly ticked ones in row order.
QJsonArray mergedParameters(const QJsonArray& local, const QJsonArray& generated)
{
    const IndexedEntries kept = indexEntries(local, "local");
    const IndexedEntries rows = indexEntries(generated, "generated");
    QJsonArray merged;
    for (const QString& id : kept.order) {
        const auto row = rows.byId.constFind(id);
        if (row == rows.byId.cend())
            continue;
        QJsonObject entry = kept.byId.value(id);
        for (const char* key : {"Id", "Value", "Blend"})
            entry.insert(QLatin1String(key), row->value(QLatin1String(key)));
        merged.append(entry);
    }
    for (const QString& id : rows.order) {
        if (!kept.byId.contains(id))
            merged.append(rows.byId.value(id));
    }
    return merged;
}

} // namespace

bool writeJsonFile(const QString& path, const QJsonObject& object)
{
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    if (text.isEmpty()) {
        qDebug() << "JSON is empty!";
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "[writeJsonFile] cannot write" << path << file.errorString();
        return false;
    }
    file.write(text);
    if (!file.commit()) {
        qWarning().noquote() << "[writeJsonFile] cannot write" << path << file.errorString();
        return false;
    }
    return true;
}

QJsonObject readJsonFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.read(ExpressionEditor::maxExpressionFileSize + 1);
    file.close();
    if (bytes.size() > ExpressionEditor::maxExpressionFileSize) {
        qWarning().noquote() << "[readJsonFile] larger than an expression file:" << path;
        return {};
    }
    // Files saved by some editors begin with a byte-order mark.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    return document.isObject() ? document.object() : QJsonObject();
}

std::expected<QJsonObject, QString> ExpressionEditor::buildDocument() const
{
    QJsonObject document;
    document.insert(QStringLiteral("Type"), QStringLiteral("Vexalo Expression"));
    if (d->fadeInUserMillisec)
        document.insert(QStringLiteral("FadeInTime"), seconds(*d->fadeInUserMillisec));
    if (d->fadeOutUserMillisec)
        document.insert(QStringLiteral("FadeOutTime"), seconds(*d->fadeOutUserMillisec));
    QJsonArray parameters;
    for (const EditorItem* item : std::as_const(d->editableItems)) {
        if (!item->isOutput())
            continue;
        // JSON has no such numbers: the file would hold a null the model reads as 0.
        if (!std::isfinite(item->fileValue()))
            return std::unexpected(QStringLiteral("The value of %1 is not a number.").arg(item->name()));
        parameters.append(QJsonObject{
            {QStringLiteral("Id"), item->parameterId()},
            {QStringLiteral("Value"), static_cast<double>(item->fileValue())},
            {QStringLiteral("Blend"), blendWord(item->blendTypeIndex())},
        });
    }
    document.insert(QStringLiteral("Parameters"), parameters);
    document.insert(QStringLiteral("Description"), QStringLiteral("Generated by %1 %2")
                                                       .arg(QCoreApplication::applicationName(),
                                                            QCoreApplication::applicationVersion()));
    return document;
}

bool ExpressionEditor::createExpFile(const QString& fileName)
{
    try {
        if (fileName.isEmpty()) {
            qWarning() << "Exp file name is empty!";
            return false;
        }
        Model* model = d->model;
        if (!model)
            return false;
        const QString home = model->homeDir();
        QDir dir(home);
        if (!fileName.startsWith(dir.dirName())) {
            qWarning().noquote() << "Exp file name is not start with home dir!:" << fileName << dir.dirName();
            return false;
        }
        if (!dir.cdUp()) {
            qWarning() << "Failed to cdUp!";
            return false;
        }
        const auto target = newFileTarget(home, fileName);
        if (!target) {
            qWarning().noquote() << "[ExpressionEditor::createExpFile] refused" << fileName << target.error();
            showError(QStringLiteral("[X000]Failed to create exp3.json file!! %1").arg(target.error()));
            return false;
        }
        auto document = buildDocument();
        if (!document) {
            qWarning().noquote() << "[ExpressionEditor::createExpFile]" << document.error();
            showError(QStringLiteral("[X000]Failed to create exp3.json file!! %1").arg(document.error()));
            return false;
        }
        // A new file always has both fade times: the typed ones, else the loaded expression's.
        if (!document->contains(QStringLiteral("FadeInTime")))
            document->insert(QStringLiteral("FadeInTime"), seconds(d->fadeInMillisec));
        if (!document->contains(QStringLiteral("FadeOutTime")))
            document->insert(QStringLiteral("FadeOutTime"), seconds(d->fadeOutMillisec));

        qDebug().noquote() << "Expression created:" << *target;
        if (!writeJsonFile(*target, *document)) {
            showError(QStringLiteral("[X000]Failed to create exp3.json file!!"));
            return false;
        }
        try {
            model->addExpression(*target);
        } catch (const std::exception& e) {
            // The file stays where it was written; the user can add it by hand.
            qCritical().noquote() << "[ExpressionEditor::createExpFile] the model refused the new file" << *target
                                  << e.what();
            showError(QStringLiteral("[X000]Failed to create exp3.json file!! %1").arg(QString::fromUtf8(e.what())));
            return false;
        }
        emit expFileCreated();
        resetAllOutput();
        return true;
    } catch (const std::exception& e) {
        qCritical().noquote() << "[ExpressionEditor::createExpFile]" << e.what();
        showError(QStringLiteral("[X000]Failed to create exp3.json file!!"));
        return false;
    }
}

bool ExpressionEditor::overwriteExpFile()
{
    Model* model = d->model;
    if (!model)
        return false;
    try {
        if (const auto refusal = overwriteRefusal(*model, d->expPath))
            throw std::runtime_error(refusal->toStdString());
        QJsonObject local = readJsonFile(d->expPath);
        const auto built = buildDocument();
        if (!built)
            throw std::runtime_error(built.error().toStdString());
        const QJsonObject& generated = *built;
        for (const QString& key : {QStringLiteral("FadeInTime"), QStringLiteral("FadeOutTime")}) {
            if (generated.contains(key))
                local.insert(key, generated.value(key));
        }
        if (!local.value(QStringLiteral("Parameters")).isArray())
            throw std::runtime_error("exp3.json file (local) is invalid!! Parameter is not array");
        if (!generated.value(QStringLiteral("Parameters")).isArray())
            throw std::runtime_error("exp3.json file (generated) is invalid!! Parameter is not array");
        local.insert(QStringLiteral("Parameters"),
                     mergedParameters(local.value(QStringLiteral("Parameters")).toArray(),
                                      generated.value(QStringLiteral("Parameters")).toArray()));
        local.insert(QStringLiteral("Description"), generated.value(QStringLiteral("Description")));

        qDebug().noquote() << "Expression overwrite:" << d->expPath;
        if (!writeJsonFile(d->expPath, local)) {
            showError(QStringLiteral("[X000]Failed to overwrite exp3.json file!!"));
            return false;
        }
    } catch (const std::exception& e) {
        qCritical().noquote() << "[ExpressionEditor::overwriteExpFile]" << e.what();
        showError(QStringLiteral("[X000]Failed to overwrite exp3.json file!! %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
    applyToLoadedExpression();
    resetAllOutput();
    return true;
}

void ExpressionEditor::applyToLoadedExpression()
{
    using std::chrono::milliseconds;
    Model* model = d->model;
    Framework::Expression* expression = model ? model->findExpressionByPath(d->expPath) : nullptr;
    if (!expression)
        return;
    try {
        const milliseconds fadeIn(d->fadeInUserMillisec.value_or(d->fadeInMillisec));
        const milliseconds fadeOut(d->fadeOutUserMillisec.value_or(d->fadeOutMillisec));
        ExpressionAction* action = nullptr;
        for (ExpressionAction* candidate : model->expressionActions()) {
            if (candidate->path() == d->expPath) {
                action = candidate;
                break;
            }
        }
        // A fade the live settings keep wins over the file's, so it goes there; else the
        // expression takes the file's.
        if (action) {
            const auto storedIn = action->storedFadeIn();
            if (!storedIn)
                expression->setFadeIn(fadeIn);
            else if (*storedIn != fadeIn)
                action->setFadeIn(fadeIn);
            const auto storedOut = action->storedFadeOut();
            if (!storedOut)
                expression->setFadeOut(fadeOut);
            else if (*storedOut != fadeOut)
                action->setFadeOut(fadeOut);
        }
        for (const EditorItem* item : std::as_const(d->editableItems)) {
            const QString id = item->parameterId();
            if (id.isEmpty())
                continue;
            if (expression->hasParameter(id)) {
                if (!item->isOutput()) {
                    expression->removeParameter(id);
                } else {
                    expression->setParameterValue(id, item->fileValue());
                    expression->setParameterBlend(id, item->blendTypeIndex());
                }
            } else if (item->isOutput()) {
                expression->addParameter(id, item->fileValue(), item->blendTypeIndex());
            }
        }
    } catch (const std::exception& e) {
        // The file is written; only the model's copy lags until the model loads it again.
        qCritical().noquote() << "[ExpressionEditor::applyToLoadedExpression]" << e.what();
    }
}

} // namespace Vexalo::Orvena::Viza::Qml
