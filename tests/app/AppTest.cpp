/*
 * Tests the application object: its single-instance rule, the crash dialog and error reports, the
 * preferences file on a first run, damaged, unreadable, unwritable and at quit, the
 * recording-settings snapshot, the date text and message boxes. Every test shares one App built on
 * first use and never destroyed; tests touching preferences first point it at a PrefsFolders
 * temporary directory. SeenMessages and WithoutPermissionOverride are scope guards: one swaps in a
 * catcher for messages and crash dialogs, the other drops root's file-permission override, and
 * both put things back when the scope ends.
 */
#include "PrefsLayout.h"
#include "app/App.h"
#include "platform/SpecialFolders.h"
#include "platform/UserMessage.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QUrlQuery>
#include <cmath>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

App& TheApp()
{
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    // Built once and never deleted, so every test in the process shares one App; a second would
    // throw, as OneObjectFromStartToEnd checks.
    static App* app = [] {
        auto* made = new App(argc, argv);
        made->versionEndpoint.clear(); // no test reaches a network
        return made;
    }();
    return *app;
}

// Points the application's preferences file at a fresh pair of folders.
struct PrefsFolders {
    QTemporaryDir tmp;
    // Each instance's preferences go under its own temporary directory, bin for the file beside
    // the program and config for the written one, removed with the object.
    PrefsFolders() { TheApp().prefsLocation = {tmp.filePath("bin"), tmp.filePath("config")}; }
    QString Written() const { return tmp.filePath("config/Quimbrel Prefs"); }
    QByteArray WrittenBytes() const
    {
        QFile f(Written());
        // A missing or unreadable file gives empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The message boxes and crash dialogs asked for while it lives.
struct SeenMessages {
    QStringList texts;
    QStringList crashes;
    MessageHandler before;
    // Initialised before the constructor body replaces the app's dialog, so it holds the one to
    // restore.
    std::function<CrashChoice(const QString&)> crashDialogBefore = TheApp().showCrashDialog;
    SeenMessages()
    {
        // SetMessageHandler hands back the handler it replaces, which the destructor puts back.
        before = SetMessageHandler([this](const QString& text) { texts << text; });
        TheApp().showCrashDialog = [this](const QString& report) {
            crashes << report;
            return CrashChoice::Continue;
        };
    }
    ~SeenMessages()
    {
        SetMessageHandler(before);
        TheApp().showCrashDialog = crashDialogBefore;
    }
};

// A user cannot read past a file's permissions, but root can: as root, the calling thread
// gives up that power while the scope lasts. Held() is false where it cannot.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride()
    {
        // A user other than root already cannot read past permissions, so nothing is lowered and
        // Held is true.
        if (geteuid() != 0) {
            held_ = true;
            return;
        }
        // If the current set cannot be read, held_ stays false and the tests that need it skip.
        if (syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        // Both bits are below 32, so only the first data word's effective set changes; the
        // permitted set stays, which lets the destructor raise them again.
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        // lowered_ records whether there is anything to restore.
        lowered_ = held_ = syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutPermissionOverride()
    {
        if (lowered_)
            syscall(SYS_capset, &header_, saved_);
    }
    bool Held() const { return held_; }

private:
    // Version 3 headers take two data words; pid 0 names the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool held_ = false, lowered_ = false;
};

} // namespace

TEST(App, OneObjectFromStartToEnd)
{
    App& app = TheApp();
    EXPECT_EQ(App::Instance(), &app);
    int argc = 1;
    char name[] = "second";
    char* argv[] = {name, nullptr};
    // A second App throws std::logic_error and leaves Instance pointing at the first.
    EXPECT_THROW(App second(argc, argv), std::logic_error);
    EXPECT_EQ(App::Instance(), &app);
    EXPECT_EQ(App::Version(), "2.5.0b3");
    EXPECT_EQ(App::LongVersion(), "Vantorel 2.5.0b3");
}

TEST(App, TestsLeaveTheUsersHomeAlone)
{
    const QString home = QDir::homePath();
    // The test build's default locations must not be the user's real config and data folders.
    EXPECT_FALSE(PrefsLocation::Default().WritePath().startsWith(home + "/.config/"));
    EXPECT_FALSE(ApplicationDataFolder().Path().startsWith(home + "/.local/share/"));
}

TEST(App, CrashDialogTextsAndButtons)
{
    TheApp();
    const struct {
        const char* caption;
        CrashChoice choice;
    } cases[] = {{"Send Report", CrashChoice::SendReport}, {"Continue", CrashChoice::Continue}, {"Quit", CrashChoice::Quit}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        QString title, text, defaultCaption;
        QStringList captions;
        QTimer press;
        // The dialog is modal, so a timer answers it: every 10 ms it looks for the active message
        // box, records its title, text and buttons, and clicks the case's caption, or rejects when
        // none matches.
        QObject::connect(&press, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Stopped at once so no later tick presses another dialog.
            press.stop();
            title = box->windowTitle();
            text = box->text();
            defaultCaption = box->defaultButton() ? box->defaultButton()->text() : QString();
            QAbstractButton* chosen = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                captions << b->text();
                if (b->text() == c.caption)
                    chosen = b;
            }
            chosen ? chosen->click() : box->reject();
        });
        press.start(10);
        EXPECT_EQ(ShowCrashDialog(), c.choice);
        EXPECT_EQ(title, "Vantorel has encountered a problem");
        EXPECT_EQ(text, "Vantorel has encountered a problem.  To help us find the problem, please send a crash report. "
                        "You can also continue running the program without sending a crash report, or quit.");
        EXPECT_EQ(defaultCaption, "Send Report");
        // Sorted so the check does not depend on the order the box lists its buttons.
        captions.sort();
        EXPECT_EQ(captions, QStringList({"Continue", "Quit", "Send Report"}));
    }
}

