#pragma once
#include <functional>

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

namespace Vexalo::Orvena::Viza {
class ControlParameter;
class Model;
class SourceParameter;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

class ParameterSettingsContext;

// The control parameters connected to one source of a model: a row per control (model parameter
// or model transform) the live settings connect to the source. The list keeps no rows: every call
// reads the connections of the moment from the model, so a row always shows the live settings.
// Every parameter settings screen builds its own lists, and several lists may stand for the same
// source; a change one list makes reaches the others through the process-wide table, which holds
// every live list by its source.
class ControlParameterList : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QString sourceId READ sourceId CONSTANT)
    Q_PROPERTY(float sourceValue READ sourceValue NOTIFY sourceValueChanged)
    Q_PROPERTY(float normalizedSourceValue READ normalizedSourceValue NOTIFY sourceValueChanged)

public:
    enum Role
    {
        ControlIdRole = Qt::UserRole,
        NameRole,
    };
    using Registry = QHash<QString, QList<QPointer<ControlParameterList>>>;

    explicit ControlParameterList(const QString& sourceId, ParameterSettingsContext* context = nullptr,
                                  QObject* parent = nullptr);
    ~ControlParameterList() override;

    QString sourceId() const { return m_sourceId; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Removing a row deletes every setting of that control from the live settings.
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void openDetail(int row);
    // Connects a control to this list's source; reconnect first takes it from the list that
    // holds it. Refusals are shown in a box and change nothing.
    Q_INVOKABLE virtual void append(const QString& ctrlParamId);
    Q_INVOKABLE virtual void reconnect(const QString& ctrlParamId);
    Q_INVOKABLE virtual bool match(const QString& keyword) const;
    Q_INVOKABLE bool containsControlId(const QString& controlId) const;
    // A value of the source's range given as 0..1, fed to the model as if the source had sent it.
    Q_INVOKABLE void setTemporarySourceValue(float normalizedValue);

    virtual float sourceValue() const;
    virtual float normalizedSourceValue() const;
    // Read anew from the model at every call.
    virtual QList<ControlParameter*> controlParameters() const;
    // The same rows, kept until the live settings change or control returns to the event loop:
    // a view reading every row of every list must not read the model once per cell.
    QList<ControlParameter*> rows() const;

    // Takes the control from the first other list of the context that shows it; false when none.
    bool removeFromOtherLists(ControlParameter* controlParameter);
    // Every other live list of this source reads its rows anew.
    void refreshSiblings();
    // Views read every row anew.
    void reset();

    // The live lists of every source, empty until the first list is made. GUI thread only.
    static const Registry& registry();

signals:
    void sourceValueChanged();

protected:
    ParameterSettingsContext* context() const;
    Model* model() const;
    // What a box shows when the call cannot be served, and what it shows when the control is not
    // found, for append and reconnect.
    struct Refusals
    {
        QString invalidCall;
        QString invalidParameter;
    };
    // The control for an id chosen in the popup, or null after the box that says why.
    ControlParameter* chosenControl(const QString& ctrlParamId, const Refusals& refusals) const;
    // Announces one row at the end around adding the connection, then refreshes the control's
    // detail panel and the other lists of this source.
    void insertConnection(ControlParameter* controlParameter, const std::function<void()>& add);
    static void refuse(const QString& text);

private:
    SourceParameter* source() const;

    QString m_sourceId;
    QPointer<ParameterSettingsContext> m_context;
    mutable QPointer<SourceParameter> m_source;
    mutable QList<QPointer<ControlParameter>> m_rows;
    mutable quint64 m_rowsRevision = 0;
};

} // namespace Vexalo::Orvena::Viza::Qml
