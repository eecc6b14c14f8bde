/*
 * Performs one HTTP or HTTPS GET over a raw socket and parses the reply by hand, so every part
 * stays bounded. Start arms the deadline and calls Connect, which resets the per-reply state,
 * opens the socket and sends the request once it is connected or encrypted. Read hands bytes to
 * ReadHead until the head is whole, and TakeHead parses it, skipping interim replies and calling
 * Connect again for a redirect. ReadBody then collects a fixed-length, close-ended or chunked
 * body. Succeed and Fail both pass through End, so the timer, socket errors and the close race to
 * one signal.
 */
#include "app/BoundedHttpGet.h"

#include <QCoreApplication>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Room for the chunk-size lines around a body that fits.
constexpr qint64 kChunkFraming = 4 * 1024;

// Only these statuses follow a Location; any other, 300 for example, is delivered as the final
// reply.
bool IsRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

} // namespace

BoundedHttpGet::BoundedHttpGet(int deadlineMs, qint64 maxBody, QObject* parent)
    : QObject(parent), deadlineMs_(deadlineMs), maxBody_(maxBody), deadline_(new QTimer(this))
{
    deadline_->setSingleShot(true);
    connect(deadline_, &QTimer::timeout, this, &BoundedHttpGet::Fail);
}

void BoundedHttpGet::Start(const QUrl& url)
{
    // Started once here and not in Connect, so every redirect shares the one deadline.
    deadline_->start(deadlineMs_);
    Connect(url);
}

void BoundedHttpGet::Connect(const QUrl& url)
{
    // A redirect arrives with the old socket still open; dropping it first keeps its late signals
    // away from the new reply's state.
    DropSocket();
    url_ = url;
    head_.clear();
    headDone_ = false;
    status_ = 0;
    contentLength_ = -1;
    chunked_ = false;
    raw_.clear();
    body_.clear();

    const bool https = url.scheme() == QStringLiteral("https");
    if ((!https && url.scheme() != QStringLiteral("http")) || url.host().isEmpty()
        || (https && !QSslSocket::supportsSsl())) {
        // An unsupported scheme, a missing host or https without TLS support fails on a later
        // event-loop turn, so Start still returns before Failed.
        QTimer::singleShot(0, this, &BoundedHttpGet::Fail);
        return;
    }
    QAbstractSocket* socket = https ? new QSslSocket(this) : new QTcpSocket(this);
    socket_ = socket;
    // What may be kept, and no more, is taken off the connection ahead of the reader.
    socket->setReadBufferSize(MaxHeadBytes + maxBody_ + kChunkFraming + 1);
    const quint16 port = quint16(url.port(https ? 443 : 80));
    const auto send = [this, socket, url] {
        QString host = url.host(QUrl::FullyEncoded);
        // An IPv6 literal needs brackets in the Host header, e.g. ::1 becomes [::1].
        if (host.contains(u':'))
            host = u'[' + host + u']';
        if (url.port() >= 0)
            host += u':' + QString::number(url.port());
        QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
        // A URL without a path still needs / as the request target.
        if (target.isEmpty())
            target = "/";
        if (url.hasQuery())
            target += '?' + url.query(QUrl::FullyEncoded).toUtf8();
        const QByteArray agent = (QCoreApplication::applicationName() + u'/' + QCoreApplication::applicationVersion()).toUtf8();
        // Connection: close lets a reply with neither length nor chunks end at the close, which
        // ConnectionClosed counts on.
        socket->write("GET " + target + " HTTP/1.1\r\nHost: " + host.toUtf8() + "\r\nUser-Agent: " + agent
                      + "\r\nAccept: */*\r\nConnection: close\r\n\r\n");
    };
    connect(socket, &QAbstractSocket::readyRead, this, &BoundedHttpGet::Read);
    connect(socket, &QAbstractSocket::disconnected, this, &BoundedHttpGet::ConnectionClosed);
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
        // Signals from a socket a redirect has replaced are ignored; a plain close by the server
        // ends the reply instead of failing it.
        if (socket != socket_)
            return;
        if (error == QAbstractSocket::RemoteHostClosedError)
            ConnectionClosed();
        else
            Fail();
    });
    if (https) {
        auto* tls = static_cast<QSslSocket*>(socket);
        connect(tls, &QSslSocket::encrypted, this, send);
        tls->connectToHostEncrypted(url.host(), port);
    } else {
        connect(socket, &QAbstractSocket::connected, this, send);
        socket->connectToHost(url.host(), port);
    }
}

void BoundedHttpGet::Read()
{
    if (over_ || !socket_)
        return;
    QAbstractSocket* socket = socket_;
    // Stops as soon as the request ends or a redirect swaps the socket, since the old socket's
    // bytes belong to the abandoned reply.
    while (!over_ && socket == socket_ && socket->bytesAvailable() > 0) {
        if (!headDone_) {
            if (!ReadHead())
                break;
        } else {
            ReadBody();
            break;
        }
    }
}

// Reads head lines until the blank line that ends them; false while more must come.
bool BoundedHttpGet::ReadHead()
{
    while (socket_->bytesAvailable() > 0) {
        // At most one byte past the cap (readLine keeps a byte of its limit for a terminator).
        const QByteArray piece = socket_->readLine(MaxHeadBytes - headBytes_ + 2);
        if (piece.isEmpty())
            return false;
        headBytes_ += piece.size();
        head_ += piece;
        // E.g. with 16,380 bytes in, the limit is 6, a line adds up to 5 and reaches 16,385, which
        // fails.
        if (headBytes_ > MaxHeadBytes) {
            Fail();
            return false;
        }
        // The blank line ends the head whether lines end in CRLF or a bare LF.
        if (head_.endsWith("\n\r\n") || head_.endsWith("\n\n")) {
            headDone_ = true;
            if (!TakeHead())
                return false;
            return true;
        }
    }
    return false;
}

