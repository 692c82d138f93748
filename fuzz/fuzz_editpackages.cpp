// The EditPackages scan and IsCommentedOut on any bytes: entries come in text order, each is the
// key up to the first CR LF after it, all keys with a line end are reported within the pass
// limit, and whether a position is commented out depends only on the bytes before it.
#include "gamefiles/EditPackages.h"

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <cstdlib>

using modUCC::IsCommentedOut;
using modUCC::PackageEntry;

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

// Where the first line end at or after from begins (an index from 0), -1 when there is none.
qsizetype firstLineEnd(const QByteArray& text, qsizetype from) {
    const qsizetype lf = text.indexOf('\n', from);
    if (lf < 0)
        return -1;
    return lf > from && text.at(lf - 1) == '\r' ? lf - 1 : lf;
}

// The positions (from 1) of the keys that a line end follows, found byte by byte.
QList<qsizetype> keysWithALineEnd(const QByteArray& text) {
    const QByteArray key(modUCC::EditPackagesKey);
    QList<qsizetype> positions;
    for (qsizetype i = 0; i + key.size() <= text.size(); ++i) {
        if (QByteArrayView(text.constData() + i, key.size()) != key)
            continue;
        if (firstLineEnd(text, i) < 0)
            break;
        positions.append(i + 1);
    }
    return positions;
}

void checkScan(const QByteArray& text, int passLimit) {
    QList<PackageEntry> entries;
    modUCC::scanEditPackages(text, passLimit, [&](const PackageEntry& entry) {
        entries.append(entry);
        return true;
    });
    const QList<qsizetype> keys = keysWithALineEnd(text);
    require(entries.size() == qMin<qsizetype>(keys.size(), passLimit));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const PackageEntry& entry = entries.at(i);
        require(entry.keyPosition == keys.at(i));
        const qsizetype nameStart = entry.keyPosition - 1 + modUCC::EditPackagesKeyLength;
        require(entry.lineEnd - 1 == firstLineEnd(text, nameStart));
        require(entry.name == text.mid(nameStart, entry.lineEnd - 1 - nameStart));
        require(entry.commented == IsCommentedOut(text, entry.keyPosition));
    }
}

void checkCommentedOut(const QByteArray& text, qsizetype position) {
    const bool commented = IsCommentedOut(text, position);
    if (position <= 0 || text.isEmpty()) {
        require(!commented);
        return;
    }
    require(commented == IsCommentedOut(text.left(position), position));
    // The byte under the position is no part of a marker (a line break there may still count).
    if (position <= text.size() && text.at(position - 1) != '\n') {
        QByteArray changed = text;
        changed[position - 1] = 'x';
        require(commented == IsCommentedOut(changed, position));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    checkScan(text, 1000);
    checkScan(text, size > 0 ? data[0] % 4 : 0);
    const qsizetype checked = qMin<qsizetype>(text.size() + 1, 200);
    for (qsizetype position = -1; position <= checked; ++position)
        checkCommentedOut(text, position);
    checkCommentedOut(text, text.size() + 1);
    return 0;
}
