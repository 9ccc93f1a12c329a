#pragma once
#include <cstdint>

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Framework {

// The process-wide registry of tracking attributes: which ids exist, who registered them,
// their group, range, rest value and whether they are cyclic. The program's own 49 attributes
// are registered when the registry is first used and always come first.
class SourceAttributes : public QObject
{
    Q_OBJECT
public:
    struct Attribute
    {
        QString id;
        QString createdBy;
        QString group;
        float max = 0.0f;
        float min = 0.0f;
        float base = 0.0f;
        bool repeat = false;

        bool operator==(const Attribute&) const = default;
    };

    static SourceAttributes* instance();

    // False, without change or signal, when the id is registered already: the first registrant
    // of an id keeps it. The record is stored as given; callers taking records from outside
    // check their ranges themselves.
    static bool append(const Attribute& attribute);
    static void remove(const QString& id);
    static bool isRegistered(const QString& id);
    // For an id that is not registered: empty texts, all numbers 0 and not cyclic.
    static Attribute attribute(const QString& id);
    static QList<Attribute> attributes();
    // The rest value of every registered attribute.
    static SourceParameters baseParameters();
    // Changes with every registration and removal, so per-frame code can keep the records it
    // uses and look them up again only when the registry changed.
    static std::uint64_t revision();

signals:
    void appended(const Vexalo::Orvena::Framework::SourceAttributes::Attribute& attribute);
    void removed(const QString& id);

private:
    SourceAttributes();
    bool appendRecord(const Attribute& attribute);

    QList<Attribute> m_attributes;
    QHash<QString, int> m_index;
    std::uint64_t m_revision = 1;
};

} // namespace Vexalo::Orvena::Framework

Q_DECLARE_METATYPE(Vexalo::Orvena::Framework::SourceAttributes::Attribute)
