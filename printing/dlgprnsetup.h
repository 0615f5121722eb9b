#pragma once
// The print settings dialog "打印参数设置": edits the print settings text of one bill type or
// report. 确定 hands the text back to the opener; 保存 also stores it for every workstation. The
// 打印 tab also keeps this workstation's receipt printer, drawer port and drawer program.
#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace salon::print {

struct PrintSetupArgs {
    QString Result;     // out: "OK", "CANCEL", "ERROR", or as the opener left it
    QString Page;       // in: the tab shown first, from "1"
    QString SetupText;  // in and out: the print settings text
    QString BillType;   // in: a bill type, or a report's numeric id
};

class DlgPrnSetup : public QDialog {
    Q_OBJECT
public:
    explicit DlgPrnSetup(PrintSetupArgs& args, QWidget* parent = nullptr);

    // The box of key index i (0..42) and its text (multi-line boxes with "\r\n" line ends).
    QString boxText(int index) const;
    void setBoxText(int index, const QString& text);
    // Checks a box as leaving it does; false when the value was refused (the message was shown).
    bool validateBox(int index) { return ValidatePrintField(boxes_.value(index)); }

    // The keyboard order. Each control carries a next and a previous navigation code; F5, Down and
    // Enter follow the next code, F6 and Up the previous one, after the control was checked.
    // Codes: 0..99 a box, 100..599 a list (code - 500), 600..799 a button (code - 700).
    // FocusByCode hands back a hidden or disabled control without moving; nullptr otherwise.
    QWidget* FocusByCode(int code);
    void KeyNav(QWidget* control, const QString& direction);
    // Checks a box or list being left when it was changed, fills what depends on it; false keeps
    // the focus there.
    bool ValidatePrintField(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void load();
    void arrangeByBillType();
    void selectPaperByCode();
    void selectPaperBySize();
    void applySwitches();
    void walk();
    void confirm();
    void save();
    void chooseFont(int row);
    void lockFields(bool lock);
    void setCodes();
    bool keyPreview(QWidget* control, QKeyEvent* e);
    void ClearPrintChanged() { changed_.clear(); }

    PrintSetupArgs& args_;
    QTabWidget* tabs_ = nullptr;
    QList<QWidget*> boxes_;  // QLineEdit, or QPlainTextEdit for 页脚 and 页眉
    QList<QComboBox*> lists_;
    QList<QCheckBox*> checks_;
    QRadioButton *rangeAll_ = nullptr, *rangePages_ = nullptr, *portrait_ = nullptr, *landscape_ = nullptr;
    QList<QPushButton*> buttons_;
    QList<QWidget*> reportOptions_, receiptOptions_, lineCountWidgets_;
    QWidget *rangeFrame_ = nullptr, *copiesFrame_ = nullptr, *otherFrame_ = nullptr;
    QList<QLabel*> fontRowLabels_;
    QList<QLabel*> modeLabels_;  // the paper page's labels; the last one is line mode's
    QLabel* printerLabel_ = nullptr;
    QLineEdit *receiptPrinter_ = nullptr, *cashDrawer_ = nullptr, *drawerProgram_ = nullptr;
    QSet<QWidget*> changed_;  // boxes and lists edited since the last check
    double customWidth_ = 100, customHeight_ = 100;
    bool loading_ = true;
};

// The opening protocol: the dialog on the text of a bill type or report; the edited text comes
// back into settingsText whatever was pressed. True when closed with 确定.
bool OpenPrintSetup(QString& settingsText, const QString& billType, const QString& page = {});

} // namespace salon::print
