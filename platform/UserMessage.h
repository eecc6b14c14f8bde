// The modal message boxes that lower layers ask for. The application installs the handler
// that shows them; a probe collects them. Asked for on any thread but the main one, a
// message raises ThreadAccessingUIException, as no widget may be touched there, unless a
// MessageCapture on that thread takes it.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <functional>

using MessageHandler = std::function<void(const QString&)>;

// Returns the handler it replaces.
MessageHandler SetMessageHandler(MessageHandler handler);
void ShowMessage(const QString& text);

// While one lives, the messages asked for on its thread are kept in it in place of being
// shown: a worker hands them to the main thread in its own report, and a check that only
// tests a file says in its one message what the file's opening would have shown. The
// innermost capture of a thread takes them. Not to be shared between threads.
class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    const QStringList& Messages() const { return messages_; }
    // The messages kept since the last Take.
    QStringList Take() { return std::exchange(messages_, {}); }

private:
    friend void ShowMessage(const QString& text);
    MessageCapture* outer_;
    QStringList messages_;
};
