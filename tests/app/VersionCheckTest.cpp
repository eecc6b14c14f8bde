// The new-version check: the query it builds, what each reply and button does, and real
// requests to a loopback server (no test reaches a network).
#include "app/App.h"
#include "app/VersionCheck.h"
#include "tests/support/AppTestEnvironment.h"

#include <QEventLoop>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <optional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Every test here works on the one App returned by App::Instance, so each setting a test changes
// stays changed for later tests unless AppVersionSettings puts it back.
App& TheApp() { return *App::Instance(); }

// Runs the event loop until done() holds (or a generous limit passes, which fails the test).
bool SpinUntil(const std::function<bool()>& done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    // Checks done() every 5 ms, so the loop ends soon after the condition turns true rather than
    // at the limit.
    poll.start(5);
    // The 10-second shot quits the loop anyway; done() is then read once more, so a condition
    // still false returns false and the caller's ASSERT fails instead of hanging.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// A loopback endpoint: records the request line and answers with the given reply, or
// keeps silent when reply is empty.
struct LoopbackEndpoint {
    QTcpServer server;
    QByteArray requestLine;
    QByteArray reply;
    int connections = 0;

    LoopbackEndpoint()
    {
        // Port 0 by default, so the system picks a free loopback port; Address reads it back.
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server.nextPendingConnection();
            ++connections;
            // The socket is not deleted here; it lives as long as the server, and a silent
            // endpoint keeps the connection open so the client must give up on its own.
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] {
                const QByteArray request = socket->readAll();
                // readyRead can fire more than once per request; only the first piece is kept, and
                // only up to its first CRLF, which is the request line.
                if (requestLine.isEmpty())
                    requestLine = request.left(request.indexOf("\r\n"));
                // An empty reply answers nothing, which is how the silent endpoint in
                // SilentOversizedAndRefusedEndpointsEndQuietly is made.
                if (!reply.isEmpty()) {
                    socket->write(reply);
                    socket->disconnectFromHost();
                }
            });
        });
    }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
    static QByteArray Http(int status, const QByteArray& body)
    {
        // The reason phrase is a dummy; Content-Length and Connection: close let the client know
        // where the body ends. Example: Http(200, "2.6.0") gives a Content-Length of 5.
        return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(body.size())
               + "\r\nConnection: close\r\n\r\n" + body;
    }
};

struct AppVersionSettings {
    // Checks are switched on and given a 30-second timeout, long enough that only the endpoint's
    // reply ends a check in the tests that keep it.
    AppVersionSettings(const QString& endpoint, int64_t skipped)
    {
        App& app = TheApp();
        app.versionEndpoint = endpoint;
        app.prefsCheckNewVersion = true;
        app.lastUpdateCheckVersion = skipped;
        app.versionCheckTimeoutMs = 30000;
    }
    ~AppVersionSettings()
    {
        App& app = TheApp();
        app.versionEndpoint.clear();
        // After a test, any dialog or page opened by a check that outlives it is reported as a
        // failure in whatever test is running then.
        app.showNewVersionDialog = [](const QString& m) -> NewVersionChoice {
            ADD_FAILURE() << "new-version dialog: " << m.toStdString();
            return NewVersionChoice::NotNow;
        };
        app.openUrl = [](const QUrl& url) {
            ADD_FAILURE() << "opened " << url.toString().toStdString();
            return true;
        };
    }
};

// A check is taken as running while a VersionCheck object is a child of the App, so an empty list
// means the last one has finished and gone.
bool NoCheckRunning() { return TheApp().findChildren<VersionCheck*>().isEmpty(); }

} // namespace

