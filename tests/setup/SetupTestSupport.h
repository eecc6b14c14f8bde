// What the setup dialog's tests share: Linrad recordings of a chosen start, centre, rate,
// pair count and length (only the header is ever read, the rest is a sparse file), and a
// fixture with a fresh dialog over settings at their no-file values.
#pragma once

#include "RecordingFixtures.h"
#include "app/App.h"
#include "setup/OpenIqFilesWindow.h"
#include "tests/support/AppTestEnvironment.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

struct LinradSpec {
    int64_t startUnix = 1700000000;
    double centreMHz = 1.0;
    uint32_t pairs = 1;      // interleaved I/Q pairs per frame
    uint32_t rate = 2000;
    int64_t seconds = 60;
    qint64 totalBytes = 0;   // when set, the file's length instead
};

inline QString WriteLinrad(const FixtureDir& dir, const QString& name, const LinradSpec& spec)
{
    const qint64 length = spec.totalBytes > 0 ? spec.totalBytes
                                              : 41 + qint64(spec.rate) * 4 * spec.pairs * spec.seconds;
    return dir.Write(name, LinradHeader(double(spec.startUnix), spec.centreMHz, spec.pairs, 4, spec.rate).bytes,
                     length);
}

// Deletes what close() left for later, so the next request makes a new dialog.
inline void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class SetupDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = App::Instance();
        static_cast<StoredSettings&>(*app) = StoredSettings{};
        SetNoFileDefaults(*app);
        app->autoCalculatedSampleRate = 0;
        dialog = OpenIqFilesWindow::Instance();
    }
    void TearDown() override
    {
        if (OpenIqFilesWindow* open = OpenIqFilesWindow::Existing())
            open->close();
        FlushDeletes();
    }

    // Adds one batch as if chosen in the open-file dialog, in this order.
    void Add(const QStringList& paths)
    {
        dialog->chooseRecordings = [paths] { return paths; };
        dialog->AddFilesPushButton_Action();
    }
    // Closes the dialog (the close box); the next request makes a new one.
    void CloseDialog()
    {
        dialog->close();
        FlushDeletes();
    }
    // Closes the dialog (the close box) and opens a new one.
    OpenIqFilesWindow* Reopen()
    {
        dialog->close();
        FlushDeletes();
        dialog = OpenIqFilesWindow::Instance();
        return dialog;
    }

    App* app = nullptr;
    OpenIqFilesWindow* dialog = nullptr;
    CollectedMessages messages;
    FixtureDir dir;
};
