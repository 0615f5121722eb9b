#pragma once
// The goods record dialog dlgGoods_Dlg: one stock goods item with its prices, commissions, flags,
// stock totals and the opening stock of every warehouse. It writes nothing: on OK the values and
// the warehouse quantities go back to the goods list, which stores them in one transaction.
#include "goodscatalogue.h"

#include <QDialog>
#include <QVector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace salon {

struct GoodsDialogArgs {
    QString Mode;   // "增加" or "修改"
    QString Kind;   // the list's kind word in; "OK" or "CANCEL" out, "CLASSUPDATE" appended when classes changed
    QString Top, Left;
    QString Flag;   // "N" on add, the item's FFlag on edit
    QStringList Values;  // 29 values: rows 1 to 29 of the stock goods' field map
    QVector<WarehouseQty> Stock;  // out: the quantity per warehouse of the dialog's grid
    // In: shown again after its save failed: what was typed stays (no next code is proposed, the
    // grid shows Stock where it names a warehouse).
    bool Again = false;
};
GoodsDialogArgs& GoodsDialogArgsRecord();

class dlgGoods_Dlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int FieldCount = 29;
    explicit dlgGoods_Dlg(GoodsDialogArgs& args, QWidget* parent = nullptr);
    ~dlgGoods_Dlg() override;

    QLineEdit* field(int i) const { return fields_.value(i); }
    QTableWidget* warehouses() const { return grid_; }
    // Validates and formats a changed box and keeps the dependent boxes in step.
    bool FormatNumericField(int index);
    void Save();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int r) override;

private:
    void fillSubClasses();
    void loadWarehouseGrid();
    void gridChanged();
    void focusByCode(int code);
    // Makes the quantity of a warehouse row current, its editor open unless the item is referenced.
    void enterWarehouseRow(int row);
    // Opens the editor of the current cell when it is a quantity the item may change.
    void openCellEditor();
    void openClassList(bool subClasses);
    QString roundText(const QString& text, const char* setting) const;

    GoodsDialogArgs& args_;
    QVector<QLineEdit*> fields_;
    QVector<bool> changed_;
    QComboBox* cboClass_ = nullptr;
    QComboBox* cboSubClass_ = nullptr;
    QComboBox* cboProperty_ = nullptr;
    QCheckBox* chkEditPrice_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    bool classesEdited_ = false;
    bool filling_ = false;
    bool underMessage_ = false;  // deactivated by a message box the dialog showed
    QHash<QObject*, std::pair<int, int>> nav_;  // control → (next code, previous code)
};

} // namespace salon