TEST(VersionCheck, QueryCarriesProgramVersionOrSkippedVersionAndTheSystem)
{
    // Across the cases only the three digits after the fixed "1440" and the digits after "M"
    // change: the first follow the larger of the running version (250) and the skipped one, the
    // second follow the system's major and minor.
    struct Case {
        int64_t skipped;
        int64_t osMajor, osMinor;
        const char* query;
    } cases[] = {
        {0, 10, 15, "1440250M101500000"},  // the running version on 10.15
        {250, 10, 15, "1440250M101500000"}, // skipped equal to running: running sent
        {260, 10, 15, "1440260M101500000"}, // a larger skipped version replaces it
        {2100, 10, 15, "1440210M101500000"}, // 2.10.0 cut to three digits
        {0, 11, 2, "1440250M110200000"},
        {0, 12, 0, "1440250M120000000"},
    };
    for (const Case& c : cases) {
        // Nothing is sent here; the query and address are read from the object without a network.
        VersionCheck check({QStringLiteral("https://example.invalid"), 1000, c.skipped, {QStringLiteral("x"), c.osMajor, c.osMinor}});
        check.FillFields(VersionCheck::ProgramNumber, QStringLiteral("https://page.invalid/"));
        EXPECT_EQ(check.VersionQuery(), c.query) << c.skipped << " " << c.osMajor << "." << c.osMinor;
        EXPECT_EQ(check.RequestAddress(), QStringLiteral("https://example.invalid/version/versionb.html?p=") + c.query);
        EXPECT_EQ(check.downloadUrl, "https://page.invalid/");
    }
}

TEST(VersionCheck, RepliesAndButtons)
{
    struct Case {
        int status;
        QByteArray body;
        std::optional<QByteArray> shown; // the word the dialog names; none: no dialog
        NewVersionChoice button;
        int64_t stored;    // lastUpdateCheckVersion afterwards (starts at 7)
        bool pageOpened;
    } cases[] = {
        {200, "LATEST", {}, NewVersionChoice::Yes, 7, false},
        {200, "latest", {}, NewVersionChoice::Yes, 7, false},
        {200, "LATEST and more words", {}, NewVersionChoice::Yes, 7, false},
        {200, "LATEST\n", {}, NewVersionChoice::Yes, 7, false},
        {200, "LATEST\r\n<html>", {}, NewVersionChoice::Yes, 7, false},
        {404, "2.6.0", {}, NewVersionChoice::Yes, 7, false},
        {200, "", {}, NewVersionChoice::Yes, 7, false},
        {200, " 2.6.0", {}, NewVersionChoice::Yes, 7, false},
        {200, "2.6.0 more words", "2.6.0", NewVersionChoice::SkipThisVersion, 260, false},
        {200, "2.6.0\n", "2.6.0", NewVersionChoice::Yes, 7, true},
        {200, "2.6.0b1", "2.6.0b1", NewVersionChoice::SkipThisVersion, 260, false},
        {200, "2.6.0", "2.6.0", NewVersionChoice::NotNow, 7, false},
        {200, "beta2", "beta2", NewVersionChoice::SkipThisVersion, 0, false},
        {200, "-5", "-5", NewVersionChoice::SkipThisVersion, 0, false},
        {200, "99999999999", "99999999999", NewVersionChoice::SkipThisVersion, 4294967295, false},
        {200, "v2.6.0-rc-1 is out", "v2.6.0-rc-1", NewVersionChoice::NotNow, 7, false},
        {200, QByteArray(32, '7'), QByteArray(32, '7'), NewVersionChoice::NotNow, 7, false},
        // A word too long to be read as a version: nothing is offered.
        {200, QByteArray(65000, '7'), {}, NewVersionChoice::Yes, 7, false},
        {200, QByteArray(33, '7'), {}, NewVersionChoice::Yes, 7, false},
        // Every other word is offered as it stands, letters only included; a skip stores the
        // number its digits begin with, 0 when none.
        {200, "NEW", "NEW", NewVersionChoice::SkipThisVersion, 0, false},
        {200, "Error", "Error", NewVersionChoice::SkipThisVersion, 0, false},
        {200, "null\n", "null", NewVersionChoice::NotNow, 7, false},
        {200, "-", "-", NewVersionChoice::SkipThisVersion, 0, false},
        {200, "... more soon", "...", NewVersionChoice::SkipThisVersion, 0, false},
        {200, "v.-", "v.-", NewVersionChoice::Yes, 7, true},
        {200, "2.7.0_rc1", "2.7.0_rc1", NewVersionChoice::SkipThisVersion, 270, false},
        {200, "v2.7+", "v2.7+", NewVersionChoice::SkipThisVersion, 0, false},
        {200, "2.6.0_beta", "2.6.0_beta", NewVersionChoice::SkipThisVersion, 260, false},
        {200, "2,6,0", "2,6,0", NewVersionChoice::SkipThisVersion, 2, false},
        {200, "<!DOCTYPE html><html><body>Not here</body></html>", "<!DOCTYPE", NewVersionChoice::NotNow, 7, false},
        {200, "<html>\n<p>2.6.0</p>", "<html>", NewVersionChoice::NotNow, 7, false},
        {200, QByteArray("\x89PNG\x1a\x00\xff\xfe\x01", 9), QByteArray("\x89PNG\x1a\x00\xff\xfe\x01", 9),
         NewVersionChoice::SkipThisVersion, 0, false},
    };
    // Each case builds a fresh check, so replies never see one another's state; stored starts at 7
    // so a case that stores nothing can be told from one that stores 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.left(60).toStdString() + " " + std::to_string(c.status));
        VersionCheck check({QStringLiteral("https://example.invalid"), 1000, 0, {}});
        check.FillFields(VersionCheck::ProgramNumber, QStringLiteral("https://page.invalid/"));
        QStringList messages;
        int64_t stored = 7;
        QStringList opened;
        // The three hooks replace the dialog, the setting store and the browser, so the test sees
        // exactly which of them a reply reaches.
        check.askUser = [&](const QString& message) {
            messages << message;
            return c.button;
        };
        check.storeSkippedVersion = [&](int64_t v) { stored = v; };
        check.openPage = [&](const QString& page) { opened << page; };
        // Feeds the reply straight into the handler, as if the request had come back with this
        // status and body.
        check.Event_PageReceived(check.RequestAddress(), c.status, c.body);
        if (c.shown) {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages[0], VersionCheck::DialogMessage(QString::fromUtf8(*c.shown)));
        } else {
            EXPECT_TRUE(messages.isEmpty());
        }
        // Worked examples from the table: a skip of "2.6.0" stores 260, "2,6,0" stores 2 (the
        // digits up to the first comma), "beta2" stores 0, and "99999999999" stores 4294967295,
        // the largest 32-bit unsigned value.
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(opened, c.pageOpened ? QStringList{"https://page.invalid/"} : QStringList{});
    }
    EXPECT_EQ(VersionCheck::DialogMessage("2.6.0"),
              "A new version of this program, 2.6.0, is now available. Would you like your web browser to open the "
              "download page so you can get a copy?");
}

