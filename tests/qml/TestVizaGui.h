#pragma once
// The GUI root as the components see it, without a live core: an input context that records
// which text field or key selector holds the keyboard, as the global shortcuts ask, and the
// program's own about context.
#include <QObject>
#include <QPointer>

#include "framework/rendering/SampleCounts.h"
#include "qml/about/AboutContext.h"

namespace QmlTest {

class TestInput : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* activeItem READ activeItem NOTIFY activeItemChanged)
    Q_PROPERTY(int mode READ mode NOTIFY activeItemChanged)

public:
    QObject* activeItem() const { return active; }
    // 0 shortcuts fire, 1 the next key combination is captured, 2 shortcuts are held back.
    int mode() const { return currentMode; }

    Q_INVOKABLE void setActiveTextField(QObject* field) { hold(field, 2); }
    Q_INVOKABLE void unsetActiveTextField(QObject* field) { release(field); }
    Q_INVOKABLE void setActiveKeySelector(QObject* selector) { hold(selector, 1); }
    Q_INVOKABLE void unsetActiveKeySelector(QObject* selector) { release(selector); }

signals:
    void activeItemChanged();

private:
    void hold(QObject* item, int mode)
    {
        active = item;
        currentMode = mode;
        emit activeItemChanged();
    }
    void release(QObject* item)
    {
        if (active != item)
            return;
        active = nullptr;
        currentMode = 0;
        emit activeItemChanged();
    }

    QPointer<QObject> active;
    int currentMode = 0;
};

class TestVizaGui : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* aboutContext READ aboutContext CONSTANT)
    Q_PROPERTY(QObject* input READ input CONSTANT)
    // How often the box about Qt was asked for (the program's box is replaced under test).
    Q_PROPERTY(int aboutQtShown READ aboutQtShown NOTIFY aboutQtShownChanged)
    Q_PROPERTY(int layerSamples READ layerSamples CONSTANT)

public:
    QObject* aboutContext() { return &about; }
    QObject* input() { return &inputSettings; }
    int aboutQtShown() const { return aboutQtCount; }
    int layerSamples() const { return Vexalo::Orvena::Framework::Rendering::supportedSampleCount(8); }
    void countAboutQt()
    {
        ++aboutQtCount;
        emit aboutQtShownChanged();
    }

signals:
    void aboutQtShownChanged();

private:
    Vexalo::Orvena::Viza::Qml::AboutContext about{nullptr, nullptr};
    TestInput inputSettings;
    int aboutQtCount = 0;
};

} // namespace QmlTest
