// What the window probes share: their arguments, the program started as a new user would
// start it without touching the user's preferences, the messages it shows, and the one JSON
// document each prints.
#pragma once

#include "app/App.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

// argv as text, the program's name first.
QStringList ProbeArguments(int argc, char** argv);

// A number option's value: the whole text must be a number.
std::optional<double> ProbeNumber(const QString& text);

// "probe: why" on stderr; returns 2, the exit code for a probe that could not do its work.
int ProbeFail(const char* probe, const QString& why);

// The result on stdout, one document ending in a new line.
void PrintJson(const QJsonObject& result, QJsonDocument::JsonFormat format = QJsonDocument::Compact);

// The application on the offscreen platform (unless another is named), with the settings a
// new user has and a preferences folder of its own. Messages and the reports of errors
// nothing handled are collected; with echo they also go to stderr as they come, for a probe
// whose later steps may not come back.
class ProbeApp {
public:
    explicit ProbeApp(char** argv);
    ProbeApp(const ProbeApp&) = delete;
    ProbeApp& operator=(const ProbeApp&) = delete;

    // Messages, then reports, on stderr, one a line: for a probe that does not echo them.
    void PrintMessages() const;

    bool echo = false;

private:
    int qtArgc_ = 1;

public:
    App app;
    QStringList messages;
    QStringList failures;

private:
    QTemporaryDir prefs_;
};
