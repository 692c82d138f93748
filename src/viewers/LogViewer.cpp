#include "viewers/LogViewer.h"

#include "viewers/ViewerHost.h"

void OpenInNotepad(const QString&) {}
void ViewSelectedLog(ViewerHost&) {}
void ViewUccLog(ViewerHost&) {}
void RememberSelectedLog(ViewerHost&) {}
