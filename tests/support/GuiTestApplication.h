// The application object of a widget test program: made before the first test and deleted
// after the last, while Qt's own statics still exist. QApplication unless a test program
// registers its own kind (the main window needs App).
#pragma once

#include <QApplication>
#include <gtest/gtest.h>

template <typename Application>
class TestApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { app_ = new Application(argc_, argv_); }
    void TearDown() override
    {
        delete app_;
        app_ = nullptr;
    }

private:
    int argc_ = 1;
    char name_[16] = "vantorel-test";
    char* argv_[2] = {name_, nullptr};
    Application* app_ = nullptr;
};

#ifndef VANTOREL_OWN_TEST_APPLICATION
inline ::testing::Environment* const kGuiTestApplication =
    ::testing::AddGlobalTestEnvironment(new TestApplicationEnvironment<QApplication>);
#endif
