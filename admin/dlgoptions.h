#pragma once
// The system options dialog: the settings of the open account set (the columns of its MMAisSet row
// and the keys of its parameter text FPARAS) on eight pages, and this workstation's number. A save
// writes only the options changed in the dialog, in one transaction, so what another workstation
// changed meanwhile stays; the settings cache is reloaded after it.
#include "aisconnection.h"
#include "entryfields.h"
#include "optionchecks.h"

#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;

namespace salon {

// The dialog's parameter record: Result "" after a load, "ERROR" after a refused or failed one;
// Page the tab to open (1 to 8; anything else opens 1 and is rewritten "1").
struct OptionsArgsRecord {
    QString Result;
    QString Page;
};
OptionsArgsRecord& OptionsArgs();

// The per-item rule forms the two rule buttons open after saving (the rules subsystem connects
// them; until then the dispatcher's word or a "not provided" message answers).
struct OptionsRuleForms {
    std::function<void(QWidget* owner)> consumeAdd;  // 储值比例设置
    std::function<void(QWidget* owner)> rebate;      // 折扣详细设置
};
OptionsRuleForms& OptionsRuleFormHooks();

// One option of the dialog.
struct OptionField {
    enum Kind { Word, Whole, Decimal, Text, MultiLine, Formula, Switch, Days, Station };
    int page = 1;  // 1..8
    QString label;
    QString column;  // the MMAisSet column; for Switch and Days the FPARAS key
    Kind kind = Text;
    QStringList words;  // Word: the entries in order
};
// Every option in page order.
const QVector<OptionField>& OptionFields();

// Controls (object names): tbsOptions; PicOptions_1..PicOptions_8 (pages); per option
// txtField_<column> (a text box), CboField_<column> (a list), ChkField_<key> (a switch), txtDay,
// txtField_47 (the workstation number), CboH_0 / CboH_1 (field names of the two formulas),
// CmdPwd_0..3, CmdConsumeAdd, CmdRebate, Cmd_0 确定, Cmd_1 取消, Cmd_2 应用.
class dlgOptions : public QDialog {
    Q_OBJECT
public:
    explicit dlgOptions(OptionsArgsRecord& args = OptionsArgs(), QWidget* parent = nullptr);
    ~dlgOptions() override;

    bool readOnly() const { return readOnly_; }
    int currentPage() const;
    // The value an option holds now (a column, or an FPARAS key for switches and the days box).
    QString holderValue(const QString& column) const { return current_.value(column); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool load(QString* failure);
    void buildControls();
    QWidget* editorOf(const QString& column) const { return editors_.value(column); }
    void showOption(const QString& column, bool visible);
    void setWords(const QString& column, const QStringList& words);
    void applyPointsRule();
    void applyDiscountRule();
    void applyCardRule();
    void rebuildLevel(const QString& levelColumn, const QString& perItemWord, const QString& optionColumn);
    void listPicked(const QString& column);
    // Moves the focus along the option's chain, checking the box being left first.
    void buttonNav(int button, bool forward);
    void keyNav(QWidget* from, bool forward);
    // The code after an option's own along its chain ("#ok" for 确定, "" for nowhere).
    static QString nextInChain(const QString& code, bool forward);
    // Focuses the option a code names, or walks on by that option's own codes past one that
    // cannot take the focus (hidden, disabled, or on another page); at most 100 steps.
    void focusWalk(QString code, bool forward);
    bool validateBox(QLineEdit* box);
    // 确定 closes after saving; 应用 and a rule button leave the dialog open. A save that fails
    // closes it whoever asked; a rule button opens its form unless its save was refused or failed
    // (a settings reload that fails after the row was written leaves the dialog open, and the
    // form opens over it).
    enum class SaveBy { Ok, Apply, RuleButton };
    enum class Saved { Yes, Refused, Failed, NotReloaded };
    Saved saveOptions(SaveBy by);
    void passwordButton(int n);
    void ruleButton(bool rebate);
    void showFailure(const QString& text);

    OptionsArgsRecord& args_;
    std::unique_ptr<AisUse> use_;
    bool readOnly_ = false;
    bool refusing_ = false;  // a refusal is being shown
    QMap<QString, QString> loaded_;   // as read (columns; FPARAS keys of the switches and the days box)
    QMap<QString, QString> current_;  // as edited
    QMap<QString, QWidget*> editors_;
    QMap<QString, QLabel*> labels_;
    QMap<QString, QString> columnNames_;  // option column → the row's own column name
    QMap<QLineEdit*, bool> changed_;
    QTabBar* tabs_ = nullptr;
    QVector<QWidget*> pages_;
    QLineEdit* station_ = nullptr;
    QLineEdit* days_ = nullptr;
    QComboBox* fieldLists_[2] = {};
    QPushButton* cmdConsumeAdd_ = nullptr;
    QPushButton* cmdRebate_ = nullptr;
    QPushButton* cmdPwd_[4] = {};
    QPushButton* cmd_[3] = {};
    QLabel* percentLabel_ = nullptr;
    // A changed box is checked as a click lands on another field or a button.
    RefusedClickFilter refusals_;
};

// The dispatcher's side of "系统设置" (page "") and "会员卡设置" (page "3").
QString OpenOptionsDialog(const QString& page, QWidget* parent = nullptr);

} // namespace salon
