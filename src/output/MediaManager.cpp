#include "output/MediaManager.h"

MediaManager::MediaManager(QObject* parent)
    : QObject(parent)
{
}

MediaManager::~MediaManager() = default;
