// The application object of a test program that opens the program's windows: made before
// the first test and deleted after the last. Its preferences file lives in a temporary
// folder and its application data in the build's test folder; its settings start at their
// no-file values; a message box or crash dialog that a test did not ask for fails the test
// instead of waiting for a click.
#pragma once

#include "app/App.h"
#include "platform/UserMessage.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A message box that no test asked for fails the test instead of waiting for a click.
inline void UnexpectedMessage(const QString& text) { ADD_FAILURE() << "message box: " << text.toStdString(); }

// Collects the message boxes asked for while it lives.
class CollectedMessages {
public:
    CollectedMessages() { SetMessageHandler([this](const QString& text) { texts << text; }); }
    ~CollectedMessages() { SetMessageHandler(UnexpectedMessage); }
    CollectedMessages(const CollectedMessages&) = delete;
    CollectedMessages& operator=(const CollectedMessages&) = delete;
    QStringList texts;
};

class AppTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Application data (the signal library's FFTW wisdom) stays inside the build.
        const QByteArray tmp = qgetenv("VANTOREL_TEST_TMP");
        qputenv("XDG_DATA_HOME", (tmp.isEmpty() ? prefsDir_.path().toUtf8() : tmp) + "/app-data");
        app_ = new App(argc_, argv_);
        app_->prefsLocation = {QString(), prefsDir_.path()};
        SetNoFileDefaults(*app_);
        app_->versionEndpoint.clear(); // no test reaches a network
        app_->fftType = {QStringLiteral("FFT File (*.fft)"), QStringLiteral("BINA"), QStringLiteral("fft")};
        app_->csvType = {QStringLiteral("CSV File (*.csv)"), QStringLiteral("TEXT"), QStringLiteral("csv")};
        app_->textType = {QStringLiteral("Text File (*.txt)"), QStringLiteral("TEXT"), QStringLiteral("txt")};
        app_->showCrashDialog = [](const QString& report) {
            ADD_FAILURE() << "crash dialog: " << report.toStdString();
            return CrashChoice::Continue;
        };
        SetMessageHandler(UnexpectedMessage);
    }
    void TearDown() override
    {
        SetMessageHandler({});
        delete app_;
        app_ = nullptr;
    }

private:
    int argc_ = 1;
    char name_[16] = "vantorel-test";
    char* argv_[2] = {name_, nullptr};
    QTemporaryDir prefsDir_;
    App* app_ = nullptr;
};

inline ::testing::Environment* const kAppTestEnvironment = ::testing::AddGlobalTestEnvironment(new AppTestEnvironment);
