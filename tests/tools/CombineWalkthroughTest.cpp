// The whole road as a user takes it: two FFT files made by run-probe from one two-pair
// recording (I/Q channel 1 and 2), File > Combine FFT Files..., the three real file dialogs,
// Start, the log up to its finishing line, closing, and the result opened from the File menu.
// With VANTOREL_SHOTS set to a folder, the windows are saved there as pictures.
#include "CombineTestSupport.h"
#include "MainWindowTestSupport.h"
#include "RunFixture.h"
#include "app/MainMenuBar.h"
#include "tests/support/AppTestEnvironment.h"
#include "tests/support/ScreenShot.h"
#include "tools/WindowCombineFftFiles.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

constexpr int64_t kStart = 1700000000;
constexpr uint32_t kRate = 48000;

// The FFT file run-probe makes of the recording's I/Q pair `channel`.
void MakeFftFile(const QString& recording, int channel, const QString& output)
{
    QProcess p;
    p.start(RUN_PROBE,
        {"--fft", "4096", "--display-width", "200", "--freq-width", "400", "--iq-channel", QString::number(channel),
            "--channels", "custom:1005,1010", "-o", output, recording});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// Answers the next file dialog that opens as a user does: the path in its name field, then
// its Open or Save button. Its title and filter are kept for the test.
struct DialogAnswer {
    QString title;
    QStringList filters;
    bool answered = false;
};

void AnswerNextFileDialog(const QString& path, DialogAnswer* answer)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, path, answer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        answer->title = dialog->windowTitle();
        answer->filters = dialog->nameFilters();
        // The path in its name field, then its Open or Save button.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_TRUE(name && buttons);
        name->setText(path);
        QPushButton* accept = buttons->button(
            dialog->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open : QDialogButtonBox::Save);
        ASSERT_TRUE(accept);
        QTest::mouseClick(accept, Qt::LeftButton);
        answer->answered = true;
    });
    poll->start(20);
}

// A menu item chosen with the main window in front.
void ChooseFromMainMenu(MainWindow* main, const QString& item, int64_t index = -1)
{
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QAction* action = index < 0 ? MainMenuBar::Shared().Lookup(item) : MainMenuBar::Shared().Lookup(item, index);
    ASSERT_TRUE(action) << item.toStdString();
    action->trigger();
}

// The strongest value of the middle fifth of every line, in dB.
double CentrePeak(const WaterfallLevels& levels)
{
    double peak = -999;
    for (int64_t k = 0; k < levels.Lines(); ++k)
        for (int64_t j = levels.Width() * 2 / 5; j < levels.Width() * 3 / 5; ++j)
            peak = std::max(peak, levels.Value(k, j).value_or(-32767) / 128.0);
    return peak;
}

TEST(CombineWalkthrough, TwoRunsOfOneRecordingBecomeOneFileWithSecondChannels)
{
    RunFixture fixture;
    ScratchDir dir;
    // Pair 1 carries 1005 kHz, pair 2 carries 1010 kHz.
    const QString recording
        = fixture.WriteLinrad("two-pairs.raw", kRate, 1000000, kStart, 2 * kRate, {{5000, 0.5}}, {{10000, 0.5}});
    MakeFftFile(recording, 1, dir.Path("pair1.fft"));
    MakeFftFile(recording, 2, dir.Path("pair2.fft"));

    RegisterCombineWindow();
    MainWindow* main = FreshMainWindow();
    ChooseFromMainMenu(main, "FileCombineFFTFiles");
    WindowCombineFftFiles* window = WindowCombineFftFiles::Existing();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    SaveShot(window, "combine-empty.png");

    const std::tuple<QPushButton*, QString, QString> choices[] = {
        {window->PushButton1(), dir.Path("pair1.fft"), "Select first FFT file"},
        {window->PushButton2(), dir.Path("pair2.fft"), "Select second FFT file"},
        {window->PushButton4(), dir.Path("Combined.fft"), "Set output file"},
    };
    for (const auto& [button, path, title] : choices) {
        DialogAnswer answer;
        AnswerNextFileDialog(path, &answer);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(answer.answered);
        EXPECT_EQ(answer.title, title);
        EXPECT_EQ(answer.filters, QStringList({"FFT File (*.fft)"}));
    }
    EXPECT_EQ(window->LabelFile1()->text(), "pair1.fft");
    EXPECT_EQ(window->LabelFile2()->text(), "pair2.fft");
    EXPECT_EQ(window->LabelFileOutput()->text(), "Combined.fft");
    ASSERT_TRUE(window->PushButton3()->isEnabled());

    QTest::mouseClick(window->PushButton3(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->TextArea1()->toPlainText().endsWith("Finished, please close this window\n"); }, 10000));
    EXPECT_EQ(window->TextArea1()->toPlainText(),
        "Copying TIMESTAMP.DAT from first file...  Done\n"
        "Copying 01005.000 from first file...  Done\n"
        "Copying 01005.000 from second file...  Done\n"
        "Copying 01010.000 from first file...  Done\n"
        "Copying 01010.000 from second file...  Done\n"
        "Finished, please close this window\n");
    SaveShot(window, "combine-after-merge.png");
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(WindowCombineFftFiles::Existing());

    DialogAnswer answer;
    AnswerNextFileDialog(dir.Path("Combined.fft"), &answer);
    ChooseFromMainMenu(main, "FileOpenFFTFile");
    EXPECT_TRUE(answer.answered);
    QStringList captions;
    const QList<QAction*> items = main->ChannelsMenu()->actions();
    for (qsizetype p = 2; p < items.size(); ++p)
        captions << items[p]->text();
    EXPECT_EQ(captions, QStringList({"1005 kHz", "1005 kHz Ch 2", "1010 kHz", "1010 kHz Ch 2"}));
    EXPECT_TRUE(main->iqFilePaths.isEmpty());
    main->ChannelsMenu()->adjustSize();
    SaveShot(main->ChannelsMenu(), "channels-menu.png");

    // Each channel shows its own pair's carrier; the "Ch 2" ones come from the second run.
    const double expectedCarrier[] = {1, 0, 0, 1}; // a carrier in the middle, or noise
    for (int64_t index = 0; index < 4; ++index) {
        SCOPED_TRACE(captions[index].toStdString());
        ChooseFromMainMenu(main, "ChannelItem", index);
        const auto shown = main->Shown();
        ASSERT_TRUE(shown);
        EXPECT_EQ(main->displayFrequency->storageFile->Name().endsWith("_B"), index % 2 == 1);
        EXPECT_GT(shown->levels.Lines(), 20);
        if (expectedCarrier[index])
            EXPECT_GT(CentrePeak(shown->levels), -20);
        else
            EXPECT_LT(CentrePeak(shown->levels), -60);
    }
    ChooseFromMainMenu(main, "ChannelItem", 3);
    ChooseFromMainMenu(main, "EditAutoSetGains");
    main->resize(1000, 700);
    QCoreApplication::processEvents();
    SaveShot(main, "main-window-1010-kHz-Ch-2.png");
}

} // namespace
