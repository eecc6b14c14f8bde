// The new-version check: one GET to the version endpoint per start, asked without waiting,
// and the new-version dialog when the endpoint names another version. Whether a version is
// newer is the endpoint's call; the program never compares version texts.
#pragma once

#include "platform/OSVersion.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class BoundedHttpGet;

enum class NewVersionChoice { Yes, NotNow, SkipThisVersion };

class VersionCheck : public QObject {
    Q_OBJECT

public:
    static constexpr int64_t ProgramNumber = 1440;
    // A reply body longer than this ends the check: the word sits at its start.
    static constexpr qint64 MaxBody = 64 * 1024;
    // The longest word taken for a version.
    static constexpr qsizetype MaxWord = 32;

    struct Settings {
        QString endpoint;            // base address, no slash at the end
        int timeoutMs = 30000;       // from the request to the reply's end; later, it ends quietly
        int64_t lastUpdateCheckVersion = 0;
        OSVersion os;
    };

    VersionCheck(Settings settings, QObject* parent = nullptr);

    QString OS;
    QString version;
    QString osVersion;
    QString programNumber;
    QString downloadUrl;

    // Fills the five fields and sends the request; returns before any reply.
    void CheckForLatestVersion(int64_t program, const QString& page);
    void FillFields(int64_t program, const QString& page);
    // The 17 characters after "p=" (valid once the fields are filled).
    QString VersionQuery() const;
    QString RequestAddress() const;
    // A whole reply: the dialog when the body names a version.
    void Event_PageReceived(const QString& url, int64_t status, const QByteArray& body);

    // The word of a reply: what the body holds before its first blank or line break; none
    // for a failure status, an empty word, "LATEST" (any case), or a word longer than MaxWord.
    // Any other word is offered, letters only (NEW) included: the endpoint decides.
    static std::optional<QString> ReplyWord(int64_t status, const QByteArray& body);
    // What "Skip This Version" stores for a word: the whole number its digits (dots
    // removed) begin with, held within what the preferences file keeps (0 to 2^32 - 1).
    static int64_t SkippedVersion(const QString& word);
    static QString DialogMessage(const QString& word);

    // What the dialog and its buttons reach; the application object wires them.
    std::function<NewVersionChoice(const QString& message)> askUser;
    std::function<void(int64_t skipped)> storeSkippedVersion;
    std::function<void(const QString& url)> openPage;

signals:
    // The check is over, whatever its end; the object deletes itself after.
    void Finished();

private:
    void End();

    Settings settings_;
    BoundedHttpGet* request_ = nullptr;
};

// The real dialog: plain text, no title, "Yes" (default), "Not Now", "Skip This Version".
NewVersionChoice ShowNewVersionDialog(const QString& message);
