#pragma once
#include <memory>

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QUrl>

#include "qml/shortcut/ShortcutItem.h"

namespace Vexalo::Orvena::Viza {
class Model;
class Scene;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

class MotionList;

// The motion half of a scene window's motion and expression window, for one model: the list of
// its motions, the keys of its clear and stop commands, and adding, removing, clearing and
// stopping motions. It keeps no motion data: everything lives in the model's actions.
class MotionContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString modelName READ modelName NOTIFY modelNameChanged)
    Q_PROPERTY(QAbstractListModel* motions READ motions CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* clearKeyItem READ clearKeyItem NOTIFY clearKeyChanged)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* stopKeyItem READ stopKeyItem NOTIFY stopKeyChanged)
public:
    // Scene and model may be null.
    MotionContext(Scene* scene, Model* model, QObject* parent = nullptr);
    ~MotionContext() override;

    Model* model() const;
    // Null shows no model.
    void setModel(Model* model);

    // The model's own name, else its file's, else "No Name"; empty without model.
    QString modelName() const;
    QAbstractListModel* motions() const;
    MotionList* motionList() const;
    // Null until the context first follows a model.
    ShortcutItem* clearKeyItem() const;
    ShortcutItem* stopKeyItem() const;

    // Both fire the model's command; true also without model.
    Q_INVOKABLE bool clearMotion();
    Q_INVOKABLE bool stopMotion();
    // Adds a motion file chosen in the open-file dialog.
    Q_INVOKABLE bool addMotion();
    // Adds a dropped motion file: a local file ending in ".motion3.json".
    Q_INVOKABLE bool addMotion(const QUrl& url);
    // The file stays on disk; asks nothing.
    Q_INVOKABLE bool removeMotion(const QString& file);

    // A critical box with the reason a motion file was not taken, the text selectable.
    static void showMotionLoadError(const QString& reason);

signals:
    void clearKeyChanged();
    void stopKeyChanged();
    void modelNameChanged(const QString& name);

public slots:
    // Rebuilds the list from the model.
    void resetMotions();

private:
    bool addMotionFile(const QString& path);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza::Qml
