/*
 * Wraps an owned device in a UTF-8 QTextStream whose writes collect in the stream's buffer.
 * Failures show only when the buffer is flushed: Flush checks the stream status and raises
 * IOException with the device's name and error text.
 */
#include "fftfile/ChildTextStream.h"

#include "platform/Exceptions.h"

#include <QStringConverter>

ChildTextStream::ChildTextStream(std::unique_ptr<QIODevice> device) : device_(std::move(device))
{
    text_.setDevice(device_.get());
    text_.setEncoding(QStringConverter::Utf8);
}

ChildTextStream::~ChildTextStream()
{
    // The status is not checked here, so a failed final flush goes unnoticed; a writer learns of
    // failures only through Flush or Close.
    if (device_->isOpen())
        text_.flush();
}

QString ChildTextStream::ReadAll() { return text_.readAll(); }

QString ChildTextStream::ReadLine() { return text_.readLine(); }

bool ChildTextStream::AtEnd() const { return text_.atEnd(); }

void ChildTextStream::Write(const QString& text)
{
    if (!device_->isOpen())
        throw IOException("The text stream is closed");
    text_ << text;
}

void ChildTextStream::Flush()
{
    if (!device_->isOpen())
        return;
    text_.flush();
    if (text_.status() != QTextStream::Ok) {
        // Reset so that a later Flush reports only its own failure and not this one again.
        text_.resetStatus();
        throw IOException("Could not write " + device_->objectName().toStdString() + ": "
                          + device_->errorString().toStdString());
    }
}

void ChildTextStream::Close()
{
    Flush();
    device_->close();
}
