#pragma once
// The GL entry points the layer calls. They are resolved through the vendor-neutral GL
// dispatch library, which serves desktop and ES contexts alike.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
