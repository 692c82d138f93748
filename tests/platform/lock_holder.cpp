// Another process at a game folder's lock, started by the lock tests, also as another user:
//   lock_holder hold <game>  takes the lock, says "LOCKED", and holds it until its input ends;
//   lock_holder try <game>   tries once and says "TAKEN", "BUSY: <holder>" or "ERROR: <error>".
// It makes files with the strictest umask, as a careful user's session would.
#include "platform/GameFolderLock.h"

#include <QString>
#include <cstdio>
#include <iostream>
#include <string>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
#ifndef Q_OS_WIN
    ::umask(077);
#endif
    const QString mode = QString::fromLocal8Bit(argv[1]);
    platform::GameFolderLock lock(QString::fromLocal8Bit(argv[2]));
    const bool taken = lock.tryLock();
    if (taken)
        std::printf(mode == QLatin1String("hold") ? "LOCKED\n" : "TAKEN\n");
    else if (lock.error().isEmpty())
        std::printf("BUSY: %s\n", qPrintable(lock.holder()));
    else
        std::printf("ERROR: %s\n", qPrintable(lock.error()));
    std::fflush(stdout);
    if (taken && mode == QLatin1String("hold")) {
        std::string line;
        std::getline(std::cin, line);
    }
    return taken ? 0 : 1;
}
