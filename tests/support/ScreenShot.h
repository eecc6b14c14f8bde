// Pictures of windows for a person to look at: saved only when VANTOREL_SHOTS names a folder
// (say under xvfb-run with QT_QPA_PLATFORM=xcb, or offscreen with a screen file).
#pragma once

#include <QDir>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

inline void SaveShot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("VANTOREL_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    EXPECT_TRUE(widget->grab().save(QDir(folder).filePath(name), "PNG"));
}