TEST(VersionCheck, StartUpAsksALoopbackEndpointWithoutWaitingAndSkipsTheOfferedVersion)
{
    LoopbackEndpoint endpoint;
    endpoint.reply = LoopbackEndpoint::Http(200, "2.6.0 is out");
    AppVersionSettings settings(endpoint.Address(), 0);
    App& app = TheApp();
    QStringList asked;
    app.showNewVersionDialog = [&](const QString& message) {
        asked << message;
        return NewVersionChoice::SkipThisVersion;
    };

    // Skipped version 0 means the running version goes in the query.
    app.CheckForTheLatestVersion();
    // Nothing has been asked yet, and no request line has reached the endpoint, because the event
    // loop has not run since the call returned.
    EXPECT_TRUE(asked.isEmpty()); // returned before any reply
    EXPECT_TRUE(endpoint.requestLine.isEmpty());
    ASSERT_TRUE(SpinUntil(NoCheckRunning));
    EXPECT_TRUE(endpoint.requestLine.startsWith("GET /version/versionb.html?p=1440250M")) << endpoint.requestLine.constData();
    EXPECT_TRUE(endpoint.requestLine.endsWith("00000 HTTP/1.1")) << endpoint.requestLine.constData();
    // 4 for "GET ", 25 for "/version/versionb.html?p=", 17 for the query, 9 for " HTTP/1.1": 55 in
    // all.
    EXPECT_EQ(endpoint.requestLine.size(), 4 + 25 + 17 + 9); // "GET ", the path, the query, " HTTP/1.1"
    EXPECT_EQ(asked, QStringList{VersionCheck::DialogMessage("2.6.0")});
    // SkipThisVersion stored 260, the number read from "2.6.0".
    EXPECT_EQ(app.lastUpdateCheckVersion, 260);

    // The next start asks with the skipped version.
    endpoint.requestLine.clear();
    endpoint.reply = LoopbackEndpoint::Http(200, "LATEST");
    // Same endpoint and settings; only lastUpdateCheckVersion changed, so the query now carries
    // 260.
    app.CheckForTheLatestVersion();
    ASSERT_TRUE(SpinUntil(NoCheckRunning));
    EXPECT_TRUE(endpoint.requestLine.startsWith("GET /version/versionb.html?p=1440260M")) << endpoint.requestLine.constData();
    // A LATEST reply shows no dialog, so the count stays at the one message from the first check.
    EXPECT_EQ(asked.size(), 1);
}