TEST(App, OpenOnAFirstRunSetsTheDefaultsAndWritesTheFile)
{
    PrefsFolders folders;
    App& app = TheApp();
    QFile listed(folders.tmp.filePath("listed.fft"));
    ASSERT_TRUE(listed.open(QIODevice::WriteOnly));
    // A recent item added before the first open must not survive it: a first run starts with an
    // empty list.
    app.AddRecentItem(FileReference(listed.fileName()));
    app.Event_Open();
    EXPECT_EQ(app.csvType.name, "CSV File (*.csv)");
    EXPECT_EQ(app.csvType.extension, "csv");
    EXPECT_EQ(app.fftType.name, "FFT File (*.fft)");
    EXPECT_EQ(app.fftType.extension, "fft");
    EXPECT_EQ(app.textType.name, "Text File (*.txt)");
    EXPECT_EQ(app.textType.extension, "txt");
    EXPECT_EQ(app.prefsDisplayWidth, 1024);
    EXPECT_EQ(app.prefsSingleTraceWidth, 2);
    EXPECT_TRUE(app.RecentItemPaths().isEmpty());
    // ExpectedPrefsLayout with no recent paths gives the exact bytes the written file must hold.
    EXPECT_EQ(folders.WrittenBytes(), ExpectedPrefsLayout(app, {}).bytes);
}

TEST(App, OpenWithADamagedFileBesideTheProgramStillWritesThePreferencesFolder)
{
    PrefsFolders folders;
    App& app = TheApp();
    // The damaged copy sits in bin, beside the program; config starts empty.
    ASSERT_TRUE(QDir().mkpath(folders.tmp.filePath("bin")));
    QFile beside(folders.tmp.filePath("bin/Quimbrel Prefs"));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.write(QByteArray(410, '\x01')); // ends before the 9 kHz choice
    beside.close();

    app.Event_Open();
    EXPECT_TRUE(app.noUpdateCheck);             // read before the cut
    // 0x01 bytes read as a UInt32 give 0x01010101, showing the value came from the damaged file.
    EXPECT_EQ(app.lastUpdateCheckVersion, 0x01010101);
    EXPECT_TRUE(app.prefs10khz);
    EXPECT_EQ(app.prefsDisplayWidth, 1024);     // from the cut on: no-file values
    EXPECT_EQ(app.prefsMaxDbSlider, 146);
    // The damaged file is only read, never rewritten; the fresh file goes to config.
    EXPECT_EQ(beside.size(), 410);
    EXPECT_EQ(folders.WrittenBytes(), ExpectedPrefsLayout(app, {}).bytes);
}

