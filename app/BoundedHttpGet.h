// One HTTP GET in which every part the server controls is bounded: one deadline from the
// request to the end of the reply, at most MaxHeadBytes of status and header lines, at most
// maxBody bytes of body, and a few redirects, never from https to http. The connection is read
// no further ahead than what may be kept, so a flood waits on the connection, not in memory.
// The framework's client caps neither the header lines nor the time a dripping reply takes.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

class QAbstractSocket;
class QTimer;

class BoundedHttpGet : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 MaxHeadBytes = 16 * 1024;
    static constexpr int MaxRedirects = 5;

    BoundedHttpGet(int deadlineMs, qint64 maxBody, QObject* parent = nullptr);

    // Sends the request; returns at once. Exactly one of the signals follows, once.
    void Start(const QUrl& url);

signals:
    void Received(const QUrl& url, int status, const QByteArray& body);
    // Refused, broken, timed out, too long or not HTTP.
    void Failed();

private:
    void Connect(const QUrl& url);
    void Read();
    bool ReadHead();
    // False once the head cannot be taken (bad, too long, a redirect that may not be followed).
    bool TakeHead();
    void ReadBody();
    bool DecodeChunks();
    void ConnectionClosed();
    void Succeed();
    void Fail();
    // Ends the request once: false when it had already ended.
    bool End();
    void DropSocket();

    int deadlineMs_;
    qint64 maxBody_;
    QTimer* deadline_ = nullptr;
    QAbstractSocket* socket_ = nullptr;
    QUrl url_;
    int redirects_ = 0;
    bool over_ = false;

    // The reply in hand.
    qint64 headBytes_ = 0; // over every response of the request, interim and redirects too
    QByteArray head_;
    bool headDone_ = false;
    int status_ = 0;
    qint64 contentLength_ = -1;
    bool chunked_ = false;
    QByteArray raw_; // chunked body as sent
    QByteArray body_;
};