TEST(VersionCheck, YesOpensTheProductPage)
{
    LoopbackEndpoint endpoint;
    endpoint.reply = LoopbackEndpoint::Http(200, "2.6.0");
    AppVersionSettings settings(endpoint.Address(), 0);
    App& app = TheApp();
    // Yes must open the page and store nothing, so lastUpdateCheckVersion stays 0.
    app.showNewVersionDialog = [](const QString&) { return NewVersionChoice::Yes; };
    QList<QUrl> opened;
    app.openUrl = [&](const QUrl& url) {
        opened << url;
        return true;
    };
    app.CheckForTheLatestVersion();
    ASSERT_TRUE(SpinUntil(NoCheckRunning));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), "https");
    EXPECT_EQ(app.lastUpdateCheckVersion, 0);
}

TEST(VersionCheck, SilentOversizedAndRefusedEndpointsEndQuietly)
{
    // The endpoint is set afresh before each of the three checks below.
    AppVersionSettings settings({}, 0);
    App& app = TheApp();
    // A short timeout so the silent endpoint, which never replies, ends its check quickly.
    app.versionCheckTimeoutMs = 200;
    int asked = 0;
    app.showNewVersionDialog = [&](const QString&) {
        ++asked;
        return NewVersionChoice::NotNow;
    };

    LoopbackEndpoint silent; // accepts and never answers
    app.versionEndpoint = silent.Address();
    app.CheckForTheLatestVersion();
    ASSERT_TRUE(SpinUntil(NoCheckRunning));
    // Exactly one connection: the check did not retry after the timeout.
    EXPECT_EQ(silent.connections, 1);

    LoopbackEndpoint oversized; // a version word followed by more than 64 KiB
    // The body holds "2.6.0 " followed by MaxBody more bytes, so it is longer than MaxBody; the
    // final asked == 0 shows no dialog came of it.
    oversized.reply = LoopbackEndpoint::Http(200, "2.6.0 " + QByteArray(VersionCheck::MaxBody, 'x'));
    app.versionEndpoint = oversized.Address();
    app.CheckForTheLatestVersion();
    ASSERT_TRUE(SpinUntil(NoCheckRunning));
    EXPECT_FALSE(oversized.requestLine.isEmpty());

    quint16 freePort = 0;
    {
        // Listening takes a free port; the probe closes at the end of its block, so the port is
        // then shut and the connection below is refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        freePort = probe.serverPort();
    }
    app.versionEndpoint = QStringLiteral("http://127.0.0.1:%1").arg(freePort);
    app.CheckForTheLatestVersion();
    ASSERT_TRUE(SpinUntil(NoCheckRunning));
    // None of the silent, oversized or refused endpoints led to a dialog.
    EXPECT_EQ(asked, 0);
}

// An endpoint on a thread of its own that answers with its head, then repeats its flood as
// fast as the client takes it, until the client stops taking it (nothing sent for a while),
// closes, or Cap bytes are out.
struct FloodingEndpoint {
    // 256 MiB, four times the 64 MiB bound both flooding tests hold the client to, so reaching the
    // cap would fail those checks.
    static constexpr int64_t Cap = 256 * 1024 * 1024;
    // A plain POSIX socket served on its own thread, so it keeps sending while the main thread,
    // and Qt with it, does something else.
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    quint16 port = 0;
    std::atomic<bool> answering{false}, go{false}, done{false};
    std::atomic<int64_t> sent{0};
    std::thread server;
    const std::string head, flood;

