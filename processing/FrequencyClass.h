// One channel of an FFT file: its frequency, its channel file and the stream on it and,
// for the channel on show, its whole waterfall.
#pragma once

#include "fftfile/VirtualFile.h"
#include "platform/BinaryStream.h"
#include "platform/SharedMemoryBlock.h"

#include <memory>
#include <optional>

class FrequencyClass {
public:
    SharedMemoryBlock dbBuf;                    // the shown channel's lines, int16 dB x 128
    double frequency = 0;                       // kHz
    std::optional<VirtualFile> storageFile;     // its channel file in the FFT file
    std::unique_ptr<BinaryStream> theStream;    // during a run: the stream the lines go to
};
