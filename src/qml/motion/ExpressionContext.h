#pragma once
#include <memory>

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "qml/shortcut/ShortcutItem.h"

namespace Vexalo::Orvena::Viza {
class Model;
class Scene;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

class ExpressionEditor;
class ExpressionList;

// The expression half of a scene window's motion and expression window, for one model: the list
// of its expressions, the key of its clear command, the expression editor, and adding, removing,
// clearing and opening expressions in the editor. It keeps no expression data: everything lives
// in the model's actions. An editor whose panel is open stays with its model, rows and previews
// as they are, while the window follows another model, until the edit ends or is discarded.
class ExpressionContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString modelName READ modelName NOTIFY modelNameChanged)
    Q_PROPERTY(QAbstractListModel* expressions READ expressions CONSTANT)
    Q_PROPERTY(QObject* editor READ editorObject NOTIFY editorChanged)
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY editingChanged)
    Q_PROPERTY(QString editingName READ editingName WRITE setEditingName NOTIFY editingChanged)
    Q_PROPERTY(QStringList editedModelNames READ editedModelNames NOTIFY editedModelNamesChanged)
    Q_PROPERTY(bool onlyShortcut READ onlyShortcut WRITE setOnlyShortcut NOTIFY onlyShortcutChanged)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* clearKeyItem READ clearKeyItem NOTIFY clearKeyChanged)
public:
    // Scene and model may be null.
    ExpressionContext(Scene* scene, Model* model, QObject* parent = nullptr);
    ~ExpressionContext() override;

    Model* model() const;
    // Null shows no model. Every call clears the shortcut filter and shows the new model's
    // editor: the one it was left with while editing, else a new one. The previous model's
    // editor stays while it was editing; otherwise its previews are lifted and it goes.
    void setModel(Model* model);

    // The model's own name, else its file's, else "No Name"; empty without model.
    QString modelName() const;
    QAbstractListModel* expressions() const;
    ExpressionList* expressionList() const;
    // The editor of the current model; null without one.
    ExpressionEditor* editor() const;
    QObject* editorObject() const;
    // Whether the current model's editor panel is open: the window sets it as it opens and
    // closes the panel. `editingName` is the expression the panel shows, empty for a new one.
    bool editing() const;
    void setEditing(bool editing);
    QString editingName() const;
    void setEditingName(const QString& name);
    // The models with an open editor, the current one first: what closing the window drops.
    QStringList editedModelNames() const;
    // Ends every edit: the rows and previews of every model's editor are cleared, and the
    // editors of the other models go.
    Q_INVOKABLE void discardEdits();
    bool onlyShortcut() const;
    // Every write emits, also an unchanged one.
    void setOnlyShortcut(bool only);
    // Null until the context first follows a model.
    ShortcutItem* clearKeyItem() const;

    // Fires the model's clear command; true also without model.
    Q_INVOKABLE bool clearExpressions();
    // Adds an expression file chosen in the open-file dialog.
    Q_INVOKABLE bool addExpression();
    // Adds a dropped expression file: a local file ending in ".exp3.json".
    Q_INVOKABLE bool addExpression(const QUrl& url);
    // Turns every expression off, then loads the one at the path into the editor.
    Q_INVOKABLE bool editExpression(const QString& file);
    // The file stays on disk; asks nothing.
    Q_INVOKABLE bool removeExpression(const QString& file);

signals:
    void clearKeyChanged();
    void editorChanged();
    void editingChanged(bool editing);
    void editedModelNamesChanged();
    void onlyShortcutChanged(bool only);
    void modelNameChanged(const QString& name);

public slots:
    // Rebuilds the list from the model.
    void resetExpressions();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza::Qml
