#include <cstdio>

#include "platform/Platform.h"

int main() {
    std::printf("%s %s\n", corvel::Platform::instance().app().productName.c_str(),
                corvel::Platform::instance().app().version.c_str());
    return 0;
}
