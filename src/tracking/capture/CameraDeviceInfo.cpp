#include "tracking/capture/CameraDeviceInfo.h"

// The gadget's meta-object is generated beside this file.
