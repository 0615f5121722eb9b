#pragma once
// The range dialog of the purchase-sales-stock summary (汇总表): the period, the warehouse (all or
// one) and the goods (all, one goods, or a class with an optional sub-class). Its record keeps the
// last range between two openings, so the dialog comes up with the previous choice.
#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace salon::stock {

struct StockRangeArgs {
    QString Result;   // "OK", "CANCEL" (also from loading), "ERROR" when loading failed
    QString Period;   // the period code; empty: the current period
    QString Scope;    // "0" all goods, "1" one goods, "2" one class
    QString Code;     // scope 1 the goods code, scope 2 the class
    QString Name;     // scope 1 the goods name, scope 2 the sub-class
    QString Storage;  // "NNN|name": the warehouse number in three characters, or "   |全部仓库"
};
// The record the summary window opens the dialog with (it outlives the windows).
StockRangeArgs& StockRangeArgsRecord();

// The item of all warehouses in the warehouse list.
QString AllStoragesItem();
// The warehouse number and name of a warehouse item: its first three characters trimmed, and the
// text from its fifth character on.
QString StorageNoOfItem(const QString& item);
QString StorageNameOfItem(const QString& item);

class dlgSelect : public QDialog {
    Q_OBJECT
public:
    explicit dlgSelect(StockRangeArgs& args, QWidget* parent = nullptr);
    ~dlgSelect() override;

    // Fills the lists and the last range; false after its message, with "ERROR" in the record.
    bool load();

    QLineEdit* periodBox() const { return txtPeriod_; }
    QToolButton* periodButton() const { return cmdPeriod_; }
    QComboBox* storageList() const { return storage_; }
    QRadioButton* option(int i) const { return options_[i]; }
    QLineEdit* goodsCodeBox() const { return txtIncode_; }
    QToolButton* goodsButton() const { return cmdGoods_; }
    QLineEdit* goodsNameBox() const { return txtGoods_; }
    QComboBox* classBox() const { return class_; }
    QComboBox* subClassBox() const { return subClass_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // The period item chosen from the period menu (what the period button does after its menu).
    void choosePeriod(int periodCode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void setScope(int scope);
    // The sub-classes of the class in the class box; a failed read throws.
    void fillSubClasses();
    void loadSubClasses();
    void pickGoods();
    void confirm();

    StockRangeArgs& args_;
    int scope_ = 0;
    std::unique_ptr<QMenu> periodMenu_;
    QLineEdit* txtPeriod_ = nullptr;
    QToolButton* cmdPeriod_ = nullptr;
    QComboBox* storage_ = nullptr;
    QRadioButton* options_[3] = {};
    QLineEdit* txtIncode_ = nullptr;
    QToolButton* cmdGoods_ = nullptr;
    QLineEdit* txtGoods_ = nullptr;
    QComboBox* class_ = nullptr;
    QComboBox* subClass_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace salon::stock
