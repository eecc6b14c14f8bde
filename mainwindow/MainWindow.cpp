#include "mainwindow/MainWindow.h"

#include <QLabel>
#include <QPointer>

MainWindow* MainWindow::Instance()
{
    static QPointer<MainWindow> window;
    if (!window) {
        window = new MainWindow;
        window->show();
    }
    return window;
}

MainWindow::MainWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Vantorel"));
    auto* waterfall = new QLabel(QStringLiteral("No Data"), this);
    waterfall->setAlignment(Qt::AlignCenter);
    setCentralWidget(waterfall);
    resize(1000, 700);
}
