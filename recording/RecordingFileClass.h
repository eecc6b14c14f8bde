// One opened I/Q recording: its format recognised, its header values read, its stream left
// at the first sample byte. Field names follow the recording formats' own vocabulary.
#pragma once

#include "platform/BinaryStream.h"
#include "platform/CalendarDate.h"
#include "platform/MemoryBlock.h"
#include "recording/RecordingSettings.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class RecordingFileClass {
public:
    // Settings the readers use; set by the caller before OpenFile.
    RecordingSettings settings;

    std::unique_ptr<BinaryStream> ReadStream;
    uint64_t filelength = 0;
    double samples_per_sec = 0;
    uint64_t avg_bytes_per_sec = 0;
    int64_t bits_per_sample = 0;
    uint64_t data_len = 0;
    double CenterFreq = 0;
    int64_t Bandwidth = 0;
    uint64_t startTimestamp = 0;
    uint32_t endTimestamp = 0;
    int64_t numberSeconds = 0;
    std::optional<CalendarDate> dt1;
    std::optional<CalendarDate> dt2;
    uint64_t dataStartPositon = 0;
    std::optional<QString> theFIle; // the recording's path
    int64_t specialDataMode = 0;
    int64_t numIqChannels = 0;

    // The reader method that took the recording on the last OpenFile: "" when none did, also
    // when the one that ran refused it. Whoever asks whether a recording can be read asks this.
    QString readerName;

    void OpenFile(const std::optional<QString>& file);

    // Header-described readers.
    void OpenRfSpaceFile(const MemoryBlock& header, int64_t layoutType);
    void OpenPerseusFile(const MemoryBlock& header);
    void OpenEladFile(const MemoryBlock& header, int64_t firstChunkLength, int64_t secondChunkLength);
    void OpenStudio1File(const MemoryBlock& header, int64_t chunkLength);
    void OpenSdrRadioFile(const MemoryBlock& header, int64_t chunkLength);
    void OpenStudio1Format2(const MemoryBlock& header, int64_t chunkLength);
    void OpenSdrRadio64File(const MemoryBlock& header);
    void OpenWinRadio(const MemoryBlock& header, const QString& fileName);
    void OpenLinradFile(const MemoryBlock& header, uint64_t dataLength);

    // Name-described readers.
    void OpenSdrSharpBasebandRecorderFile(const MemoryBlock& header, const QString& fileName, const QString& file);
    void OpenSdrSharpFile(const MemoryBlock& header, const QString& fileName);
    void OpenGqrxFile(const MemoryBlock& header, const QString& fileName);
    void OpenKiwiSDRFile(const MemoryBlock& header, const QString& fileName);
    void OpenSdrppFile(const MemoryBlock& header, const QString& fileName);
    void OpenSDRconnectFile(const MemoryBlock& header, const QString& fileName, const QString& file);

    void CloseFile();
    void SetTitleInfo(const QString& label);
    QByteArray ReturnBytes(uint64_t count);
    void AdjustBandwidthIfNeeded();
};
