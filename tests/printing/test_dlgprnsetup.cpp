#include "aisconnection.h"
#include "dialogscript.h"
#include "dlgprnsetup.h"
#include "enginetest.h"
#include "entryfields.h"
#include "globals.h"
#include "params.h"
#include "printer.h"
#include "printsettings.h"
#include "receiptfixture.h"
#include "settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace salon;
using namespace salon::print;
using namespace Qt::StringLiterals;

namespace {

class PrintSetupDialog : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        G().OperatorRights = u"ALL=T"_s;
        // The settings cache is program-wide: read this account set's (a closed year of an
        // earlier test would lock every box).
        AisUse use(false);
        ASSERT_TRUE(LoadAisSettings());
    }

    // Opens the dialog on the text, lets `drive` work its controls, and returns the text it leaves.
    QString run(const QString& text, const QString& billType, const std::function<void(DlgPrnSetup&)>& drive,
                bool* ok = nullptr)
    {
        test::DialogScript script;
        script.form([&](QDialog& d) {
            drive(static_cast<DlgPrnSetup&>(d));
            return d.result();
        });
        QString settings = text;
        const bool confirmed = OpenPrintSetup(settings, billType);
        if (ok) *ok = confirmed;
        return settings;
    }
    static void click(QDialog& d, const char* name) { d.findChild<QPushButton*>(QString::fromLatin1(name))->click(); }
    static void show(QDialog& d)
    {
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    }
    // A key pressed in the dialog's control that has the focus.
    static void key(QDialog& d, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(d.focusWidget(), k, m);
        QCoreApplication::processEvents();
    }
};

