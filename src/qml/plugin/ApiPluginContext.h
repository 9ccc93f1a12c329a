#pragma once
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class ApiPluginManager;
}

namespace Vexalo::Orvena::Viza::Qml {

// The plug-in window's context, over the plug-in manager. Its screens are not part of this build yet; the GUI root
// already publishes it, so the screens find it where they will look.
class ApiPluginContext : public QObject
{
    Q_OBJECT
public:
    explicit ApiPluginContext(ApiPluginManager* manager, QObject* parent = nullptr);
    ~ApiPluginContext() override;

    ApiPluginManager* manager() const;

private:
    QPointer<ApiPluginManager> target;
};

} // namespace Vexalo::Orvena::Viza::Qml
