// Controls placed at fixed positions in a content area, each locked to some of its edges:
// a control locked to an edge keeps its distance to that edge when the area is resized, and
// one locked to two opposite edges stretches with it. Sizes never go below 0.
#pragma once

#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

enum Anchor : unsigned {
    AnchorLeft = 1,
    AnchorTop = 2,
    AnchorRight = 4,
    AnchorBottom = 8,
};

class AnchoredLayout {
public:
    // base: the area's size that the controls' places are given for.
    explicit AnchoredLayout(QSize base) : base_(base) {}

    // bounds: the control's place at the base size.
    void Add(QWidget* control, const QRect& bounds, unsigned anchors);
    // A control's place at the base size, and a new one for it (placed at once for area).
    QRect Bounds(QWidget* control) const;
    void SetBounds(QWidget* control, const QRect& bounds, QSize area);
    // A control that its anchors move left stops `gap` pixels right of neighbour, and in a
    // narrower area goes on past the area's right edge in place of over the neighbour.
    void KeepRightOf(QWidget* control, QWidget* neighbour, int gap);
    // Places every control for an area of this size.
    void Apply(QSize area) const;

    // Where a place given at the base size lands in an area of this size.
    static QRect Place(const QRect& bounds, unsigned anchors, QSize base, QSize area);

private:
    struct Entry {
        QWidget* control;
        QRect bounds;
        unsigned anchors;
        QWidget* leftNeighbour = nullptr;
        int gap = 0;
    };
    // Position in entries_, or -1.
    long IndexOf(QWidget* control) const;
    QRect PlaceOf(const Entry& entry, QSize area) const;

    QSize base_;
    std::vector<Entry> entries_;
};
