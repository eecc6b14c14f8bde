#include "mainwindow/AnchoredLayout.h"

#include <QWidget>
#include <algorithm>

namespace {

// One axis: the start and the length of a control at the base size, moved or stretched by
// the change in the area's length.
void Axis(int& start, int& length, bool lockedStart, bool lockedEnd, int delta)
{
    if (lockedEnd && lockedStart)
        length = std::max(0, length + delta);
    else if (lockedEnd)
        start += delta;
}

struct Span {
    int start, length;
    int End() const { return start + length; }
};

Span SpanOf(const QRect& r, bool horizontal)
{
    return horizontal ? Span{r.x(), r.width()} : Span{r.y(), r.height()};
}

bool Apart(Span a, Span b) { return a.End() <= b.start || b.End() <= a.start; }

// How far the area can shrink along one axis (a negative change, or 0) while holds() stays
// true at every step.
template <typename Holds>
int Shrinkable(int baseLength, Holds holds)
{
    int delta = 0;
    while (baseLength + delta > 1 && holds(delta - 1))
        --delta;
    return delta;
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
    if (i >= 0 && IndexOf(neighbour) >= 0) {
        entries_[size_t(i)].leftNeighbour = neighbour;
        entries_[size_t(i)].gap = gap;
    }
}

QRect AnchoredLayout::PlaceOf(const Entry& entry, QSize area) const
{
    QRect place = Place(entry.bounds, entry.anchors, base_, area);
    if (entry.leftNeighbour) {
        const Entry& neighbour = entries_[size_t(IndexOf(entry.leftNeighbour))];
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

QSize AnchoredLayout::MinimumArea() const
{
    int shrinkX = -(base_.width() - 1), shrinkY = -(base_.height() - 1);
    const auto at = [&](const Entry& e, bool horizontal, int delta) {
        const QSize area = horizontal ? QSize(base_.width() + delta, base_.height())
                                      : QSize(base_.width(), base_.height() + delta);
        return SpanOf(Place(e.bounds, e.anchors, base_, area), horizontal);
    };
    const auto limit = [&](bool horizontal, int delta) {
        int& shrink = horizontal ? shrinkX : shrinkY;
        shrink = std::max(shrink, delta);
    };

    for (const Entry& e : entries_) {
        for (const bool horizontal : {true, false}) {
            const int baseLength = horizontal ? base_.width() : base_.height();
            const Span start = SpanOf(e.bounds, horizontal);
            if (start.start < 0 || start.End() > baseLength)
                continue;
            // A control without a smallest size of its own keeps the size it asks for (a
            // scroll bar its arrows and thumb), or a pixel.
            QSize hint = e.control->minimumSizeHint();
            if (!hint.isValid())
                hint = e.control->sizeHint();
            const int smallest = std::min(start.length, std::max(1, horizontal ? hint.width() : hint.height()));
            limit(horizontal, Shrinkable(baseLength, [&](int delta) {
                const Span s = at(e, horizontal, delta);
                return s.start >= 0 && s.End() <= baseLength + delta && s.length >= smallest;
            }));
        }
    }

    for (size_t i = 0; i < entries_.size(); ++i) {
        for (size_t j = i + 1; j < entries_.size(); ++j) {
            const Entry& a = entries_[i];
            const Entry& b = entries_[j];
            // Kept apart along an axis they are apart on at the base size; of two such axes,
            // the one that lets the area shrink the further in proportion.
            int best = 0;
            bool bestHorizontal = true, any = false;
            double bestShare = 2.0;
            for (const bool horizontal : {true, false}) {
                if (!Apart(SpanOf(a.bounds, horizontal), SpanOf(b.bounds, horizontal)))
                    continue;
                const int baseLength = horizontal ? base_.width() : base_.height();
                const int delta = Shrinkable(baseLength, [&](int d) {
                    return Apart(at(a, horizontal, d), at(b, horizontal, d));
                });
                const double share = double(baseLength + delta) / baseLength;
                if (!any || share < bestShare) {
                    any = true;
                    best = delta;
                    bestHorizontal = horizontal;
                    bestShare = share;
                }
            }
            if (any)
                limit(bestHorizontal, best);
        }
    }
    return {base_.width() + shrinkX, base_.height() + shrinkY};
}
