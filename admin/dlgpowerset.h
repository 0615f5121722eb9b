#pragma once
// The operator rights editor: chooses one system operator (a row of GY_SYSTEM) and grants or
// withdraws the rights of the catalogue (rightscatalogue.h) box by box; the rights string it saves
// takes effect at the operator's next login.
#include "aisconnection.h"
#include "entryfields.h"

#include <QDialog>
#include <QMap>
#include <QString>
#include <QVector>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabBar;
class QWidget;

namespace salon {

// The editor's parameter record: Result "ERROR" when the load refused or failed, "" after a load;
// Page the tab to show first (1 to 9; anything else means 1), rewritten by the load.
struct RightsArgsRecord {
    QString Result;
    QString Page;
};
RightsArgsRecord& RightsArgs();


// Controls (object names): tbsOptions (tabs), Frame_0..Frame_9 (pages, in page-index order),
// ChkField_0..ChkField_159 (in RightBoxes() order), CboField_1 运行前台程序, CboField_2 运行后台程序,
// txtOperator_0 code, txtOperator_1 name, CmdOperator, CmdSelect_0 全选, CmdSelect_1 取消,
// Cmd_0 修改/保存, Cmd_1 取消, Cmd_2 关闭.
class dlgPowerSet : public QDialog {
    Q_OBJECT
public:
    explicit dlgPowerSet(RightsArgsRecord& args = RightsArgs(), QWidget* parent = nullptr);
    ~dlgPowerSet() override;

    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    bool editing() const { return editing_; }
    // The value of a catalogue code as the editor holds it now.
    QString value(const QString& code) const { return values_.value(code); }
    int currentPage() const { return currentPage_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool load();
    void buildControls();
    void loadReportTitles();
    void selectTab(int tab);
    void setRightsReadOnly(bool locked);
    void showOperatorRights();
    bool validateCode();
    void pickOperator();
    void setAll(bool granted);
    void modifyOrSave();
    void cancelEdit();
    void showError(const QString& text, const QString& errorText = {}, const QString& title = {});

    RightsArgsRecord& args_;
    std::unique_ptr<AisUse> use_;
    bool editing_ = false;
    bool closedPeriod_ = false;
    bool codeChanged_ = false;
    int currentPage_ = 0;
    QMap<QString, QString> values_;
    QTabBar* tabs_ = nullptr;
    QVector<QWidget*> pages_;
    QVector<QCheckBox*> boxes_;
    QComboBox* pos_ = nullptr;
    QComboBox* server_ = nullptr;
    QLineEdit* txtOperator_[3] = {};
    QPushButton* cmdOperator_ = nullptr;
    QPushButton* cmdSelect_[2] = {};
    QPushButton* cmd_[3] = {};
    // Leaving the code box for another control of the editor checks it (closing the editor or
    // turning to another window does not); a code that finds nobody is refused.
    RefusedClickFilter refusals_;
};

// The dispatcher's side of "权限设置": fills RightsArgs, loads the editor and shows it modally
// unless its load refused.
QString OpenRightsEditor(QWidget* parent = nullptr);

} // namespace salon
