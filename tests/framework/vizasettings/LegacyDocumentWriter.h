#pragma once
// Writes node-graph live settings the way the old program stored them: shared pointers numbered
// in order with the top bit at their first occurrence, node types named at their first entry
// and numbered after, class versions in the first object of each record type.
#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace VizaSettingsTest {

class LegacyDocumentWriter
{
public:
    static constexpr quint32 first = 0x80000000u;

    // A node entry of a registered type; members: its own members as JSON text ("\"key\": \"x\"").
    QString node(const QString& type, const QString& members = {}, int inputs = 1)
    {
        QString entry;
        if (m_typeNumbers.contains(type)) {
            entry = QStringLiteral("\"polymorphic_id\": %1").arg(m_typeNumbers.value(type));
        } else {
            const quint32 number = m_nextType++;
            m_typeNumbers.insert(type, number);
            entry = QStringLiteral("\"polymorphic_id\": %1, \"polymorphic_name\": \"%2\"").arg(first | number).arg(type);
        }
        QString data = "{" + version(type) + "\"base\": " + nodePart(inputs);
        if (!members.isEmpty())
            data += ", " + members;
        data += "}";
        return "{" + entry + ", \"ptr_wrapper\": " + wrapper(data) + "}";
    }

    // A plain Node entry.
    QString plainNode() { return QStringLiteral("{\"polymorphic_id\": %1, \"ptr_wrapper\": %2}").arg(0x40000000u).arg(wrapper(nodePart(0))); }

    static QString emptyNode() { return QStringLiteral("{\"polymorphic_id\": 0}"); }

    // The wrapper object of one graph element.
    QString graph(const QStringList& nodes)
    {
        const QString data = "{" + version("AnimationGraph") + "\"nodes\": [" + nodes.join(", ") + "]}";
        return "{\"ptr_wrapper\": " + wrapper(data) + "}";
    }

    // The "animation" value.
    QString animation(const QStringList& graphs)
    {
        const QString data = "{" + version("AnimationSettings") + "\"graphs\": [" + graphs.join(", ") + "]}";
        return "{\"ptr_wrapper\": " + wrapper(data) + "}";
    }

    // A whole old document; extra: further top-level members as JSON text.
    QByteArray document(int major, const QStringList& graphs, const QString& extra = {})
    {
        QString text = QStringLiteral("{\"major\": %1, \"minor\": 1, \"animation\": %2").arg(major).arg(animation(graphs));
        if (!extra.isEmpty())
            text += ", " + extra;
        return (text + "}").toUtf8();
    }

    // What loadAnimationSettings reads: the "animation" value as the first member of an object.
    QByteArray wrapped(const QStringList& graphs) { return ("{\"data\": " + animation(graphs) + "}").toUtf8(); }

    quint32 lastPointer() const { return m_nextPointer - 1; }

private:
    QString version(const QString& type)
    {
        if (m_versioned.contains(type))
            return {};
        m_versioned.insert(type);
        return QStringLiteral("\"cereal_class_version\": 0, ");
    }

    QString nodePart(int inputs)
    {
        QStringList ports;
        for (int i = 0; i < inputs; ++i)
            ports << QStringLiteral("{\"nodeId\": %1, \"portIndex\": 0}").arg(m_nextNodeId - 1);
        return "{" + version("Node") + QStringLiteral("\"id\": %1, \"connections\": [%2]}").arg(m_nextNodeId++).arg(ports.join(", "));
    }

    QString wrapper(const QString& data)
    {
        return QStringLiteral("{\"id\": %1, \"data\": %2}").arg(first | m_nextPointer++).arg(data);
    }

    QMap<QString, quint32> m_typeNumbers;
    QSet<QString> m_versioned;
    quint32 m_nextType = 1;
    quint32 m_nextPointer = 1;
    int m_nextNodeId = 0;
};

// Members of a curve node with the given items ("{point, type, controls}" texts).
inline QString curveMembers(const QStringList& items, float min = 0.0f, float max = 1.0f)
{
    return QStringLiteral("\"items\": [%1], \"min\": %2, \"max\": %3").arg(items.join(", ")).arg(min).arg(max);
}

inline QString control(const char* name, float x, float y)
{
    return QStringLiteral("\"%1\": {\"nullopt\": false, \"data\": {\"x\": %2, \"y\": %3}}").arg(name).arg(x).arg(y);
}

inline QString noControl(const char* name)
{
    return QStringLiteral("\"%1\": {\"nullopt\": true}").arg(name);
}

inline QString curveItem(float x, float y, int type, const QString& previous, const QString& next)
{
    return QStringLiteral("{\"point\": {\"x\": %1, \"y\": %2}, \"type\": %3, %4, %5}").arg(x).arg(y).arg(type).arg(previous, next);
}

} // namespace VizaSettingsTest
