#pragma once
// Driving the front-desk input dialog and the password prompt from a test's form handler.
#include "dialogscript.h"
#include "formdriving.h"
#include "dlgposset.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>

namespace salon::test {

// Types into a box as the cashier does, replacing what it held.
inline void type(DlgPosSet& d, int field, const QString& text)
{
    QLineEdit* box = d.box(field);
    box->setFocus();
    box->setText(text);
    Q_EMIT box->textEdited(text);
}

// A form handler that fills the input dialog through `fill` and presses OK.
inline std::function<int(QDialog&)> answer(std::function<void(DlgPosSet&)> fill)
{
    return [fill](QDialog& dialog) {
        auto& d = test::as<DlgPosSet>(dialog);
        fill(d);
        d.pressOk();
        return d.result();
    };
}

inline int cancelForm(QDialog& dialog)
{
    dialog.reject();
    return QDialog::Rejected;
}

// A form handler for the password prompt: types `entry` and presses Enter; `heading` receives the
// prompt it showed.
inline std::function<int(QDialog&)> password(const QString& entry, QString* heading = nullptr)
{
    return [entry, heading](QDialog& d) {
        if (heading) *heading = d.findChild<QLabel*>(QStringLiteral("LabBT"))->text();
        QLineEdit* box = d.findChild<QLineEdit*>(QStringLiteral("txtField_0"));
        QTest::keyClicks(box, entry);
        QTest::keyClick(box, Qt::Key_Return);
        return d.result();
    };
}

} // namespace salon::test
