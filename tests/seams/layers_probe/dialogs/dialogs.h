// Into a platform internal, past the API.
#include "platform/win/wm.h"
