/*
 * Works out where each added control lands when the content area differs from the base size, and
 * applies that with setGeometry. Place does the arithmetic one axis at a time through Axis.
 * PlaceOf adds the left-neighbour rule on top of it, and both SetBounds and Apply go through
 * PlaceOf. Controls are found by a linear search over entries_, so each lookup is one pass.
 */
#include "mainwindow/AnchoredLayout.h"

#include <QWidget>
#include <algorithm>

namespace {

// One axis: the start and the length of a control at the base size, moved or stretched by
// the change in the area's length.
void Axis(int& start, int& length, bool lockedStart, bool lockedEnd, int delta)
{
    // A control locked at both ends takes the whole change as length, clamped at 0. One locked
    // only at the end shifts by it, and any other control stays put. E.g. base width 400, area
    // 500, x 300 w 50 locked right gives delta 100 and x 400.
    if (lockedEnd && lockedStart)
        length = std::max(0, length + delta);
    else if (lockedEnd)
        start += delta;
}

} // namespace

QRect AnchoredLayout::Place(const QRect& bounds, unsigned anchors, QSize base, QSize area)
{
    int x = bounds.x(), y = bounds.y(), w = bounds.width(), h = bounds.height();
    Axis(x, w, anchors & AnchorLeft, anchors & AnchorRight, area.width() - base.width());
    Axis(y, h, anchors & AnchorTop, anchors & AnchorBottom, area.height() - base.height());
    return {x, y, w, h};
}

void AnchoredLayout::Add(QWidget* control, const QRect& bounds, unsigned anchors)
{
    entries_.push_back({control, bounds, anchors});
}

long AnchoredLayout::IndexOf(QWidget* control) const
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.control == control; });
    return it == entries_.end() ? -1 : long(it - entries_.begin());
}

QRect AnchoredLayout::Bounds(QWidget* control) const
{
    const long i = IndexOf(control);
    // An unknown control gives a null QRect.
    return i < 0 ? QRect() : entries_[size_t(i)].bounds;
}

void AnchoredLayout::SetBounds(QWidget* control, const QRect& bounds, QSize area)
{
    const long i = IndexOf(control);
    if (i < 0)
        return;
    Entry& entry = entries_[size_t(i)];
    entry.bounds = bounds;
    control->setGeometry(PlaceOf(entry, area));
}

void AnchoredLayout::KeepRightOf(QWidget* control, QWidget* neighbour, int gap)
{
    const long i = IndexOf(control);
    // Both controls must already be added; otherwise the call does nothing.
    if (i >= 0 && IndexOf(neighbour) >= 0) {
        entries_[size_t(i)].leftNeighbour = neighbour;
        entries_[size_t(i)].gap = gap;
    }
}

QRect AnchoredLayout::PlaceOf(const Entry& entry, QSize area) const
{
    QRect place = Place(entry.bounds, entry.anchors, base_, area);
    if (entry.leftNeighbour) {
        // IndexOf cannot give -1 here, because KeepRightOf checked the neighbour and entries_ has
        // no removal.
        const Entry& neighbour = entries_[size_t(IndexOf(entry.leftNeighbour))];
        // QRect::right() is left + width - 1, hence the +1 before the gap.
        const int leftmost = Place(neighbour.bounds, neighbour.anchors, base_, area).right() + 1 + entry.gap;
        place.moveLeft(std::max(place.left(), leftmost));
    }
    return place;
}

void AnchoredLayout::Apply(QSize area) const
{
    for (const Entry& e : entries_)
        e.control->setGeometry(PlaceOf(e, area));
}
