#include "gamefiles/EditPackages.h"

namespace modUCC {

namespace {
const QByteArray crlf("\r\n");
}

bool IsCommentedOut(const QByteArray& text, qsizetype position) {
    const qsizetype length = qMin(position, text.size());
    if (length <= 0)
        return false;
    // The last CR LF lying wholly within the first length characters ends the previous line.
    const qsizetype previousBreak = length >= 2 ? text.lastIndexOf(crlf, length - 2) : -1;
    const qsizetype lineStart = previousBreak < 0 ? 0 : previousBreak + 2;
    const QByteArrayView piece(text.constData() + lineStart, length - lineStart);
    // The marker must lie wholly before the position, not under it.
    const auto marked = [&](QByteArrayView marker) {
        return lineStart + marker.size() < position && piece.startsWith(marker);
    };
    return marked(";") || marked("\\\\") || marked("//");
}

void ScanEditPackages(const QByteArray& text, int passLimit,
                      const std::function<bool(const PackageEntry&)>& handleEntry) {
    const QByteArray key(EditPackagesKey);
    qsizetype searchStart = 0;
    for (int passes = 0; passes < passLimit; ++passes) {
        const qsizetype keyIndex = text.indexOf(key, searchStart);
        if (keyIndex < 0)
            return;
        searchStart = keyIndex + 1;
        const qsizetype crIndex = text.indexOf(crlf, keyIndex);
        if (crIndex < 0)
            return; // no later key has a line end either, so nothing more can be reported
        PackageEntry entry;
        entry.keyPosition = keyIndex + 1;
        entry.lineEnd = crIndex + 1;
        const qsizetype nameStart = keyIndex + EditPackagesKeyLength;
        entry.name = text.mid(nameStart, crIndex - nameStart);
        entry.commented = IsCommentedOut(text, entry.keyPosition);
        if (!handleEntry(entry))
            return;
    }
}

qsizetype FirstKeyPosition(const QByteArray& text) {
    return text.indexOf(QByteArray(EditPackagesKey)) + 1;
}

} // namespace modUCC
