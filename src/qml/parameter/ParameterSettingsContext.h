#pragma once
#include <memory>

#include <QJsonArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include "tracking/SourceAttributes.h"

class QAbstractItemModel;
class QAbstractListModel;
class QQuickItem;

namespace Vexalo::Orvena::Viza {
class Clipboard;
class Model;
class SourceParameter;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

// The parameter settings window's back end for one model: the trees of tracking sources with
// the controls connected to each, the automatic, physics and time lists, the candidates the add
// popup offers, one detail panel per control and the window's one curve painter. It connects
// controls to sources, previews the popup's selection, filters the candidates by drawables,
// swaps the hands, and copies, pastes, loads and saves the model's whole live settings. It does
// not follow a change of model: the main window context makes a new one instead.
class ParameterSettingsContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString modelName READ modelName CONSTANT)
    Q_PROPERTY(QObject* currentDetailItem READ currentDetailItem NOTIFY currentDetailItemChanged)
    Q_PROPERTY(QQuickItem* paintedItemParent READ paintedItemParent WRITE setPaintedItemParent)
    Q_PROPERTY(QObject* lipSync READ lipSync CONSTANT)
    Q_PROPERTY(QObject* rizadeZizaSettings READ rizadeZizaSettings CONSTANT)
    Q_PROPERTY(float physicsWeight READ physicsWeight WRITE setPhysicsWeight NOTIFY physicsWeightChanged)
    Q_PROPERTY(bool currentModelLipSyncEnabled READ currentModelLipSyncEnabled WRITE setCurrentModelLipSyncEnabled
                   NOTIFY currentModelLipSyncEnabledChanged)
    Q_PROPERTY(QAbstractListModel* generalSourceTree READ generalSourceTree CONSTANT)
    Q_PROPERTY(QAbstractListModel* handsSourceTree READ handsSourceTree CONSTANT)
    Q_PROPERTY(QAbstractListModel* arkitSourceTree READ arkitSourceTree CONSTANT)
    Q_PROPERTY(QAbstractListModel* mocopiSourceTree READ mocopiSourceTree CONSTANT)
    Q_PROPERTY(QAbstractListModel* userSourceTree READ userSourceTree CONSTANT)
    Q_PROPERTY(QAbstractListModel* physics READ physics CONSTANT)
    Q_PROPERTY(QAbstractListModel* automation READ automation CONSTANT)
    Q_PROPERTY(QAbstractListModel* time24h READ time24h CONSTANT)
    Q_PROPERTY(QAbstractListModel* time12h READ time12h CONSTANT)
    Q_PROPERTY(QString currentTime READ currentTime NOTIFY currentTimeChanged)
    Q_PROPERTY(QString currentTime12h READ currentTime12h NOTIFY currentTimeChanged)
    Q_PROPERTY(int timeOffsetHours READ timeOffsetHours NOTIFY timeOffsetHoursChanged)
    Q_PROPERTY(QAbstractItemModel* connectableList READ connectableList CONSTANT)
    Q_PROPERTY(QAbstractItemModel* reconnectableList READ reconnectableList CONSTANT)
    Q_PROPERTY(bool previewEnabled READ previewEnabled WRITE setPreviewEnabled NOTIFY previewEnabledChanged)
    Q_PROPERTY(QStringList selectedParameterIds READ selectedParameterIds WRITE setSelectedParameterIds NOTIFY
                   selectedParameterIdsChanged)
    Q_PROPERTY(QString currentSourceId READ currentSourceId WRITE setCurrentSourceId NOTIFY currentSourceIdChanged)
    Q_PROPERTY(float temporaryParameterValue READ temporaryParameterValue WRITE setTemporaryParameterValue NOTIFY
                   temporaryParameterValueChanged)

public:
    // The curve painter is redrawn this often so the live input marker moves by itself.
    static constexpr int curveUpdateIntervalMs = 100;
    static constexpr int clockIntervalMs = 500;

    ParameterSettingsContext(Model* model, Clipboard* clipboard, QObject* parent = nullptr);
    ~ParameterSettingsContext() override;

    // Null once the model is gone; the lists and panels reach the model through it.
    Model* model() const;

    QString modelName() const;
    QObject* currentDetailItem() const;
    QQuickItem* paintedItemParent() const;
    void setPaintedItemParent(QQuickItem* item);
    QObject* lipSync() const;
    QObject* rizadeZizaSettings() const;
    float physicsWeight() const;
    void setPhysicsWeight(float weight);
    bool currentModelLipSyncEnabled() const;
    void setCurrentModelLipSyncEnabled(bool enabled);
    QAbstractListModel* generalSourceTree() const;
    QAbstractListModel* handsSourceTree() const;
    QAbstractListModel* arkitSourceTree() const;
    QAbstractListModel* mocopiSourceTree() const;
    QAbstractListModel* userSourceTree() const;
    QAbstractListModel* physics() const;
    QAbstractListModel* automation() const;
    QAbstractListModel* time24h() const;
    QAbstractListModel* time12h() const;
    QString currentTime() const;
    QString currentTime12h() const;
    int timeOffsetHours() const;
    QAbstractItemModel* connectableList() const;
    QAbstractItemModel* reconnectableList() const;
    bool previewEnabled() const;
    void setPreviewEnabled(bool enabled);
    QStringList selectedParameterIds() const;
    void setSelectedParameterIds(const QStringList& ids);
    QString currentSourceId() const;
    void setCurrentSourceId(const QString& id);
    float temporaryParameterValue() const;
    void setTemporaryParameterValue(float value);

    Q_INVOKABLE void swapModelHands();
    Q_INVOKABLE void copyVizaSettings();
    Q_INVOKABLE void pasteVizaSettings();
    Q_INVOKABLE void loadVizaSettings();
    Q_INVOKABLE void saveVizaSettings();
    Q_INVOKABLE void saveAsVizaSettings();
    Q_INVOKABLE void resetConnectableList();
    Q_INVOKABLE void applySelectedParameterIds(const QJsonArray& array);
    Q_INVOKABLE void updateDrawableId(const QString& drawableId, bool strongFilter);
    Q_INVOKABLE void updateDrawableIds(const QStringList& drawableIds, bool strongFilter);
    Q_INVOKABLE void openAppOptionWindow();

    // The one control's detail panel announces all its values again (its connection may have
    // changed kind).
    void notifyDetailChanged(const QString& controlId);
    // After a save: the curves as they are now become the ones the editors reset to.
    void saveCurveBaselines();
    // One panel per control of the model, made anew; no panel is shown afterwards.
    void rebuildDetailPanels();
    // Reads the clock again; the time texts change at most once a second.
    void updateCurrentTime();

    // The model's value object of a source, made when the model has none; null without a model.
    SourceParameter* sourceParameter(const QString& sourceId);
    // Changes whenever the connections may have changed and each time control returns to the
    // event loop; the connection lists keep their rows while it stays the same.
    quint64 rowsRevision();
    void dropRows();

public slots:
    void select(const QString& morvexId);

signals:
    void currentDetailItemChanged(QObject* item);
    void physicsWeightChanged();
    void currentModelLipSyncEnabledChanged(bool enabled);
    void previewEnabledChanged(bool enabled);
    void temporaryParameterValueChanged();
    void selectedParameterIdsChanged();
    void currentSourceIdChanged();
    void currentTimeChanged();
    void timeOffsetHoursChanged();
    void timeTick();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void buildTrees();
    void addUserCategory(const Framework::SourceAttributes::Attribute& attribute);
    void handOverPainter(QObject* item);
    void setDrawableFilter(const QStringList& ids, bool strongFilter);
    void watchConnections();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza::Qml
