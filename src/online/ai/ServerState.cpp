// The meta-object of the server states is made from their header.
#include "online/ai/ServerState.h"