TEST(App, APreferencesFileThatCannotBeReadIsNamedAndLeftAsItWasAtStartAndQuit)
{
    for (const bool folderInPlace : {false, true}) {
        SCOPED_TRACE(folderInPlace ? "a folder in its place" : "a file the user may not read");
        PrefsFolders folders;
        App& app = TheApp();
        // A copy of the app's settings with one value changed, so a later read can show it came
        // from the file.
        StoredSettings kept = app;
        kept.prefsDisplayWidth = 4000;
        ASSERT_TRUE(QDir().mkpath(folders.tmp.filePath("config")));
        if (folderInPlace) {
            ASSERT_TRUE(QDir().mkpath(folders.Written() + "/inside"));
        } else {
            // The kept settings with an extra 0 UInt32 after them, then every permission removed.
            WritePrefsFile(folders.Written(), kept, [](BinaryStream& o) { o.WriteUInt32(0); });
            ASSERT_TRUE(QFile::setPermissions(folders.Written(), {}));
        }
        const QByteArray before = folders.WrittenBytes();
        {
            WithoutPermissionOverride asAUser;
            QFile probe(folders.Written());
            // Skipped where permissions cannot be made to hold, as for root that could not drop
            // its override.
            if (!asAUser.Held() || (!folderInPlace && probe.open(QIODevice::ReadOnly)))
                GTEST_SKIP() << "this process reads past permissions";
            // A value off the defaults, so the check below shows Event_Open fell back to them.
            app.prefsDisplayWidth = 77;
            SeenMessages seen;
            app.Event_Open();
            // Event_CancelClose plays the quit, which must not write over the unreadable file
            // either.
            app.Event_CancelClose();
            EXPECT_TRUE(seen.crashes.isEmpty());
            ASSERT_EQ(seen.texts.size(), 1) << seen.texts.join("\n").toStdString();
            // The one message names the file by its native path.
            EXPECT_TRUE(seen.texts[0].contains(QDir::toNativeSeparators(folders.Written()))) << seen.texts[0].toStdString();
            EXPECT_EQ(app.prefsDisplayWidth, 1024); // the defaults
        }
        QFile::setPermissions(folders.Written(), QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(QFileInfo(folders.Written()).isDir(), folderInPlace);
        EXPECT_EQ(folders.WrittenBytes(), before);
        // Only the preferences entry is in config: no temporary or backup file is left beside it.
        EXPECT_EQ(QDir(folders.tmp.filePath("config")).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                  QStringList{"Quimbrel Prefs"});

        // Once it reads again, the next start writes it again.
        if (folderInPlace)
            ASSERT_TRUE(QDir(folders.Written()).removeRecursively());
        else
            kept.prefsDisplayWidth = 4000;
        // With the folder removed or the permissions back, the next open reads 4000 from the file
        // or, with no file, the defaults, and writes the file again.
        app.Event_Open();
        EXPECT_EQ(app.prefsDisplayWidth, folderInPlace ? 1024 : 4000);
        EXPECT_EQ(folders.WrittenBytes(), ExpectedPrefsLayout(app, {}).bytes);
    }
}

TEST(App, APreferencesFileThatCannotBeWrittenIsAMessageWithTheReason)
{
    PrefsFolders folders;
    App& app = TheApp();
    app.Event_Open();
    const QByteArray before = folders.WrittenBytes();
    ASSERT_FALSE(before.isEmpty());
    // A 100,000-character string makes the new file longer than the old, so a size limit of the
    // old length makes the write fail part way.
    app.customCarrierString = QString(100000, u'1');
    SeenMessages seen;
    {
        // The limit lasts only for this block.
        FileSizeLimit full(before.size());
        app.WritePrefs();
    }
    EXPECT_TRUE(seen.crashes.isEmpty());
    ASSERT_EQ(seen.texts.size(), 1);
    EXPECT_TRUE(seen.texts[0].startsWith("Could not write " + QDir::toNativeSeparators(folders.Written()) + ": "))
        << seen.texts[0].toStdString();
    // The reason after the path must not be empty.
    EXPECT_GT(seen.texts[0].size(), QString("Could not write " + folders.Written() + ": ").size());
    // The failed write leaves the old bytes as they were.
    EXPECT_EQ(folders.WrittenBytes(), before);
    app.customCarrierString.clear();
}

TEST(App, QuitWritesThePreferencesFile)
{
    PrefsFolders folders;
    App& app = TheApp();
    app.Event_Open();
    app.prefsRotateGraph = true;
    QFile fft(folders.tmp.filePath("a.fft"));
    ASSERT_TRUE(fft.open(QIODevice::WriteOnly));
    const QString path = FileReference(fft.fileName()).NativePath();
    app.AddRecentItem(FileReference(path));
    // The quit is posted to run once exec starts its loop, so the app quits by its normal path,
    // which writes the file.
    QTimer::singleShot(0, &app, [] { QCoreApplication::quit(); });
    app.exec();
    EXPECT_EQ(folders.WrittenBytes(), ExpectedPrefsLayout(app, {path}).bytes);
    app.prefsRotateGraph = false;
    // Reset, then reopened: the rotate flag and recent path come back from the file the quit
    // wrote.
    app.Event_Open();
    EXPECT_TRUE(app.prefsRotateGraph);
    EXPECT_EQ(app.RecentItemPaths(), QStringList{path});
}

TEST(App, ErrorsEscapingTimersShowOneDialogAtATime)
{
    App& app = TheApp();
    QStringList reports;
    int depth = 0, deepest = 0;
    // The stub counts dialogs open at once and keeps each open for 100 ms in its own loop.
    app.showCrashDialog = [&](const QString& report) {
        reports.append(report);
        deepest = std::max(deepest, ++depth);
        // The dialog's own event loop: the failing timers keep firing meanwhile.
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
        --depth;
        return CrashChoice::Continue;
    };
    int ticks = 0;
    QTimer first, second;
    for (QTimer* t : {&first, &second}) {
        QObject::connect(t, &QTimer::timeout, [&] {
            ++ticks;
            throw IOException("tick failed");
        });
        t->start(10);
    }
    QEventLoop wait;
    QTimer::singleShot(250, &wait, &QEventLoop::quit);
    wait.exec();
    first.stop();
    second.stop();

    // deepest 1: a throw while a dialog is open never opens a second one.
    EXPECT_EQ(deepest, 1);
    ASSERT_GE(reports.size(), 1);
    // More than two ticks per report: more than half the throws open no dialog of their own.
    EXPECT_GT(ticks, 2 * reports.size());
    EXPECT_TRUE(reports[0].startsWith("Version: 2.5.0b3\nOperating System: ")) << reports[0].toStdString();
    // The report ends with the exception's text on an "Exception 0" line.
    EXPECT_TRUE(reports[0].endsWith("\nException 0 tick failed\n\n")) << reports[0].toStdString();
}

TEST(App, SendReportOpensTheMailLink)
{
    App& app = TheApp();
    // SendReport is chosen for every crash, so the report goes to openUrl, here caught instead of
    // opened.
    app.showCrashDialog = [](const QString&) { return CrashChoice::SendReport; };
    QList<QUrl> opened;
    app.openUrl = [&](const QUrl& url) {
        opened.append(url);
        return true;
    };
    // An exception thrown from a timer escapes to the event loop, where the crash handling takes
    // it.
    QTimer::singleShot(0, &app, [] { throw NilObjectException("no window"); });
    QEventLoop wait;
    QTimer::singleShot(30, &wait, &QEventLoop::quit);
    wait.exec();

    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), "mailto");
    const QUrlQuery query(opened[0]);
    // Subject and body travel as query items in the mailto link; the body carries the exception
    // line.
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Vantorel Crash Report");
    EXPECT_TRUE(query.queryItemValue("body", QUrl::FullyDecoded).contains("\nException 0 no window\n"));
}

