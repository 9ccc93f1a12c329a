#include "output/media/Encoder.h"
