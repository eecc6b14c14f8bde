/*
 * Routes a message to the innermost MessageCapture of the calling thread, else to the installed
 * handler on the main thread. Captures chain through outer_, so they must end in reverse order of
 * creation.
 */
#include "platform/UserMessage.h"

#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QThread>
#include <mutex>

namespace {
std::mutex gMutex;
MessageHandler gHandler;
thread_local MessageCapture* tCapture = nullptr;
}

MessageCapture::MessageCapture() : outer_(tCapture) { tCapture = this; }

MessageCapture::~MessageCapture() { tCapture = outer_; }

MessageHandler SetMessageHandler(MessageHandler handler)
{
    std::lock_guard lock(gMutex);
    std::swap(gHandler, handler);
    return handler;
}

void ShowMessage(const QString& text)
{
    if (tCapture) {
        tCapture->messages_ << text;
        return;
    }
    auto* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        throw ThreadAccessingUIException("A message was asked for off the main thread: " + text.toStdString());
    MessageHandler handler;
    {
        std::lock_guard lock(gMutex);
        // The handler is copied under the lock and called outside it, so it may itself call
        // SetMessageHandler or ShowMessage without deadlock.
        handler = gHandler;
    }
    if (handler)
        handler(text);
}
