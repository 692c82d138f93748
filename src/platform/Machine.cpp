#include "platform/Machine.h"

#include <QSysInfo>

namespace platform {

Machine runningMachine() {
    const QString cpu = QSysInfo::currentCpuArchitecture();
#ifdef Q_OS_WIN
    // Windows on ARM64 runs the x86-64 programs too.
    return cpu == QLatin1String("i386") ? Machine::Windows32 : Machine::Windows64;
#else
    if (cpu == QLatin1String("arm64"))
        return Machine::LinuxArm64;
    if (cpu == QLatin1String("i386"))
        return Machine::LinuxX86;
    return Machine::LinuxX86_64;
#endif
}

QString architectureName(Machine machine) {
    switch (machine) {
    case Machine::LinuxArm64:
        return QStringLiteral("ARM64");
    case Machine::LinuxX86:
    case Machine::Windows32:
        return QStringLiteral("32-bit x86");
    case Machine::LinuxX86_64:
    case Machine::Windows64:
        break;
    }
    return QStringLiteral("x86-64");
}

} // namespace platform
