#pragma once
// The record dialog dlgSet_Dlg: the one modal form through which the list windows and rule forms
// add, edit or show a single record of any kind of the kind catalogue. The opener names the kind and
// the mode in RecordDialogArgs; the dialog lays out one label and box per slot, fills its lists from
// the account set, filters and checks what is typed, and hands the values back. It never writes the
// database.
//
// Controls (object names): LblField_i, txtField_i (the slots), CboField_k, CboField2_k, chkField_k,
// txtPassword_k (laid over slots), FrameButton with Cmd_0 (OK) and Cmd_1 (cancel), Cmd_2 (the goods
// lookup of the package line), CboH and LabH (the formula variables).
#include "aisconnection.h"
#include "kinds.h"
#include "recorddialogargs.h"

#include <QComboBox>
#include <QDialog>
#include <QWheelEvent>
#include <QHash>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace salon {

// Runs the record dialog as every opener does: loads it from args, shows it modally unless loading
// answered "ERROR", and returns the result word ("OK", "CANCEL" or "ERROR"), also left in args.Kind.
QString RunRecordDialog(RecordDialogArgs& args, QWidget* parent = nullptr);
// Installs RunRecordDialog behind OpenRecordDialog (recorddialogargs.h); the programs call it once.
void RegisterRecordDialog();

// The goods picker the package line opens (F3): given the code typed so far, returns the code of the
// row current when it closed (also after it failed to load: then no row, ""); std::nullopt looks
// nothing up. By default the goods list window in its picking mode; tests may put another in its place.
using GoodsPicker = std::function<std::optional<QString>(const QString& code)>;
void SetGoodsPicker(GoodsPicker picker);

// A list laid over a slot; a locked one keeps its entry against the popup and the mouse wheel (its
// keys are taken by the dialog's key filter).
class SlotCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    bool locked = false;
    void showPopup() override
    {
        if (!locked) QComboBox::showPopup();
    }

protected:
    void wheelEvent(QWheelEvent* e) override
    {
        if (locked)
            e->ignore();
        else
            QComboBox::wheelEvent(e);
    }
};

class dlgSet_Dlg : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog; a failure shows its message and writes "ERROR" into args.Kind.
    explicit dlgSet_Dlg(RecordDialogArgs& args, QWidget* parent = nullptr);

    void accept() override;
    void reject() override;
    void done(int r) override;

    // For the field layouts of the catalogue.
    QLabel* label(int i) const { return labels_.value(i); }
    QLineEdit* box(int i) const { return boxes_.value(i); }
    SlotCombo* cbo(int k) const { return cbo_.value(k); }
    SlotCombo* cbo2(int k) const { return cbo2_.value(k); }
    QCheckBox* chk(int k) const { return chk_.value(k); }
    QPushButton* cmd(int i) const;
    QWidget* frame() const { return frame_; }
    const QString& mode() const { return mode_; }
    const QString& kind() const { return kind_; }
    const RecordDialogArgs& args() const { return args_; }
    double charUnit() const { return charUnit_; }
    // Geometry in twips (15 twips to a pixel).
    static int px(double twips);
    static double twipsOf(int pixels);
    void moveTw(QWidget* w, double left, double top);
    void resizeFormTw(double width, double height);
    double leftTw(const QWidget* w) const;
    double topTw(const QWidget* w) const;
    double widthTw(const QWidget* w) const;
    double heightTw(const QWidget* w) const;
    // The Enter link of a control.
    void setEnter(QWidget* w, int code);
    int enterOf(const QWidget* w) const;
    // One more label of LblField after the slots.
    QLabel* addLabel(const QString& text, double left, double top, double fontSize = 0, bool bold = false);
    // Shows the formula-variable list under the formula in `slot`.
    void showFormulaList(int slot);

    // Moves the focus to the control a code names (Enter links).
    void FocusControlCode(int code);
    void FocusSlot(int i);
    bool ValidateRecordFields();
    bool LookUpGoodsCode(const QString& code);
    // Refills the sub-class list of the goods kinds for the class shown; a read error while the
    // dialog loads ends the load.
    void refillSubClasses();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* e) override;

private:
    void load();
    void applyKind();
    void fitEntries(QComboBox* list, const QStringList& entries);
    void applySlot(const masterdata::SlotSpec& s);
    void applyOver(const masterdata::OverSpec& o);
    void fillList(QComboBox* list, const masterdata::OverSpec& o);
    QWidget* overWidget(const masterdata::OverSpec& o) const;
    QWidget* controlOf(int code) const;
    QLineEdit* newBox(int i);
    QLabel* newLabel(int i);
    void enterSteps(int i);
    void onListChanged(int overIndex, bool picked);
    void onCheck(int overIndex, bool ticked);
    void cardStateChecks(SlotCombo* list);
    void okClicked();
    void lookupButton();
    void raiseAddCode();
    bool isGoodsKind() const;

    RecordDialogArgs& args_;
    std::unique_ptr<AisUse> use_;  // the shared connection the lists are read over
    QString mode_, kind_;
    const masterdata::KindSpec* spec_ = nullptr;
    int fieldCount_ = 0, rowsPerColumn_ = 7, rowGap_ = 200, columnOffset_ = 3700;
    double charUnit_ = 825.0 / 8;
    QVector<QLabel*> labels_;
    QVector<QLineEdit*> boxes_;
    QHash<int, SlotCombo*> cbo_, cbo2_;
    QHash<int, QCheckBox*> chk_;
    QHash<int, QLineEdit*> passwords_;
    QHash<QObject*, int> overOf_;  // control → index into spec_->overs
    QWidget* frame_ = nullptr;
    QPushButton* cmd_[3] = {};
    QComboBox* cboH_ = nullptr;
    QLabel* labH_ = nullptr;
    int formulaSlot_ = -1;
    int refusedSlot_ = 0;  // the slot a refused OK puts the focus on
    int nextLabel_ = 0;
    bool passwordEdited_ = false;
    bool settingBack_ = false;
    bool loading_ = false;  // a read error ends the load instead of its own message
    bool underOwnWindow_ = false;  // deactivated by a window opened over the dialog
    QString lookedUpCode_;  // the goods code the package line holds from its last lookup
};

} // namespace salon
