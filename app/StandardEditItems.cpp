/*
 * Carries out the Edit menu's standard items on whichever text control holds the focus. TargetOf
 * wraps the focused widget in a TextTarget of callables: a line edit, a text edit, a plain text
 * edit, or the line edit inside a spin box or combo box. An empty target means nothing editable
 * has the focus. CanDo decides from read-only state, selection, undo history and clipboard text.
 * Do checks CanDo again before acting, so an item never acts when CanDo would report it disabled.
 */
#include "app/StandardEditItems.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The operations the items need, over the text controls that have them.
struct TextTarget {
    // Each factory below fills all ten callables; a default-built target fills none.
    std::function<bool()> undoAvailable, hasSelection, readOnly, hasText;
    std::function<void()> undo, cut, copy, paste, clear, selectAll;
    // Testing undo alone is enough: it is set exactly when all the others are.
    explicit operator bool() const { return bool(undo); }
};

// Clear maps to del(), which deletes the character after the cursor when nothing is selected.
// CanDo allows Clear only with a selection, so only selected text is removed.
TextTarget FromLineEdit(QLineEdit* e)
{
    return {[e] { return e->isUndoAvailable(); }, [e] { return e->hasSelectedText(); },
            [e] { return e->isReadOnly(); }, [e] { return !e->text().isEmpty(); },
            [e] { e->undo(); }, [e] { e->cut(); }, [e] { e->copy(); }, [e] { e->paste(); },
            [e] { e->del(); }, [e] { e->selectAll(); }};
}

// Serves both QTextEdit and QPlainTextEdit, which offer the same members used here.
template <typename Edit>
TextTarget FromTextEdit(Edit* e)
{
    return {[e] { return e->document()->isUndoAvailable(); }, [e] { return e->textCursor().hasSelection(); },
            [e] { return e->isReadOnly(); }, [e] { return !e->document()->isEmpty(); },
            [e] { e->undo(); }, [e] { e->cut(); }, [e] { e->copy(); }, [e] { e->paste(); },
            [e] {
                // textCursor returns a copy, so the edited cursor is set back to update the
                // control's own selection.
                QTextCursor c = e->textCursor();
                c.removeSelectedText();
                e->setTextCursor(c);
            },
            [e] { e->selectAll(); }};
}

// A widget that is none of these, such as a button or a non-editable combo box without a child
// line edit, gives an empty target.
TextTarget TargetOf(QWidget* focus)
{
    if (!focus)
        return {};
    if (auto* e = qobject_cast<QLineEdit*>(focus))
        return FromLineEdit(e);
    if (auto* e = qobject_cast<QTextEdit*>(focus))
        return FromTextEdit(e);
    if (auto* e = qobject_cast<QPlainTextEdit*>(focus))
        return FromTextEdit(e);
    // Spin boxes and editable combo boxes keep the focus themselves and edit in a line edit.
    if (qobject_cast<QAbstractSpinBox*>(focus) || qobject_cast<QComboBox*>(focus))
        if (auto* e = focus->findChild<QLineEdit*>())
            return FromLineEdit(e);
    return {};
}

// Guards against a missing clipboard before reading its text.
bool ClipboardHasText()
{
    const auto* clipboard = QGuiApplication::clipboard();
    return clipboard && !clipboard->text().isEmpty();
}

} // namespace

namespace StandardEditItems {

// The match is exact and case-sensitive, so "editundo" is not an item.
bool IsStandardEditItem(const QString& name)
{
    static const QStringList names = {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"};
    return names.contains(name);
}

// Example: a read-only field with a selection allows Copy and Select All but refuses Cut, Clear,
// Undo and Paste.
bool CanDo(const QString& name, QWidget* focus)
{
    const TextTarget t = TargetOf(focus);
    if (!t)
        return false;
    if (name == u"EditUndo")
        return !t.readOnly() && t.undoAvailable();
    if (name == u"EditCut" || name == u"EditClear")
        return !t.readOnly() && t.hasSelection();
    if (name == u"EditCopy")
        return t.hasSelection();
    if (name == u"EditPaste")
        return !t.readOnly() && ClipboardHasText();
    if (name == u"EditSelectAll")
        return t.hasText();
    // An unknown name is never enabled.
    return false;
}

bool Do(const QString& name, QWidget* focus)
{
    if (!CanDo(name, focus))
        return false;
    // The final else-branch can only be EditSelectAll, because CanDo has already refused every
    // unknown name.
    const TextTarget t = TargetOf(focus);
    if (name == u"EditUndo")
        t.undo();
    else if (name == u"EditCut")
        t.cut();
    else if (name == u"EditCopy")
        t.copy();
    else if (name == u"EditPaste")
        t.paste();
    else if (name == u"EditClear")
        t.clear();
    else
        t.selectAll();
    return true;
}

} // namespace StandardEditItems
