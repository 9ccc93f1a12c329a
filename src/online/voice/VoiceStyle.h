#pragma once
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

namespace Vexalo::Orvena::Voicevox {

// A voice the user can pick: the engine's style id and "character - style" as shown.
class VoiceStyle
{
    Q_GADGET
    Q_PROPERTY(int styleId READ styleId CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
public:
    VoiceStyle() = default;
    VoiceStyle(int styleId, QString name)
        : id(styleId),
          displayName(std::move(name))
    {}
    int styleId() const { return id; }
    QString name() const { return displayName; }
    bool operator==(const VoiceStyle&) const = default;

private:
    int id = 0;
    QString displayName;
};

// The built-in styles in table order; built once.
const QList<VoiceStyle>& builtInVoiceStyles();
// The voice model file that holds the style; empty for a style the table lacks.
QString vvmFileForStyle(quint32 styleId);
// Every voice model file of the table, in order of first appearance.
QStringList requiredVvmFileNames();

} // namespace Vexalo::Orvena::Voicevox

Q_DECLARE_METATYPE(Vexalo::Orvena::Voicevox::VoiceStyle)