    explicit FloodingEndpoint(std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 1000000000000\r\n\r\n",
                              std::string flood = std::string(64 * 1024, 'x'))
        : head(std::move(head)), flood(std::move(flood))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The zeroed address leaves port 0, so bind picks a free port, which getsockname reads
        // back.
        EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(listen(listener, 1), 0);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        server = std::thread([this] { Serve(); });
    }
    ~FloodingEndpoint()
    {
        // Releases Serve from its wait on go and shutdown wakes a blocked accept, so join cannot
        // hang.
        go = true;
        shutdown(listener, SHUT_RDWR); // a failed test may leave it waiting for a connection
        server.join();
        close(listener);
    }
    void Serve()
    {
        // Serves one connection only; a failed accept (after shutdown) ends the thread at once.
        const int client = accept(listener, nullptr, nullptr);
        if (client < 0)
            return;
        char request[4096];
        (void)!recv(client, request, sizeof request, 0);
        (void)!send(client, head.data(), head.size(), MSG_NOSIGNAL);
        // Tells the test that the head is out, so it can take the main thread away before the
        // flood starts.
        answering = true;
        while (!go)
            std::this_thread::yield();
        const std::string& chunk = flood;
        for (;;) {
            pollfd writable{client, POLLOUT, 0};
            // Stops at the cap, or when the socket is not writable within 200 ms, which is what
            // happens once the kernel's buffers are full and the client is no longer reading.
            if (sent >= Cap || poll(&writable, 1, 200) != 1 || !(writable.revents & POLLOUT))
                break;
            // A non-blocking send of up to one flood chunk; EAGAIN counts as nothing sent and the
            // loop polls again.
            const ssize_t n = send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n <= 0 && errno != EAGAIN)
                break;
            // n may be less than a whole chunk, so the running total adds what went out.
            sent += std::max<ssize_t>(n, 0);
        }
        done = true;
        close(client);
    }
};

TEST(VersionCheck, AFloodingEndpointIsNotReadAheadWhileTheEventLoopIsBusy)
{
    AppVersionSettings settings({}, 0);
    App& app = TheApp();
    app.showNewVersionDialog = [](const QString&) { return NewVersionChoice::NotNow; };
    FloodingEndpoint flood;
    app.versionEndpoint = QStringLiteral("http://127.0.0.1:%1").arg(flood.port);
    app.CheckForTheLatestVersion();
    // Waits, running the event loop, until the request has arrived and the head has been sent.
    ASSERT_TRUE(SpinUntil([&] { return flood.answering.load(); }));
    // The main thread is busy elsewhere: the body must wait on the connection, not in memory.
    flood.go = true;
    // Sleeps without running the event loop, so anything read from now on is read ahead of the
    // main thread.
    while (!flood.done)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Less than 64 MiB sent means the client stopped taking bytes while it was not asked for them.
    EXPECT_LT(flood.sent.load(), 64 * 1024 * 1024);
    ASSERT_TRUE(SpinUntil(NoCheckRunning));
}

TEST(VersionCheck, AnEndpointFloodingHeaderLinesIsCutOffByTheCapNotTheDeadline)
{
    AppVersionSettings settings({}, 0);
    App& app = TheApp();
    app.versionCheckTimeoutMs = 600000; // far beyond the wait below: only the cap can end it
    std::string lines;
    // Header lines alone, with no blank line after them, so the reply never gets past its head.
    while (lines.size() < 64 * 1024)
        lines += "X-Flood: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n";
    FloodingEndpoint flood("HTTP/1.1 200 OK\r\n", lines);
    // Flooding starts straight after the head; no test step stands between.
    flood.go = true;
    app.versionEndpoint = QStringLiteral("http://127.0.0.1:%1").arg(flood.port);
    app.CheckForTheLatestVersion();
    ASSERT_TRUE(SpinUntil(NoCheckRunning));
    // The endpoint has stopped, because the client closed or stopped reading, not because the
    // deadline passed.
    ASSERT_TRUE(SpinUntil([&] { return flood.done.load(); }));
    EXPECT_LT(flood.sent.load(), 64 * 1024 * 1024);
}

