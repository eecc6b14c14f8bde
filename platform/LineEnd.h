// The platform's line end, taken as one unit wherever the program ends or splits lines.
#pragma once

#include <QString>

inline const QString kLineEnd = QStringLiteral("\n");
