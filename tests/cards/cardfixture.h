#pragma once
// An account set with one card type, one member and three cards, and the settings cache loaded:
// 0000012345 sold to 张三 with the password "abc" (使用), 0000000077 sold to 张三 without password
// (停用), 0000000099 not sold (待售).
#include "carddatafixture.h"
#include "cardseams.h"
#include "enginetest.h"
#include "formdriving.h"
#include "globals.h"
#include "settings.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace salon::test {

// The helpers of the card forms' tests over a data fixture: the record dialog and master-list
// openers are put back after each test.
template <class Data>
class CardFormsFixture : public Data {
protected:
    void TearDown() override
    {
        SetRecordDialogOpener({});
        SetMasterListOpener({});
        Data::TearDown();
    }

    static void show(QDialog& d) { ShowActive(d); }
    // Types into a box (Latin keys) and presses Enter.
    static void typeEnter(QLineEdit* box, const QString& text) { TypeEnter(box, text); }

    static QLineEdit* box(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    static void type(QDialog& d, const char* name, const QString& text)
    {
        box(d, name)->clear();
        QTest::keyClicks(box(d, name), text);
    }
    static void enter(QDialog& d, const char* name) { QTest::keyClick(box(d, name), Qt::Key_Return); }
    static void click(QDialog& d, const char* name) { d.findChild<QPushButton*>(QString::fromLatin1(name))->click(); }
};

class CardFixture : public CardFormsFixture<CardDataFixture> {};

} // namespace salon::test
