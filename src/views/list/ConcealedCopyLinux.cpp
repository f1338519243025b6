#include "ConcealedCopy.h"

// X11 and Wayland offer every MIME type under its own name.
void ConcealedCopy::preparePlatform() {}
