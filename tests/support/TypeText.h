#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// Types a text key by key; letters outside ASCII too (QTest::keyClicks takes ASCII only).
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 128) {
            QTest::keyClick(widget, ch.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
}

// Composes a text as a dead key or an input method does: the accent shows as pre-edit
// text, then the composed letter arrives as a commit, with no key press for it.
inline void composeText(QWidget* widget, const QString& accent, const QString& composed)
{
    QInputMethodEvent preedit(accent, {});
    QApplication::sendEvent(widget, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(composed);
    QApplication::sendEvent(widget, &commit);
}

// Opens the cell's editor, types over its text and confirms with Enter, as the salesperson
// edits a grid's cell.
inline void editCell(QAbstractItemView* grid, int row, int column, const QString& typed)
{
    const QModelIndex index = grid->model()->index(row, column);
    grid->setFocus();
    grid->setCurrentIndex(index);
    grid->edit(index);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    editor->selectAll();
    typeText(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits from the event loop.
    QTest::qWait(20);
}