TEST_P(PrintSetupDialog, EmptyTextLeavesTheDefaultsInOrder)
{
    bool ok = false;
    const QString text = run({}, u"销货单"_s, [](DlgPrnSetup& d) {
        auto* styles = d.findChild<QComboBox*>(u"CboField_2"_s);
        QStringList offered;
        for (int i = 0; i < styles->count(); ++i) offered << styles->itemText(i);
        EXPECT_EQ(offered, (QStringList{u"58mm"_s, u"75mm"_s, u"120mm"_s, u"158mm"_s}));
        EXPECT_FALSE(d.findChild<QLabel*>(u"lblReceipt_13"_s)->isHidden());  // 卡余额
        EXPECT_EQ(d.findChild<QPushButton*>(u"Cmd_2"_s)->text(), u"保存"_s);
        click(d, "Cmd_0");
    }, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(text.split(u"\r\n"_s),
              (QStringList{u"PRN=<系统默认打印机>"_s, u"FROM=123"_s, u"TO=999"_s, u"T=15"_s, u"B=10"_s, u"L=10"_s,
                           u"R=10"_s, u"O=1"_s, u"SCOPE=ALL"_s, u"BT1=2"_s, u"BT2=宋体"_s, u"BT3=20"_s, u"YBT1=7"_s,
                           u"YBT2=宋体"_s, u"YBT3=10"_s, u"XJ1=6"_s, u"XJ2=宋体"_s, u"XJ3=10"_s, u"COPIES=1"_s,
                           u"PL=P"_s, u"KHS=3"_s, u"MRPRN=F"_s, u"SAVE&PRINT=F"_s}));
    // The readers see the same defaults the dialog shows.
    const PrintSettings empty;
    for (const char* key : {"PL", "L", "T", "KHS", "BT3", "YBT3", "XJ3", "COPIES"})
        EXPECT_EQ(empty.value(QString::fromLatin1(key)), GetParamLine(text, QString::fromLatin1(key), {})) << key;
}

TEST_P(PrintSetupDialog, SwitchesPaperAndMultiLineValues)
{
    const QString start = u"foo=bar\r\nO=3\r\npl=l\r\nMRPRN=t\r\nP=9\r\nW=100\r\nH=100\r\nDR=75mm"_s;
    const QString text = run(start, u"加单单"_s, [](DlgPrnSetup& d) {
        EXPECT_EQ(d.findChild<QComboBox*>(u"CboField_1"_s)->currentText(), u"A4 210 x 297 毫米"_s);
        EXPECT_EQ(d.findChild<QComboBox*>(u"CboField_2"_s)->currentText(), u"75mm"_s);
        EXPECT_TRUE(d.findChild<QLabel*>(u"lblReceipt_13"_s)->isHidden());  // no 卡余额 on the ticket
        // pl=l is not line mode: the page mode's controls and labels are enabled, line mode's not.
        EXPECT_TRUE(d.findChild<QLabel*>(u"lblPaper_3_0"_s)->isEnabled());
        EXPECT_FALSE(d.findChild<QLabel*>(u"lblPaper_6_0"_s)->isEnabled());
        d.findChild<QCheckBox*>(u"ChkField_0"_s)->click();
        EXPECT_FALSE(d.findChild<QLabel*>(u"lblPaper_3_0"_s)->isEnabled());
        EXPECT_TRUE(d.findChild<QLabel*>(u"lblPaper_6_0"_s)->isEnabled());
        EXPECT_TRUE(d.findChild<QLineEdit*>(u"txtField_24"_s)->isEnabled());
        d.findChild<QCheckBox*>(u"ChkField_1"_s)->click();
        d.setBoxText(34, u"第一行\r\n第二行"_s);
        click(d, "Cmd_0");
    });
    EXPECT_EQ(GetParamLine(text, u"foo"_s, {}), u"bar"_s);
    EXPECT_EQ(GetParamLine(text, u"O"_s, {}), u"1"_s);
    EXPECT_EQ(GetParamLine(text, u"PL"_s, {}), u"P"_s);
    EXPECT_TRUE(text.contains(u"\r\npl=P"_s));  // the key keeps its line and letter case
    EXPECT_EQ(GetParamLine(text, u"MRPRN"_s, {}), u"F"_s);
    EXPECT_EQ(GetParamLine(text, u"W"_s, {}), u"210"_s);
    EXPECT_EQ(GetParamLine(text, u"H"_s, {}), u"297"_s);
    EXPECT_EQ(GetParamLine(text, u"页眉"_s, {}), u"第一行"_s + G().ParamSeparator + u"第二行"_s);

    // A custom size shows as 自定义纸型; a size typed is checked and picks its paper.
    run(u"P=256\r\nW=120\r\nH=80"_s, u"进货单"_s, [](DlgPrnSetup& d) {
        EXPECT_EQ(d.findChild<QComboBox*>(u"CboField_1"_s)->currentText(), u"自定义纸型"_s);
        EXPECT_EQ(d.boxText(3), u"120"_s);
        test::DialogScript boxes;
        boxes.message(u"纸张尺寸不能小于50毫米！"_s).message(u"打印份数不能小于1份！"_s);
        d.setBoxText(3, u"30"_s);
        EXPECT_FALSE(d.validateBox(3));
        d.setBoxText(3, u"-210"_s);
        d.setBoxText(4, u"297"_s);
        EXPECT_TRUE(d.validateBox(3));
        EXPECT_EQ(d.boxText(3), u"210"_s);
        EXPECT_EQ(d.boxText(10), u"9"_s);
        d.setBoxText(3, u"200"_s);
        EXPECT_TRUE(d.validateBox(3));
        EXPECT_EQ(d.boxText(10), u"256"_s);
        EXPECT_EQ(d.findChild<QComboBox*>(u"CboField_1"_s)->currentText(), u"自定义纸型"_s);
        d.setBoxText(22, u"0"_s);
        EXPECT_FALSE(d.validateBox(22));
        EXPECT_EQ(d.boxText(22), u"1"_s);
        click(d, "Cmd_1");
    });
}

TEST_P(PrintSetupDialog, SaveStoresForEveryWorkstationAndCancelKeepsIt)
{
    AisUse use(false);
    Connection& c = use.connection();
    c.exec(u"INSERT INTO MMBillGroup (FBillType, FGroup, FCode) VALUES ('销货单', '销2', 'X2')"_s);
    bool ok = true;
    const QString text = run(u"DR=58mm"_s, u"销货单"_s, [](DlgPrnSetup& d) {
        d.setBoxText(7, u"1"_s);  // left margin
        click(d, "Cmd_2");
        click(d, "Cmd_1");
    }, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(GetParamLine(text, u"L"_s, {}), u"1"_s);
    Recordset rs = c.query(u"SELECT FPrnSetup FROM MMBillGroup WHERE FBillType = '销货单'"_s);
    ASSERT_EQ(rs.rowCount(), 6);  // the five words of a new account set and this one
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) EXPECT_EQ(rs.text(u"FPrnSetup"_s), text);
    EXPECT_EQ(LoadPrintSettings(c, u"销货单"_s), text);

    run({}, u"400"_s, [](DlgPrnSetup& d) {
        EXPECT_EQ(d.findChild<QTabWidget*>(u"tbsOptions"_s)->count(), 4);
        click(d, "Cmd_2");
        click(d, "Cmd_2");
        click(d, "Cmd_0");
    });
    EXPECT_EQ(c.scalar(u"SELECT COUNT(*) FROM OUTINI WHERE ID = 400 AND Node = '打印'"_s).toInt(), 1);
    EXPECT_TRUE(LoadPrintSettings(c, u"400"_s).contains(u"SCOPE=ALL"_s));
}

TEST_P(PrintSetupDialog, RefusedWithoutTheRight)
{
    G().OperatorRights = u"XSD=T"_s;
    test::DialogScript script;
    script.message(u"您无［页面设置］权限！"_s);
    QString text = u"DR=58mm"_s;
    EXPECT_FALSE(OpenPrintSetup(text, u"销货单"_s));
    EXPECT_EQ(text, u"DR=58mm"_s);
}

TEST_P(PrintSetupDialog, ThisWorkstationsReceiptPrinterStaysOnTheWorkstation)
{
    QTemporaryDir home;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
    const QString text = run(u"DR=58mm"_s, u"销货单"_s, [](DlgPrnSetup& d) {
        d.findChild<QLineEdit*>(u"txtReceiptPrinter"_s)->setText(u"/dev/usb/lp0"_s);
        d.findChild<QLineEdit*>(u"txtCashDrawer"_s)->setText(u"/dev/ttyS0@9600"_s);
        click(d, "Cmd_0");
    });
    EXPECT_FALSE(text.contains(u"/dev/"_s));  // the shared settings never name this machine's devices
    const WorkstationPrinters ws = WorkstationPrinters::load();
    EXPECT_EQ(ws.receiptPrinter, u"/dev/usb/lp0"_s);
    EXPECT_EQ(ws.cashDrawer, u"/dev/ttyS0@9600"_s);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

TEST_P(PrintSetupDialog, ClosedYearIsReadOnly)
{
    AisUse use(false);
    use.connection().exec(u"UPDATE MMAisSet SET FClosingFlag = TRUE"_s);
    ASSERT_TRUE(LoadAisSettings());
    const QString text = run(u"L=5"_s, u"收款单"_s, [](DlgPrnSetup& d) {
        EXPECT_TRUE(d.windowTitle().endsWith(u"（只读）"_s));
        EXPECT_TRUE(d.findChild<QLineEdit*>(u"txtField_7"_s)->isReadOnly());
        // The lists are locked, not disabled: they read as they are and choose nothing.
        auto* style = d.findChild<QComboBox*>(u"CboField_2"_s);
        EXPECT_TRUE(style->isEnabled());
        EXPECT_TRUE(isLocked(style));
        const int chosen = style->currentIndex();
        style->setFocus();
        QTest::keyClick(style, Qt::Key_Right);
        EXPECT_EQ(style->currentIndex(), chosen);
        EXPECT_TRUE(d.findChild<QLabel*>(u"lblReceipt_9"_s)->isHidden());  // no receipt options for 收款单
        click(d, "Cmd_1");
    });
    EXPECT_EQ(text, u"L=5"_s);
}

TEST_P(PrintSetupDialog, KeysCheckTheControlAndFollowItsCodes)
{
    bool ok = false;
    const QString text = run(u"P=9\r\nCOPIES=0\r\nPL=P"_s, u"销货单"_s, [&](DlgPrnSetup& d) {
        test::DialogScript boxes;
        show(d);
        auto* tabs = d.findChild<QTabWidget*>(u"tbsOptions"_s);
        auto* paper = d.findChild<QComboBox*>(u"CboField_1"_s);
        auto* height = d.findChild<QLineEdit*>(u"txtField_4"_s);
        tabs->setCurrentIndex(1);
        paper->setFocus();
        // Left and Right choose in a list and the choice is written at once; other keys do nothing.
        const int a4 = paper->currentIndex();
        key(d, Qt::Key_Right);
        EXPECT_EQ(paper->currentIndex(), a4 + 1);
        EXPECT_EQ(d.boxText(10), QString::number(paper->currentData().toInt()));
        key(d, Qt::Key_Left);
        key(d, Qt::Key_End);
        EXPECT_EQ(paper->currentIndex(), a4);
        EXPECT_EQ(d.boxText(10), u"9"_s);
        EXPECT_EQ(d.boxText(4), u"297"_s);
        // Up leads from a list to the height box, its text selected.
        key(d, Qt::Key_Up);
        ASSERT_EQ(d.focusWidget(), height);
        EXPECT_EQ(height->selectedText(), u"297"_s);
        // A changed box is checked by the keys: a refused value keeps the focus and stays marked.
        QTest::keyClicks(height, u"30"_s);
        boxes.message(u"纸张尺寸不能小于50毫米！"_s).message(u"纸张尺寸不能小于50毫米！"_s);
        key(d, Qt::Key_Return);
        EXPECT_EQ(d.focusWidget(), height);
        key(d, Qt::Key_F5);
        EXPECT_TRUE(boxes.finished());
        height->setText(u"210"_s);
        d.findChild<QLineEdit*>(u"txtField_3"_s)->setText(u"148"_s);
        height->setFocus();
        key(d, Qt::Key_Down);  // accepted: the codes lead to the hidden printer box, so the focus stays
        EXPECT_EQ(d.focusWidget(), height);
        EXPECT_EQ(d.boxText(10), u"11"_s);  // A5
        EXPECT_EQ(paper->currentText(), u"A5 148 x 210 毫米"_s);
        // Leaving a changed box checks it as well; 确定 checks it once and keeps the dialog open.
        auto* width = d.findChild<QLineEdit*>(u"txtField_3"_s);
        width->setFocus();
        width->selectAll();
        QTest::keyClicks(width, u"30"_s);
        boxes.message(u"纸张尺寸不能小于50毫米！"_s).message(u"纸张尺寸不能小于50毫米！"_s);
        QTest::keyClick(width, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(d.focusWidget(), width);
        auto* confirm = d.findChild<QPushButton*>(u"Cmd_0"_s);
        confirm->setFocus(Qt::MouseFocusReason);
        confirm->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), width);
        EXPECT_TRUE(boxes.finished());
        width->setText(u"148"_s);
        key(d, Qt::Key_Down);

        // A list on a page not shown passes the height box over.
        tabs->setCurrentIndex(2);
        auto* style = d.findChild<QComboBox*>(u"CboField_2"_s);
        style->setFocus();
        key(d, Qt::Key_F6);
        EXPECT_EQ(d.focusWidget(), style);

        // A box whose loaded value would be refused is checked only once it is changed.
        tabs->setCurrentIndex(0);
        auto* copies = d.findChild<QLineEdit*>(u"txtField_22"_s);
        copies->setFocus();
        key(d, Qt::Key_Return);
        EXPECT_EQ(d.boxText(22), u"0"_s);
        copies->selectAll();
        QTest::keyClicks(copies, u"0"_s);
        boxes.message(u"打印份数不能小于1份！"_s);
        key(d, Qt::Key_Return);
        EXPECT_EQ(d.boxText(22), u"1"_s);
        EXPECT_TRUE(boxes.finished());

        // Codes name boxes, lists and buttons; a hidden control comes back unmoved.
        EXPECT_EQ(d.FocusByCode(0), d.findChild<QWidget*>(u"txtField_0"_s));
        EXPECT_EQ(d.FocusByCode(150), nullptr);
        boxes.message(u"不存在该控件种类!"_s);
        EXPECT_EQ(d.FocusByCode(800), nullptr);
        EXPECT_EQ(d.FocusByCode(702), nullptr);
        EXPECT_EQ(d.focusWidget(), d.findChild<QWidget*>(u"Cmd_2"_s));

        // Ctrl+Tab on the last tab selects the first.
        tabs->setCurrentIndex(4);
        auto* header = d.findChild<QPlainTextEdit*>(u"txtField_34"_s);
        header->setFocus();
        key(d, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(tabs->currentIndex(), 0);
        // Enter still breaks a line in the boxes of several lines, and presses a button.
        tabs->setCurrentIndex(4);
        header->setFocus();
        QTest::keyClicks(header, u"a"_s);
        key(d, Qt::Key_Return);
        QTest::keyClicks(header, u"b"_s);
        EXPECT_EQ(d.boxText(34), u"a\r\nb"_s);
        d.findChild<QPushButton*>(u"Cmd_0"_s)->setFocus();
        key(d, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
    }, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(GetParamLine(text, u"P"_s, {}), u"11"_s);
    EXPECT_EQ(GetParamLine(text, u"COPIES"_s, {}), u"1"_s);
    EXPECT_EQ(GetParamLine(text, u"页眉"_s, {}), u"a"_s + G().ParamSeparator + u"b"_s);

    // Esc is 取消.
    PrintSetupArgs args{{}, {}, u"L=5"_s, u"收款单"_s};
    DlgPrnSetup d(args);
    show(d);
    d.findChild<QLineEdit*>(u"txtField_22"_s)->setFocus();
    key(d, Qt::Key_Escape);
    EXPECT_EQ(args.Result, u"CANCEL"_s);
    EXPECT_FALSE(d.isVisible());
}

// The labels' access keys are keys, not text: a label written with "&" names the control it leads
// to, so it shows its letter underlined and no ampersand.
TEST_P(PrintSetupDialog, LabelsShowNoAmpersands)
{
    PrintSetupArgs args{{}, {}, u"PL=P"_s, u"销货单"_s};
    DlgPrnSetup d(args);
    show(d);
    QStringList bare;
    for (const QLabel* l : d.findChildren<QLabel*>())
        if (l->text().contains(u'&') && !l->buddy()) bare << l->text();
    EXPECT_TRUE(bare.isEmpty()) << bare.join(u' ').toStdString();
    d.reject();
}

SALON_ENGINE_TESTS(PrintSetupDialog);

} // namespace
