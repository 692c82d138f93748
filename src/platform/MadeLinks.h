#pragma once

#include "platform/SourceLink.h"

#include <QList>
#include <QString>
#include <optional>

// The record of the links into game folders that Brevlon made: one file for each in the user's
// own configuration folder (never in the game folder, which others may share), written before the
// link is made and removed once it is gone. A link is taken over or removed only when it is
// recorded here, so the user's own links stay, and a link that a crash left is found again.
namespace platform {

// "links" in the user's configuration folder, native.
QString madeLinksFolder();

// The record of the link (a native path) when Brevlon made it; nothing when it did not, or when
// the record is not beyond doubt the user's own.
std::optional<LinkedFolder> madeLink(const QString& link);

// Records a link about to be made; false, with the message to show ("Unable to write <record>:
// <reason>"), when the record could not be written: then the link must not be made.
bool recordMadeLink(const LinkedFolder& folder, QString* message);

// Forgets the link: it is gone, or it is no longer the one Brevlon made.
void forgetMadeLink(const QString& link);

// The recorded links directly inside the folder (a native path).
QList<LinkedFolder> madeLinksIn(const QString& folder);

} // namespace platform
