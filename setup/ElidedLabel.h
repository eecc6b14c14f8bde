// A label of fixed size that names a file: a name wider than the label is shortened in the
// middle, so both its start and its extension stay in view, and the whole name is its tool tip.
// text() stays the whole name. The text is always plain, never markup.
#pragma once

#include <QLabel>

class ElidedLabel : public QLabel {
public:
    ElidedLabel(const QString& text, QWidget* parent);

    // Hides QLabel::setText so that the tool tip follows the text: set it through this class.
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The text as painted: the whole text when it fits, else shortened in the middle.
    QString ShownText() const;
};