// Drips one byte at a time, in the head or in the body, for as long as the client listens.
struct DrippingEndpoint {
    QTcpServer server;
    QTimer drip;
    // QPointer so the timer sees null, not a dangling pointer, if the connection object is
    // deleted.
    QPointer<QTcpSocket> socket;
    QByteArray head;
    int dripped = 0;

    explicit DrippingEndpoint(QByteArray replyHead) : head(std::move(replyHead))
    {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, [this] {
                socket->readAll();
                // The head is written once, on the first request data; later reads only drain the
                // socket.
                if (!drip.isActive()) {
                    socket->write(head);
                    drip.start(20);
                }
            });
        });
        // Every 20 ms one byte goes out for as long as the client stays connected.
        QObject::connect(&drip, &QTimer::timeout, [this] {
            if (socket && socket->state() == QAbstractSocket::ConnectedState) {
                socket->write("x");
                ++dripped;
            }
        });
    }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
};

TEST(VersionCheck, ADrippingEndpointIsCutOffAtTheDeadline)
{
    // One head stops inside a header value, the other starts a 60000-byte body with a version
    // word; both must be cut off.
    for (const char* head : {"HTTP/1.1 200 OK\r\nX-Slow: ", "HTTP/1.1 200 OK\r\nContent-Length: 60000\r\n\r\n2.6.0 "}) {
        SCOPED_TRACE(head);
        AppVersionSettings settings({}, 0);
        App& app = TheApp();
        // Each drip arrives every 20 ms, far inside 300 ms, so only a deadline for the whole check
        // can end it.
        app.versionCheckTimeoutMs = 300; // each drip comes well within it
        DrippingEndpoint endpoint(head);
        app.versionEndpoint = endpoint.Address();
        app.CheckForTheLatestVersion();
        ASSERT_TRUE(SpinUntil(NoCheckRunning));
        // The check is gone; this also waits until the client's connection has closed.
        ASSERT_TRUE(SpinUntil([&] { return !endpoint.socket || endpoint.socket->state() != QAbstractSocket::ConnectedState; }));
        // More than two bytes dripped shows the connection stayed open for a while before the cut.
        EXPECT_GT(endpoint.dripped, 2);
    }
}

TEST(VersionCheck, RepliesInChunksAfterARedirectAreRead)
{
    LoopbackEndpoint endpoint;
    // An interim 100 reply comes first, then a chunked body whose first two chunks give "2.6" and
    // ".0 n", one chunk carrying an extension, so the word read is "2.6.0".
    endpoint.reply = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                     "3\r\n2.6\r\n4;x=y\r\n.0 n\r\n3\r\new\r\n0\r\n\r\n";
    LoopbackEndpoint moved;
    // The first endpoint only redirects, to a path on the second.
    moved.reply = "HTTP/1.1 302 Found\r\nLocation: " + endpoint.Address().toUtf8()
                  + "/elsewhere\r\nContent-Length: 0\r\n\r\n";
    AppVersionSettings settings(moved.Address(), 0);
    App& app = TheApp();
    QStringList asked;
    app.showNewVersionDialog = [&](const QString& message) {
        asked << message;
        return NewVersionChoice::NotNow;
    };
    app.CheckForTheLatestVersion();
    ASSERT_TRUE(SpinUntil(NoCheckRunning));
    // The second endpoint got the redirected path, so the redirect was followed.
    EXPECT_EQ(endpoint.requestLine, "GET /elsewhere HTTP/1.1");
    EXPECT_EQ(asked, QStringList{VersionCheck::DialogMessage("2.6.0")});
}

TEST(VersionCheck, SwitchedOffSendsNothing)
{
    LoopbackEndpoint endpoint;
    endpoint.reply = LoopbackEndpoint::Http(200, "2.6.0");
    AppVersionSettings settings(endpoint.Address(), 0);
    App& app = TheApp();
    app.prefsCheckNewVersion = false;
    app.CheckForTheLatestVersion();
    // With checks switched off, no VersionCheck exists even right after the call.
    EXPECT_TRUE(NoCheckRunning());
    // Gives a connection that might have been started the chance to reach the endpoint before the
    // count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(endpoint.connections, 0);
}
