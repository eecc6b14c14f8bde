// The QApplication of a widget test program: made before the first test and deleted after
// the last, while Qt's own statics still exist.
#pragma once

#include <QApplication>
#include <gtest/gtest.h>

class GuiTestApplication : public ::testing::Environment {
public:
    void SetUp() override { app_ = new QApplication(argc_, argv_); }
    void TearDown() override
    {
        delete app_;
        app_ = nullptr;
    }

private:
    int argc_ = 1;
    char name_[16] = "vantorel-test";
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};

inline ::testing::Environment* const kGuiTestApplication =
    ::testing::AddGlobalTestEnvironment(new GuiTestApplication);
