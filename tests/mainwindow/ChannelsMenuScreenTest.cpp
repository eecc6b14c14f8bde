// The Channels menu of a file with many channels, opened from the main window's menu bar on
// a 1366 x 768 screen: every item can be reached with the mouse, in every style.
#include "MainWindowTestSupport.h"
#include "app/App.h"
#include "app/MainMenuBar.h"
#include "fftfile/ChannelFile.h"
#include "fftfile/IqFilesFile.h"
#include "fftfile/TimestampFile.h"
#include "mainwindow/ChannelFileNames.h"
#include "mainwindow/ChannelLists.h"
#include "tests/support/AppTestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <set>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

constexpr int64_t kWidth = 200;

// An FFT file of one line for each of the given channels.
QString WriteFftFile(const FixtureDir& dir, const QString& name, const std::vector<double>& channels)
{
    const QString path = dir.Path(name);
    auto volume = VirtualVolume::Create(path);
    EXPECT_TRUE(volume);
    IqFilesFile::Write(*volume, {{"/rec/a.wav", 1700000000, 1700000100}});
    auto times = TimestampFile::Create(*volume, 200, kWidth);
    times->WriteUInt32(1700000000);
    times->Close();
    const std::vector<int16_t> line(kWidth, int16_t(-128 * 90));
    for (double frequency : channels) {
        auto stream = ChannelFile::Create(*volume, ChannelFileName(frequency, {}));
        ChannelFile::WriteLine(*stream, 0, kWidth, line.data());
        stream->Close();
    }
    volume->Close();
    return path;
}

// The whole screen, the window and its open menu on it, when screenshots are asked for.
void SaveScreenShot(QScreen* screen, const QString& name)
{
    const QString folder = qEnvironmentVariable("VANTOREL_SHOTS");
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
        EXPECT_TRUE(screen->grabWindow(0).save(QDir(folder).filePath(name), "PNG"));
    }
}

void MoveTo(QMenu* menu, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, menu->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(menu, &move);
}

void WheelDown(QMenu* menu)
{
    const QPoint at = menu->rect().center();
    QWheelEvent wheel(at, menu->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(menu, &wheel);
}

// The items that the pointer picks out somewhere on the screen, scrolling the menu with the
// wheel as far as it goes.
std::set<QAction*> ReachedWithTheMouse(QMenu* menu, const QRect& screen)
{
    std::set<QAction*> reached;
    for (qsizetype turn = 0; turn <= menu->actions().size(); ++turn) {
        for (QAction* item : menu->actions()) {
            const QRect place = menu->actionGeometry(item);
            if (reached.count(item) || !menu->rect().contains(place))
                continue;
            if (!screen.contains(QRect(menu->mapToGlobal(place.topLeft()), place.size())))
                continue;
            MoveTo(menu, place.center());
            if (menu->activeAction() == item)
                reached.insert(item);
        }
        WheelDown(menu);
    }
    return reached;
}

class ChannelsMenuOnScreen : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override
    {
        previousStyle = QApplication::style()->name();
        QApplication::setStyle(GetParam());
        window = FreshMainWindow();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void TearDown() override
    {
        delete MainWindow::Existing();
        QApplication::setStyle(previousStyle);
    }

    QString previousStyle;
    FixtureDir dir;
    MainWindow* window = nullptr;
};

TEST_P(ChannelsMenuOnScreen, EveryChannelCanBeReachedWithTheMouse)
{
    const QRect screen = window->screen()->availableGeometry();
    ASSERT_EQ(window->screen()->geometry().size(), QSize(1366, 768));
    struct Case {
        const char* name;
        std::vector<double> channels;
    };
    for (const Case& c : {Case{"both-grids", MwChannelsList(true, true)}, Case{"ndb", NdbChannelsList()}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(window->OpenFftFile(FileReference(WriteFftFile(dir, QString(c.name) + ".fft", c.channels))));
        QMenu* menu = window->ChannelsMenu();
        ASSERT_EQ(menu->actions().size(), qsizetype(c.channels.size()) + 2);
        // Each channel keeps its place: n + 2, after Previous and Next Channel.
        for (qsizetype n = 0; n < qsizetype(c.channels.size()); ++n)
            ASSERT_EQ(MainMenuBar::Index(menu->actions()[n + 2]), int64_t(n));

        QMenuBar* bar = window->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
        EXPECT_TRUE(screen.contains(menu->geometry()))
            << menu->geometry().x() << "," << menu->geometry().y() << " " << menu->geometry().width() << " x "
            << menu->geometry().height();
        QTest::qWait(50);
        SaveScreenShot(window->screen(), QString("channels-menu-%1-%2.png").arg(c.name, GetParam()));

        const std::set<QAction*> reached = ReachedWithTheMouse(menu, screen);
        QTest::qWait(50);
        SaveScreenShot(window->screen(), QString("channels-menu-%1-%2-end.png").arg(c.name, GetParam()));
        for (QAction* item : menu->actions())
            EXPECT_TRUE(reached.count(item)) << item->text().toStdString();
        menu->hide();
    }
}

// The styles Qt itself brings; Fusion is the one Linux desktops get by default.
INSTANTIATE_TEST_SUITE_P(Styles, ChannelsMenuOnScreen, ::testing::Values(QString("Fusion"), QString("Windows")),
                         [](const auto& info) { return info.param.toStdString(); });

} // namespace
