// A file type the open and save dialogs filter by. The display name is the filter text.
#pragma once

#include <QString>

struct FileType {
    QString name;      // e.g. "FFT File (*.fft)"
    QString macType;   // kept for completeness; no meaning on this platform
    QString extension; // without the dot
};
