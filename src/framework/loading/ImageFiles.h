#pragma once
#include <cstdint>
#include <optional>

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include "framework/vizasettings/VizaSettingsDocument.h"

namespace Vexalo::Orvena::Framework {

// One loaded image item: its decoded frames and its live settings.
struct ImageFiles
{
    // The item's .viza.json, or the default document; the loader may fill the item's name
    // and icon.
    VizaSettingsDocument document;
    // Milliseconds between frames of an animated picture, when its reader gave one above 0.
    std::optional<std::int32_t> frameDelay;
    // Every frame in reading order; a still picture gives one.
    QList<QImage> images;
    // The .viza.json used, as a local-file URL; empty when none and for archives.
    QUrl vizaJsonUrl;
    // The picture's path for a file, the folder prefix for a folder, empty for archives.
    QString path;
    // Frames the pictures hold beyond the limits of one image item (ImageLimits), left out:
    // the animation is cut. 0 when every frame is there.
    int framesLeftOut = 0;
    // False when the load decoded only the frames it was asked for (ImageLimits::decodeFrames)
    // and the pictures hold more.
    bool complete = true;
};

} // namespace Vexalo::Orvena::Framework
