#pragma once

#include <QIcon>

// The program's own icon, from the resources (the drawing, or its rendering where Qt reads no SVG).
QIcon brevlonIcon();
