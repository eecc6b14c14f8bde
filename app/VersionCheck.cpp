/*
 * Asks the version endpoint once, without waiting, and shows the new-version dialog when the reply
 * names a version. FillFields builds the query fields, and CheckForLatestVersion sends them
 * through a BoundedHttpGet owned by this object. Either the Received or the Failed signal leads to
 * End, which emits Finished and deletes the object. The dialog, the page opening and the storing
 * of a skipped version are reached only through the three callbacks, each of which may be left
 * unset.
 */
#include "app/VersionCheck.h"

#include "app/App.h"
#include "app/BoundedHttpGet.h"

#include "platform/Numbers.h"

#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <algorithm>

VersionCheck::VersionCheck(Settings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings))
{
}

// Example: versions 3, 1 and 2 give "312". A stored skipped version of 315 is larger, so the query
// carries "315" instead.
void VersionCheck::FillFields(int64_t program, const QString& page)
{
    OS = QStringLiteral("M");
    osVersion = FormatNumber(double(settings_.os.major), QStringLiteral("00"))
                + FormatNumber(double(settings_.os.minor), QStringLiteral("00"));
    downloadUrl = page;
    version = QString::number(App::MajorVersion) + QString::number(App::MinorVersion) + QString::number(App::BugVersion);
    if (settings_.lastUpdateCheckVersion > version.toLongLong())
        version = QString::number(settings_.lastUpdateCheckVersion);
    programNumber = FormatNumber(double(program), QStringLiteral("0000"));
    // Each field is cut to its width of 4, 3, 1 and 4 characters, which together with the five
    // trailing zeros make the 17 query characters.
    programNumber.truncate(4);
    version.truncate(3);
    OS.truncate(1);
    osVersion.truncate(4);
}

void VersionCheck::CheckForLatestVersion(int64_t program, const QString& page)
{
    FillFields(program, page);
    // The request is a child of this object and goes with it when End deletes it.
    request_ = new BoundedHttpGet(settings_.timeoutMs, MaxBody, this);
    // The reply is handled first and the check ended after, so the callbacks run while the object
    // is still alive.
    connect(request_, &BoundedHttpGet::Received, this, [this](const QUrl& url, int status, const QByteArray& body) {
        Event_PageReceived(url.toString(), status, body);
        End();
    });
    // A broken connection, a time-out, or a reply too long for a version word: no message.
    connect(request_, &BoundedHttpGet::Failed, this, &VersionCheck::End);
    request_->Start(QUrl(RequestAddress()));
}

QString VersionCheck::VersionQuery() const { return programNumber + version + OS + osVersion + QStringLiteral("00000"); }

QString VersionCheck::RequestAddress() const
{
    return settings_.endpoint + QStringLiteral("/version/versionb.html?p=") + VersionQuery();
}

void VersionCheck::End()
{
    emit Finished();
    deleteLater();
}

// Examples: status 200 with body "3.1.5 new" gives "3.1.5". "Latest" gives none. A body starting
// with a space gives an empty word and so none. Status 404 gives none.
std::optional<QString> VersionCheck::ReplyWord(int64_t status, const QByteArray& body)
{
    if (status < 200 || status > 299)
        return std::nullopt;
    const QString text = QString::fromUtf8(body);
    const auto end = std::find_if(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
    const QString word(text.constBegin(), end - text.begin());
    if (word.isEmpty() || word.compare(QStringLiteral("LATEST"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    // A flood with no blank in reach names no version a dialog could show.
    if (word.size() > MaxWord)
        return std::nullopt;
    return word;
}

// Examples: "3.1.5" gives 315, "12a" gives 12, "v3" gives 0 because no digit comes first, and "-2"
// gives 0.
int64_t VersionCheck::SkippedVersion(const QString& word)
{
    QString digits = word;
    digits.remove(u'.');
    qsizetype i = 0;
    const bool negative = i < digits.size() && digits[i] == u'-';
    if (i < digits.size() && (digits[i] == u'-' || digits[i] == u'+'))
        ++i;
    int64_t value = 0;
    for (; i < digits.size() && digits[i] >= u'0' && digits[i] <= u'9'; ++i)
        value = std::min<int64_t>(value * 10 + (digits[i].unicode() - u'0'), UINT32_MAX);
    // A negative number would wrap in the file's UInt32 and hide every later release.
    return negative ? 0 : value;
}

QString VersionCheck::DialogMessage(const QString& word)
{
    return QStringLiteral("A new version of this program, ") + word
           + QStringLiteral(", is now available. Would you like your web browser to open the download page so you "
                            "can get a copy?");
}

// Without a reply word or an askUser callback, nothing is shown.
void VersionCheck::Event_PageReceived(const QString&, int64_t status, const QByteArray& body)
{
    const std::optional<QString> word = ReplyWord(status, body);
    if (!word || !askUser)
        return;
    switch (askUser(DialogMessage(*word))) {
    case NewVersionChoice::Yes:
        // An unset callback turns the choice into a no-op.
        if (openPage)
            openPage(downloadUrl);
        break;
    case NewVersionChoice::NotNow:
        break;
    case NewVersionChoice::SkipThisVersion:
        if (storeSkippedVersion)
            storeSkippedVersion(SkippedVersion(*word));
        break;
    }
}

// Runs modally. Escape counts as Not Now, and any close that is neither Yes nor Skip also falls
// back to Not Now.
NewVersionChoice ShowNewVersionDialog(const QString& message)
{
    QMessageBox box;
    box.setWindowTitle(QString(u' ')); // no title of its own
    box.setTextFormat(Qt::PlainText);  // the word comes from the server
    box.setText(message);
    QPushButton* yes = box.addButton(QStringLiteral("Yes"), QMessageBox::AcceptRole);
    QPushButton* notNow = box.addButton(QStringLiteral("Not Now"), QMessageBox::RejectRole);
    QPushButton* skip = box.addButton(QStringLiteral("Skip This Version"), QMessageBox::DestructiveRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(notNow);
    box.exec();
    if (box.clickedButton() == yes)
        return NewVersionChoice::Yes;
    if (box.clickedButton() == skip)
        return NewVersionChoice::SkipThisVersion;
    return NewVersionChoice::NotNow;
}
