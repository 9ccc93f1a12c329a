#pragma once
#include <QObject>

// The entry point of screen and window captures for scene items, reached from QML.
class MediaManager : public QObject
{
    Q_OBJECT
public:
    explicit MediaManager(QObject* parent = nullptr);
    ~MediaManager() override;
};