bool BoundedHttpGet::TakeHead()
{
    const QList<QByteArray> lines = head_.split('\n');
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    bool ok = false;
    // Only an HTTP/1.x status line with a numeric code from 100 to 999 passes.
    status_ = statusLine.size() >= 2 && statusLine[0].startsWith("HTTP/1.") ? statusLine[1].toInt(&ok) : 0;
    if (!ok || status_ < 100 || status_ > 999) {
        Fail();
        return false;
    }
    QByteArray location;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines with no name before a colon, the closing blank line among them, are skipped.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            contentLength_ = value.toLongLong(&ok);
            if (!ok || contentLength_ < 0) {
                Fail();
                return false;
            }
        } else if (name == "transfer-encoding") {
            chunked_ = value.toLower().contains("chunked");
        } else if (name == "location") {
            location = value;
        }
    }
    if (status_ < 200) { // an interim reply: the real one follows
        // The head allowance is not given back; ReadHead's caller goes on reading the next head
        // from the same socket.
        head_.clear();
        headDone_ = false;
        contentLength_ = -1;
        chunked_ = false;
        return true;
    }
    // A redirect without a Location is delivered as the final reply.
    if (IsRedirect(status_) && !location.isEmpty()) {
        const QUrl next = url_.resolved(QUrl::fromEncoded(location));
        const bool downgrade = url_.scheme() == QStringLiteral("https") && next.scheme() != QStringLiteral("https");
        // The sixth redirect fails, as does any hop from https to another scheme.
        if (++redirects_ > MaxRedirects || downgrade) {
            Fail();
            return false;
        }
        Connect(next);
        return false;
    }
    // Chunks set the length, so a Content-Length sent beside them is ignored.
    if (chunked_)
        contentLength_ = -1;
    if (contentLength_ > maxBody_) {
        Fail();
        return false;
    }
    // No body follows, so the request succeeds at once with body_ still empty from Connect.
    if (status_ == 204 || status_ == 304 || contentLength_ == 0) {
        Succeed();
        return false;
    }
    return true;
}

void BoundedHttpGet::ReadBody()
{
    if (chunked_) {
        // raw_ is decoded from its start on every pass, so body_ is rebuilt each time.
        raw_ += socket_->read(maxBody_ + kChunkFraming + 1 - raw_.size());
        if (DecodeChunks())
            return Succeed();
        if (over_)
            return;
        // E.g. with maxBody 1,000, 5,097 raw bytes without the last chunk fail.
        if (raw_.size() > maxBody_ + kChunkFraming)
            return Fail();
        return;
    }
    // With no length the body runs to the close; reading one byte past maxBody is how an oversized
    // body is caught.
    const qint64 wanted = contentLength_ >= 0 ? contentLength_ : maxBody_ + 1;
    body_ += socket_->read(wanted - body_.size());
    if (body_.size() > maxBody_)
        return Fail();
    if (contentLength_ >= 0 && body_.size() == contentLength_)
        Succeed();
}

// True once the last chunk is in; the body so far stays in body_.
bool BoundedHttpGet::DecodeChunks()
{
    body_.clear();
    qsizetype at = 0;
    for (;;) {
        const qsizetype lineEnd = raw_.indexOf('\n', at);
        if (lineEnd < 0)
            return false;
        // Extensions after a semicolon are dropped before the hex size is read, e.g. 1a;ext gives
        // 26.
        QByteArray sizeText = raw_.mid(at, lineEnd - at).trimmed();
        if (const qsizetype semicolon = sizeText.indexOf(';'); semicolon >= 0)
            sizeText.truncate(semicolon);
        bool ok = false;
        const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
        // Each chunk must fit in what is left of maxBody, so their sum never passes it.
        if (!ok || size < 0 || size > maxBody_ - body_.size()) {
            Fail();
            return false;
        }
        if (size == 0)
            return true; // trailers, if any, are not needed
        const qsizetype data = lineEnd + 1;
        // The data and at least one byte of its line end must be in before the chunk is taken.
        if (raw_.size() < data + size + 1)
            return false;
        body_ += raw_.mid(data, size);
        at = data + size;
        // CRLF or a bare LF must follow the data; two other bytes break the framing, while a lone
        // CR may still be followed by LF.
        if (raw_.mid(at, 2) == "\r\n")
            at += 2;
        else if (raw_[at] == '\n')
            at += 1;
        else if (raw_.size() - at >= 2) {
            Fail();
            return false;
        } else {
            return false;
        }
    }
}

void BoundedHttpGet::ConnectionClosed()
{
    if (over_)
        return;
    // Bytes still buffered are read first, as the close can come in the same turn as the last
    // data.
    Read();
    if (over_)
        return;
    // Only a reply whose length is its connection's end is whole when the server closes.
    if (headDone_ && !chunked_ && contentLength_ < 0)
        Succeed();
    else
        Fail();
}

void BoundedHttpGet::Succeed()
{
    // After the first outcome a timeout, error or close calls this or Fail in vain.
    if (End())
        emit Received(url_, status_, body_);
}

void BoundedHttpGet::Fail()
{
    if (End())
        emit Failed();
}

bool BoundedHttpGet::End()
{
    if (over_)
        return false;
    over_ = true;
    deadline_->stop();
    DropSocket();
    return true;
}

void BoundedHttpGet::DropSocket()
{
    if (!socket_)
        return;
    QAbstractSocket* socket = socket_;
    socket_ = nullptr;
    // Disconnecting before abort keeps its error and close signals out of this object;
    // deleteLater, as the socket may be the sender calling in.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
