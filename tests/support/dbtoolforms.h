#pragma once
// What the tests of both database dialogs use: their controls by name and the stored workstation row.
#include "posconfig.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace salon::test {

inline QLineEdit* box(QDialog& d, int i) { return d.findChild<QLineEdit*>(QStringLiteral("txtField_%1").arg(i)); }
inline QPushButton* cmd(QDialog& d, int i) { return d.findChild<QPushButton*>(QStringLiteral("Cmd_%1").arg(i)); }
inline QRadioButton* kind(QDialog& d, int i) { return d.findChild<QRadioButton*>(QStringLiteral("optKind_%1").arg(i)); }

inline PosSetRow storedRow()
{
    QString error;
    const auto row = ReadPosSet(&error);
    EXPECT_TRUE(row.has_value()) << error.toStdString();
    return row.value_or(PosSetRow{});
}

} // namespace salon::test
