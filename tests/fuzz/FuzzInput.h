// How a fuzz input becomes a recording file: byte 0 picks a name pattern and the settings,
// byte 1 the length of a name fragment, the fragment's bytes pick characters, and the rest
// is the file's content. Shared by the fuzz target and its seed writer.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace fuzzinput {

inline constexpr std::array<const char*, 10> kPatterns = {
    "rec%1.wav", "SDRconnect_IQ_%1", "baseband_%1", "%1.ddc", "gqrx_%1",
    "SDRSharp_%1", "%1_iq.wav", "%1Hz.wav", "SDRuno%1Hz.wav", "rec%1.raw",
};
inline const QByteArray kNameChars = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_-.TZ";
inline constexpr int kMaxFragment = 48;

struct Decoded {
    QString name;
    int64_t dataOffset = 0;
    int64_t utcOffset = 0;
    QByteArray content;
};

inline Decoded Decode(const uint8_t* data, size_t size)
{
    Decoded d;
    const uint8_t selector = size > 0 ? data[0] : 0;
    const size_t fragmentLength = size > 1 ? std::min<size_t>(data[1] % (kMaxFragment + 1), size - 2) : 0;
    QByteArray fragment;
    for (size_t i = 0; i < fragmentLength; ++i)
        fragment += kNameChars[data[2 + i] % kNameChars.size()];
    d.name = QString::fromLatin1(kPatterns[selector % kPatterns.size()]).arg(QString::fromLatin1(fragment));
    d.dataOffset = (selector >> 4) * 2;
    d.utcOffset = (selector & 0x08) ? -5 : 0;
    const size_t start = std::min(size, 2 + fragmentLength);
    d.content = QByteArray(reinterpret_cast<const char*>(data) + start, qsizetype(size - start));
    return d;
}

// The input that decodes to pattern, fragment (characters of kNameChars) and content.
inline QByteArray Encode(int pattern, const QByteArray& fragment, const QByteArray& content)
{
    QByteArray out;
    out += char(pattern);
    out += char(fragment.size());
    for (char c : fragment)
        out += char(kNameChars.indexOf(c));
    return out + content;
}

} // namespace fuzzinput
