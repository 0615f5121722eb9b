#pragma once
// Opens the record dialog headless as its openers do and drives its real controls.
#include "aisconnection.h"
#include "dialogscript.h"
#include "dlgset_dlg.h"
#include "enginetest.h"
#include "globals.h"
#include "settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace salon::test {

class RecordDialogFixture : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_TRUE(LoadAisSettings());
        G().OperatorRights = QStringLiteral("ALL=T");
        RegisterRecordDialog();
    }

    void exec(const QString& sql, const QVariantList& binds = {})
    {
        AisUse use(false);
        ASSERT_TRUE(use.ok()) << use.error().toStdString();
        use.connection().exec(sql, binds);
    }

    static RecordDialogArgs args(const QString& kind, const QString& mode, const QStringList& values = {},
                                 const QString& flag = QStringLiteral("N"))
    {
        RecordDialogArgs a;
        a.Kind = kind;
        a.Mode = mode;
        a.Top = a.Left = QStringLiteral("1000");
        a.Flag = flag;
        for (int i = 0; i < values.size(); ++i) a.setValue(i, values[i]);
        return a;
    }

    // Opens the dialog with `drive` working its controls (then OK unless drive closed it), the boxes
    // expected showing the texts given. Returns the result word.
    QString open(RecordDialogArgs& a, const std::function<void(dlgSet_Dlg&)>& drive = {}, const QStringList& boxes = {},
                 bool pressOk = true)
    {
        DialogScript script;
        script.form([&](QDialog& d) {
            d.show();
            QApplication::setActiveWindow(&d);
            QCoreApplication::processEvents();
            auto& dialog = static_cast<dlgSet_Dlg&>(d);
            if (drive) drive(dialog);
            if (pressOk && d.isVisible()) dialog.cmd(0)->click();
            if (d.isVisible()) d.reject();
            return d.result();
        });
        for (const QString& text : boxes) script.message(text);
        OpenRecordDialog(a);  // through the seam the list windows use
        const QString result = a.Kind;
        EXPECT_TRUE(script.finished()) << "boxes expected but not shown";
        shown = script.shownMessages;
        return result;
    }

    static QLineEdit* box(dlgSet_Dlg& d, int i) { return d.box(i); }
    // Types a text key by key (Chinese characters too), through the key filters.
    static void keys(QWidget* w, const QString& text)
    {
        for (const QChar ch : text) {
            const int key = ch.unicode() < 128 ? ch.toUpper().unicode() : int(Qt::Key_unknown);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(w, &release);
        }
    }
    static void type(dlgSet_Dlg& d, int i, const QString& text)
    {
        d.box(i)->clear();
        keys(d.box(i), text);
    }
    static void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
    static void enter(dlgSet_Dlg& d, int i) { enter(d.box(i)); }
    static QWidget* focused() { return QApplication::focusWidget(); }
    // Chooses an entry of a list as a person does (the list's activation).
    static void choose(QComboBox* list, const QString& entry)
    {
        const int i = list->findText(entry, Qt::MatchStartsWith);
        ASSERT_GE(i, 0) << entry.toStdString();
        list->setCurrentIndex(i);
        Q_EMIT list->activated(i);
    }

    QList<ui::MessageRequest> shown;
};

} // namespace salon::test
