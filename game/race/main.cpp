// Drovane's entry point.
#include "KestraneEngine2.h"

#include <cstdio>

int main() {
    char message[1024];
    StringFormat(message, "%s", "Drovane");
    std::printf("%s\n", message);
    return 0;
}
