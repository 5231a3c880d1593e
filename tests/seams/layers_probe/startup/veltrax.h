// The probe tree's base: it includes only the platform API.
#include "platform/pm.h"