TEST(App, RecordingSettingsGoOutAndTheBandwidthComesBackClamped)
{
    App& app = TheApp();
    app.prefsDataOffset = 128;
    app.prefsUtcOffset = -3;
    app.prefsBandwidthPercent = 75;
    const RecordingSettings s = app.RecordingSettingsSnapshot();
    EXPECT_EQ(s.prefsDataOffset, 128);
    EXPECT_EQ(s.prefsUtcOffset, -3);
    EXPECT_EQ(s.prefsBandwidthPercent, 75);
    // StoreBandwidthPercent holds the value within 0 to 100 and turns NaN into 0.
    for (const auto& [in, out] : {std::pair{150.0, 100.0}, {-1.0, 0.0}, {std::nan(""), 0.0}, {42.5, 42.5}}) {
        app.StoreBandwidthPercent(in);
        EXPECT_EQ(app.prefsBandwidthPercent, out) << in;
    }
}

TEST(App, DateToExcel)
{
    const struct {
        std::optional<CalendarDate> date;
        const char* text;
    } cases[] = {
        {CalendarDate::FromFields(2024, 1, 5, 19, 3, 9), "2024-01-05 19:03:09"},
        {CalendarDate::FromFields(2024, 12, 31), "2024-12-31 00:00:00"},
        {CalendarDate::FromFields(999, 7, 4, 1, 2, 3), "0999-07-04 01:02:03"},
        {CalendarDate::FromFields(12345, 6, 7, 8, 9, 10), "12345-06-07 08:09:10"},
        {CalendarDate::FromUnix(0), "1970-01-01 00:00:00"},
        {std::nullopt, ""},
    };
    // Years under 1000 are padded to four digits, wider years written in full, and no date gives
    // an empty text.
    for (const auto& c : cases)
        EXPECT_EQ(App::DateToExcel(c.date), c.text);
}

TEST(App, DebugQueueDrainsAndMessagesShowAsPlainText)
{
    App& app = TheApp();
    app.debugMsgBuffer = {"one", "two"};
    // UpdateDebugMessages empties the queue.
    app.UpdateDebugMessages();
    EXPECT_TRUE(app.debugMsgBuffer.isEmpty());

    QString shownText;
    Qt::TextFormat shownFormat = Qt::RichText;
    // The box is closed from a timer, since ShowMessage waits until it goes.
    QTimer::singleShot(50, &app, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shownText = box->text();
            shownFormat = box->textFormat();
            box->close();
        }
    });
    ShowMessage("Could not open palette file <b>x</b>.pal");
    EXPECT_EQ(shownText, "Could not open palette file <b>x</b>.pal");
    // Shown as plain text, so markup in a message, here in a file name, appears as typed.
    EXPECT_EQ(shownFormat, Qt::PlainText);
}
