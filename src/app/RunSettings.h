#pragma once

#include <QString>

// What Run starts the game and its server with: the URL kept in brevlon.conf under run/url.
namespace runsettings {

QString url();

// "Run Settings...": asks for the URL, offering the usual one of the game installed in directory;
// an answer is kept in brevlon.conf.
void edit(const QString& directory);

} // namespace runsettings
