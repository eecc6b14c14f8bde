// Small recording files for tests, written into a temporary folder: a little-endian byte
// builder with the layouts the recording readers look at, and a helper that opens a file
// through RecordingFileClass while collecting the messages it asks for.
#pragma once

#include "recording/RecordingFileClass.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <vector>

class HeaderBytes {
public:
    explicit HeaderBytes(int size = 3000) : bytes(size, '\0') {}

    HeaderBytes& Id(int offset, const char* id);          // the characters of id, no terminator
    HeaderBytes& U16(int offset, uint16_t v);
    HeaderBytes& U32(int offset, uint32_t v);
    HeaderBytes& I32(int offset, int32_t v);
    HeaderBytes& F64(int offset, double v);
    HeaderBytes& Raw(int offset, const QByteArray& b);
    // One UInt16 per character, little-endian (how SDR Console writes its settings text).
    HeaderBytes& Text16(int offset, const QString& text);
    // A Windows SYSTEMTIME block (day of week and milliseconds 0).
    HeaderBytes& SystemTime(int offset, int year, int month, int day, int hour, int minute, int second);
    HeaderBytes& Resize(int size);

    QByteArray bytes;
};

// "RIFF", size, "WAVEfmt ", format chunk of fmtLength (16 or 18) with one I/Q pair per frame.
HeaderBytes RiffHeader(uint32_t fmtLength, uint32_t sampleRate, uint32_t byteRate, uint16_t bits,
                       uint32_t riffSize = 0, int size = 3000);
// An SDR Console WAV header: 18-byte format chunk, "auxi" at 38 of auxiLength holding text
// (16-bit characters from 46), "data" with dataLength behind it. Padded to at least 3000 bytes.
HeaderBytes SdrConsoleWavHeader(const QString& text, uint32_t auxiLength, uint32_t dataLength);
// An RF64 header of `size` bytes whose attribute text is written in 16-bit characters at textOffset.
HeaderBytes SdrConsoleRf64Header(const QString& attributes, int textOffset = 100, int size = 6000);
// The 41-byte Linrad header, padded to `size` bytes.
HeaderBytes LinradHeader(double startUnix, double centreMHz, uint32_t channels, uint32_t width,
                         uint32_t sampleRate, int size = 3000);

class FixtureDir {
public:
    FixtureDir();
    // Writes bytes to name inside the folder and returns the path; with totalSize above the
    // bytes' size the file is extended with zeros (sparse) to that length.
    QString Write(const QString& name, const QByteArray& bytes, qint64 totalSize = 0) const;
    QString Path(const QString& name) const;

private:
    QTemporaryDir dir_;
};

struct OpenedRecording {
    RecordingFileClass rec;
    QStringList messages;
};

// OpenFile with the given settings; the messages it asks for are collected, not shown.
OpenedRecording OpenRecording(const QString& path, const RecordingSettings& settings = {});
// The same on an existing record (to see what a second open keeps).
QStringList OpenInto(RecordingFileClass& rec, const QString& path);

// One small, valid file of each header-described family (name, bytes), for probes, robustness
// checks and fuzzing seeds.
struct NamedFixture {
    QString name;
    QByteArray bytes;
};
std::vector<NamedFixture> HeaderFamilyFixtures();
