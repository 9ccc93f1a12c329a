#include "framework/loading/ImageLoadProgress.h"

namespace Vexalo::Orvena::Framework {

ImageLoadProgress::ImageLoadProgress(QObject* parent) : QObject(parent) {}

ImageLoadProgress::~ImageLoadProgress() = default;

} // namespace Vexalo::Orvena::Framework
