#include "gamefiles/EditPackages.h"

namespace modUCC {

namespace {

// Index of the line end at or after from: the CR of a CR LF, or a lone LF; -1 when there is none.
// A lone CR ends no line.
qsizetype lineEndIndex(const QByteArray& text, qsizetype from) {
    const qsizetype lf = text.indexOf('\n', from);
    return lf > from && text.at(lf - 1) == '\r' ? lf - 1 : lf;
}

} // namespace

bool IsCommentedOut(const QByteArray& text, qsizetype position) {
    const qsizetype length = qMin(position, text.size());
    if (length <= 0)
        return false;
    // The last LF within the first length characters, alone or after a CR, ends the previous line.
    const qsizetype lineStart = text.lastIndexOf('\n', length - 1) + 1;
    const QByteArrayView piece(text.constData() + lineStart, length - lineStart);
    // The marker must lie wholly before the position, not under it.
    const auto marked = [&](QByteArrayView marker) {
        return lineStart + marker.size() < position && piece.startsWith(marker);
    };
    return marked(";") || marked("\\\\") || marked("//");
}

void scanEditPackages(const QByteArray& text, int passLimit,
                      const std::function<bool(const PackageEntry&)>& handleEntry) {
    const QByteArray key(EditPackagesKey);
    qsizetype searchStart = 0;
    for (int passes = 0; passes < passLimit; ++passes) {
        const qsizetype keyIndex = text.indexOf(key, searchStart);
        if (keyIndex < 0)
            return;
        searchStart = keyIndex + 1;
        const qsizetype endIndex = lineEndIndex(text, keyIndex);
        if (endIndex < 0)
            return; // no later key has a line end either, so nothing more can be reported
        PackageEntry entry;
        entry.keyPosition = keyIndex + 1;
        entry.lineEnd = endIndex + 1;
        const qsizetype nameStart = keyIndex + EditPackagesKeyLength;
        entry.name = text.mid(nameStart, endIndex - nameStart);
        entry.commented = IsCommentedOut(text, entry.keyPosition);
        if (!handleEntry(entry))
            return;
    }
}

qsizetype firstKeyPosition(const QByteArray& text) {
    return text.indexOf(QByteArray(EditPackagesKey)) + 1;
}

} // namespace modUCC
