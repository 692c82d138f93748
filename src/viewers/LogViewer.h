#pragma once

#include <QString>

class ViewerHost;

// Opens the file in the viewer program (Notepad, or the desktop's opener), when the file exists.
// With a remedy, a viewer that is missing, does not start or fails says so, then the remedy.
void openInViewer(const QString& path, const QString& remedy = QString());

// "View Log": remembers the log list's text and opens that log of the System folder.
void viewSelectedLog(ViewerHost& host);
// "Load UCC.log" and "View UCC.log".
void viewUccLog(ViewerHost& host);
// An entry of the log list became selected: remember it when its file exists.
void rememberSelectedLog(ViewerHost& host);
