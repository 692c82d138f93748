// Steam's list of its libraries on any bytes: the reader ends on every input, however it is cut or
// nested, and gives each library once, none empty.
#include "gamefiles/SteamLibraries.h"

#include <QByteArray>
#include <QSet>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList libraries = modUCC::steamLibraryFolders(text);
    require(QSet<QString>(libraries.begin(), libraries.end()).size() == libraries.size());
    for (const QString& library : libraries)
        require(!library.isEmpty());
    return 0;
}
