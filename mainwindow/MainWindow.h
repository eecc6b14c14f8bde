// The main window: one per program, made on first use.
#pragma once

#include <QMainWindow>

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // The open main window, made and shown when none is open.
    static MainWindow* Instance();

private:
    MainWindow();
};
