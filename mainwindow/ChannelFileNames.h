// How a channel's file inside the FFT file is named, found again and read back.
// A name is the frequency in kHz as "00000.000" with the user's decimal mark, plus "_B"
// for a channel copied from a second FFT file.
#pragma once

#include <QChar>
#include <QString>
#include <functional>

inline const QString kSecondFileSuffix = QStringLiteral("_B");

// The user's decimal mark, a point or a comma.
QChar UserDecimalMark();

// The frequency as "00000.000": at least five integer digits, three rounded decimals.
QString FormatChannelFrequency(double kHz, QChar decimalMark = UserDecimalMark());
QString ChannelFileName(double kHz, const QString& suffix = {});

// The file of a channel, found by name: the name formatted here, or, when no child of
// that name exists, the same name with its decimal mark swapped (the file may come from
// a machine with the other mark). The second name is returned whether or not it exists.
QString LookUpChannelFileName(double kHz, const QString& suffix,
                              const std::function<bool(const QString&)>& exists);

// The channel frequency a name stands for, whichever decimal mark it holds; "_B" is not
// part of the number, and a name that does not begin with a number gives 0.
double ChannelFrequencyFromName(const QString& name);
bool HasSecondFileSuffix(const QString& name);
// "TIMESTAMP.DAT", "IQFILES.DAT", "NOTES.DAT" and any other ".DAT" child hold no channel.
bool IsDataFileName(const QString& name);
bool IsTimestampFileName(const QString& name);

// The frequency as plain text: no decimals for a whole number, else up to three.
QString FrequencyText(double kHz);
// A Channels-menu caption: "540 kHz", or "540 kHz Ch 2" for a second file's channel.
QString ChannelCaption(double kHz, bool secondFile);
bool IsSecondFileCaption(const QString& caption);
