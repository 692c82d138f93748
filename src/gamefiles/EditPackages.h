#pragma once

#include <QByteArray>
#include <functional>

// A configuration text is the file's bytes, read whole. Entries are found wherever the key
// "EditPackages=" stands; a line ends at CR LF or at a lone LF, as the games read it (a lone CR
// ends no line). Positions count from 1.
namespace modUCC {

inline constexpr char EditPackagesKey[] = "EditPackages=";
inline constexpr qsizetype EditPackagesKeyLength = 13;

struct PackageEntry {
    qsizetype keyPosition = 0; // position of the key's "E"
    qsizetype lineEnd = 0;     // position of the line end: the CR of a CR LF, or a lone LF
    QByteArray name;           // everything between "=" and the line end, verbatim
    bool commented = false;
};

// Whether the line holding position starts with a marker ";", "//" or "\\" (nothing skipped
// before it) that ends before the position.
bool IsCommentedOut(const QByteArray& text, qsizetype position);

// Reports the entries that have a line end, in text order, until the handler returns false or
// passLimit searches have found a key (a key without a line end uses up its pass too).
void scanEditPackages(const QByteArray& text, int passLimit,
                      const std::function<bool(const PackageEntry&)>& handleEntry);

// Position of the first key in the text, with or without a line end; 0 when there is none.
qsizetype firstKeyPosition(const QByteArray& text);

} // namespace modUCC
