// The Preferences window: six settings edited in place, stored into the application object
// when the window closes (the colour as soon as the picker is confirmed). No buttons: closing
// is how the values are kept.
#pragma once

#include "app/PreferencesFields.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

class CanvasTimestampColor : public QWidget {
    Q_OBJECT
public:
    explicit CanvasTimestampColor(QWidget* parent);
    std::function<void()> mouseDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class WindowPreferences : public QWidget {
    Q_OBJECT

public:
    static constexpr int Width = 600;
    static constexpr int Height = 178;

    // The open window, or a new one filled from the application object (not yet shown).
    static WindowPreferences* Instance();
    // The open window, or nullptr.
    static WindowPreferences* Existing();

    QLabel* Label1() const { return label1_; }
    QLabel* Label2() const { return label2_; }
    QLineEdit* TextFieldSeparatorDecimal() const { return separatorDecimal_; }
    QLineEdit* TextFieldSeparatorGroup() const { return separatorGroup_; }
    QLabel* Label3() const { return label3_; }
    ::CanvasTimestampColor* CanvasTimestampColor() const { return swatch_; }
    QCheckBox* CheckBoxDontWarn() const { return dontWarn_; }
    QCheckBox* CheckBoxNewVersion() const { return newVersion_; }
    QLabel* Label12() const { return label12_; }
    QLineEdit* TextFieldUtcOffset() const { return utcOffset_; }
    QLabel* Label15() const { return label15_; }
    QLabel* Label16() const { return label16_; }
    QLineEdit* TextFieldBandwidthPercent() const { return bandwidthPercent_; }

    // The fields as they stand, and storing them into the application object.
    PreferencesFields Fields() const;
    void Event_CancelClose();
    void CanvasTimestampColor_MouseDown();

    // The colour picker; tests put their own in. No result: cancelled.
    static std::function<std::optional<QColor>(const QColor& start)>& ChooseColor();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    WindowPreferences();
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void Event_Open();

    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLineEdit* separatorDecimal_ = nullptr;
    QLineEdit* separatorGroup_ = nullptr;
    QLabel* label3_ = nullptr;
    ::CanvasTimestampColor* swatch_ = nullptr;
    QCheckBox* dontWarn_ = nullptr;
    QCheckBox* newVersion_ = nullptr;
    QLabel* label12_ = nullptr;
    QLineEdit* utcOffset_ = nullptr;
    QLabel* label15_ = nullptr;
    QLabel* label16_ = nullptr;
    QLineEdit* bandwidthPercent_ = nullptr;
    bool stored_ = false;

    static QPointer<WindowPreferences> instance_;
};
