#pragma once
// Where online features open links: the system browser on the desktop, a recorder headless.
#include "ports/Port.h"
#include "services/UrlOpener.h"

namespace corvel {

using UrlOpenerPort = Port<UrlOpener, NullUrlOpener>;

}  // namespace corvel
