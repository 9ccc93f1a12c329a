#pragma once
#include <expected>
#include <memory>

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace Vexalo::Orvena::Viza {
class Model;
}

namespace Vexalo::Orvena::Viza::Qml {

class EditorItem;

// The state behind the expression editor of one live model: a row per model parameter (those
// the physics drives apart, for reference), the fade times and the file name of the expression
// being made, the folders a new file may go to, a search over the rows, and the loading of one
// of the model's expressions into the rows. Saving writes .exp3.json files inside the model's
// folder and brings the model's expressions up to date.
class ExpressionEditor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<QObject*> editableParamList READ editableParamList CONSTANT)
    Q_PROPERTY(QList<QObject*> physicsParamList READ physicsParamList CONSTANT)
    Q_PROPERTY(QString searchKeyword READ searchKeyword WRITE setSearchKeyword NOTIFY searchKeywordChanged)
    Q_PROPERTY(QList<QObject*> filteredEditableParamList READ filteredEditableParamList NOTIFY filteredParamListChanged)
    Q_PROPERTY(QList<QObject*> filteredPhysicsParamList READ filteredPhysicsParamList NOTIFY filteredParamListChanged)
    Q_PROPERTY(QString expPath READ expPath WRITE setExpPath NOTIFY expPathChanged)
    Q_PROPERTY(QString loadedFileName READ loadedFileName WRITE setLoadedFileName NOTIFY loadedFileNameChanged)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    Q_PROPERTY(int fadeInMillisec READ fadeInMillisec WRITE setFadeInMillisec NOTIFY fadeInMillisecChanged)
    Q_PROPERTY(int fadeOutMillisec READ fadeOutMillisec WRITE setFadeOutMillisec NOTIFY fadeOutMillisecChanged)
    Q_PROPERTY(int fadeInUserMillisec READ fadeInUserMillisec WRITE setFadeInUserMillisec NOTIFY
                   fadeInUserMillisecChanged)
    Q_PROPERTY(int fadeOutUserMillisec READ fadeOutUserMillisec WRITE setFadeOutUserMillisec NOTIFY
                   fadeOutUserMillisecChanged)
    Q_PROPERTY(bool existsSameFile READ existsSameFile NOTIFY existsSameFileChanged)
    Q_PROPERTY(QStringList directoryList READ directoryList NOTIFY directoryListChanged)

public:
    // Folders below the model's folder that the save popup offers, and how deep it looks.
    static constexpr int maxDirectoryCount = 1000;
    static constexpr int maxDirectoryDepth = 8;
    // The largest expression file an overwrite reads; real ones are a few kilobytes.
    static constexpr qint64 maxExpressionFileSize = 16 * 1024 * 1024;

    ExpressionEditor(Model* model, QObject* parent);
    ~ExpressionEditor() override;

    Model* model() const;
    QList<QObject*> editableParamList() const;
    QList<QObject*> physicsParamList() const;
    QString searchKeyword() const;
    void setSearchKeyword(const QString& keyword);
    QList<QObject*> filteredEditableParamList() const;
    QList<QObject*> filteredPhysicsParamList() const;

    // Every write emits, also an unchanged one.
    QString expPath() const;
    void setExpPath(const QString& path);
    QString loadedFileName() const;
    void setLoadedFileName(const QString& name);
    // Without folder and without the ending .exp3.json.
    QString fileName() const;
    void setFileName(const QString& name);
    int fadeInMillisec() const;
    void setFadeInMillisec(int ms);
    int fadeOutMillisec() const;
    void setFadeOutMillisec(int ms);
    // -1 while the user has typed none; writing -1 clears it.
    int fadeInUserMillisec() const;
    void setFadeInUserMillisec(int ms);
    int fadeOutUserMillisec() const;
    void setFadeOutUserMillisec(int ms);

    // Whether one of the model's expressions in its folder itself has the typed name.
    bool existsSameFile() const;
    // The model's folder and the folders below it, each relative to the folder that holds the
    // model's folder, so the first entry is the model folder's own name.
    QStringList directoryList() const;

    // Fills the rows from one of the model's expressions, as the model loaded it; false (with a
    // warning) when the model has no expression at that path.
    bool loadExpression(const QString& path);
    // Unticks every editable row and puts it back to the parameter's default value, and clears
    // the file name and the fade times.
    Q_INVOKABLE void resetAllOutput();

    // Saves the rows as a new file at a path relative to the folder that holds the model's
    // folder (it begins with that folder's name) and adds it to the model. The file must not
    // exist yet and must lie inside the model's folder.
    Q_INVOKABLE bool createExpFile(const QString& fileName);
    // Merges the rows into the loaded expression's file and updates the model's expression in
    // place.
    Q_INVOKABLE bool overwriteExpFile();

    // The expression document of the ticked editable rows; refused when a row's value is not
    // a finite number.
    std::expected<QJsonObject, QString> buildDocument() const;
    // The model's copy of the loaded expression follows the rows and fade times, without
    // reading the file again.
    void applyToLoadedExpression();

signals:
    void expPathChanged(const QString& path);
    void loadedFileNameChanged(const QString& name);
    void fileNameChanged(const QString& name);
    void fadeInMillisecChanged(int ms);
    void fadeOutMillisecChanged(int ms);
    void fadeInUserMillisecChanged(int ms);
    void fadeOutUserMillisecChanged(int ms);
    void existsSameFileChanged();
    void directoryListChanged();
    void expFileCreated();
    void searchKeywordChanged(const QString& keyword);
    void filteredParamListChanged();

private:
    QList<EditorItem*> editableItems() const;

    struct Impl;
    std::unique_ptr<Impl> d;
};

// The object as indented JSON through a save file, so an existing file is replaced only by a
// whole new one.
bool writeJsonFile(const QString& path, const QJsonObject& object);
// The file's top-level object; empty when the file cannot be read, is larger than
// ExpressionEditor::maxExpressionFileSize, is no JSON or holds no object.
QJsonObject readJsonFile(const QString& path);

} // namespace Vexalo::Orvena::Viza::Qml
