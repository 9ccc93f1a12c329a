#pragma once
#include <functional>

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>

#include "tracking/SourceAttributes.h"

namespace Vexalo::Orvena::Viza::Qml {

class ControlParameterList;
class ParameterSettingsContext;

// One category of tracking sources: a row per registered attribute the category's filter
// accepts, in registration order, each with the list of controls connected to it. Attributes
// registered later (by a plug-in or a script) join as they come; a row, once added, stays.
class SourceParameterList : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int length READ length)
    Q_PROPERTY(int beginIndex READ beginIndex)

public:
    using Filter = std::function<bool(const Framework::SourceAttributes::Attribute&)>;
    enum Role
    {
        SourceIdRole = Qt::UserRole,
        ControlListRole,
    };

    SourceParameterList(const QString& category, Filter filter, ParameterSettingsContext* context,
                        QObject* parent = nullptr);
    ~SourceParameterList() override;

    QString category() const { return m_category; }
    int length() const { return rowCount(); }
    // The number shown before the category's first source.
    int beginIndex() const { return m_beginIndex; }
    void setBeginIndex(int index) { m_beginIndex = index; }
    QList<ControlParameterList*> sources() const { return m_sources; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void onAttributeAppended(const Framework::SourceAttributes::Attribute& attribute);
    // An empty id adds nothing.
    void addSource(const QString& sourceId);

    // Views read every row anew around a change of the connections they show.
    void beginReset();
    void endReset();

private:
    Filter m_filter;
    QPointer<ParameterSettingsContext> m_context;
    QList<ControlParameterList*> m_sources;
    QString m_category;
    int m_beginIndex = 1;
};

} // namespace Vexalo::Orvena::Viza::Qml
