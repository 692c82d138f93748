#include "DemoMode.h"

int runDemo(const QString&, const QStringList&) {
    return 0;
}
