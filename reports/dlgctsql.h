#pragma once
// The query wizard "查询导向": edits one report definition (title, query table, basic and general
// conditions, output columns, report settings) in design mode, or only its conditions before a
// report runs (condition-entry mode). 确定 stores it under the window's slot id and closes, 保存
// stores it under the report's own id; either write replaces the whole definition in one
// transaction.
#include "reportdefinition.h"

#include <QDialog>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class QLabel;
class QMenu;

namespace salon::reports {

struct QueryWizardArgs {
    QString ReportId;   // the definition to read
    QString SlotId;     // where 确定 stores it (the report window's slot)
    QString SaveId;     // where 保存 stores it (the report's own id)
    QString TableKey;   // the query table of a definition without a "表" row
    QString Result;     // out: "CANCEL", "OK" after 确定, "ERROR" when loading failed or the right is missing
    QString TableKey2;  // not read
    QString Mode;       // "CONDITION" (any case, blanks ignored): condition entry; else design. "" after closing
};

// A field of the current query table, from the field dictionary.
struct WizardField {
    QString name;    // HZ_XX
    QString column;  // Field_Name
    QString expression;
    int type = 0;    // Field_Type
};

// The value editor of a condition cell: its mode list (the field's special values and "<指定>")
// and, for a value of the user's own, one or two boxes or date and time pickers, by its kind word
// ("日期", "数字范围", "文本", "期间" ..., a range form when the comparison is "范围").
class ConditionValueEditor : public QWidget {
    Q_OBJECT
public:
    ConditionValueEditor(const QString& kind, const QStringList& modes, QWidget* parent);
    ~ConditionValueEditor() override;
    QComboBox* modeBox() const { return mode_; }
    QLineEdit* box(int i) const { return boxes_[i]; }
    // The date picker of side i (the time picker of a time), and the time picker beside it of a
    // date and time.
    QDateTimeEdit* picker(int i) const { return pickers_[i]; }
    QDateTimeEdit* timePicker(int i) const { return timePickers_[i]; }
    // The period kinds' buttons beside the boxes: the accounting-period menu fills the box.
    QToolButton* periodButton(int i) const { return periodButtons_[i]; }
    // The accounting-period menu of the window the panel serves, built on its first use and kept
    // by that window; a panel of its own keeps its own.
    void sharePeriodMenu(std::unique_ptr<QMenu>& menu) { sharedMenu_ = &menu; }
    const QString& kind() const { return kind_; }
    // Shows a value text: one of the modes, or "<指定>" with the text in the boxes or pickers.
    // Answers why the pickers could not read it ("" when they could).
    QString setValue(const QString& text);
    // The value text the editor makes.
    QString value() const;
    // The box or picker in front after the one holding `from` (back: before it), left to right;
    // null past the last (first) one, or when the mode list is in front.
    QWidget* nextControl(const QWidget* from, bool back) const;
    // The width the panel needs for its boxes and pickers to show their values whole, its list's
    // arrow beside them.
    int neededWidth() const;
    // The width of the mode list's arrow, which the controls of a value of one's own leave free.
    static constexpr int kArrowWidth = 21;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void modeChosen();
    void takeFocus(QWidget* w);
    void choosePeriod(int i);
    bool range() const;
    bool pickers() const;
    // The text of side i into its pickers, and the text they make.
    bool showInPickers(int i, const QString& text);
    QString pickedText(int i) const;

    QString kind_;
    QComboBox* mode_ = nullptr;
    QLineEdit* boxes_[2] = {};
    QDateTimeEdit* pickers_[2] = {};
    QDateTimeEdit* timePickers_[2] = {};
    QToolButton* periodButtons_[2] = {};
    std::unique_ptr<QMenu> periodMenu_;
    std::unique_ptr<QMenu>* sharedMenu_ = nullptr;
    QLineEdit* to_ = nullptr;
    QWidget* details_ = nullptr;
};

class DlgCtSQL : public QDialog {
    Q_OBJECT
public:
    explicit DlgCtSQL(QueryWizardArgs& args, QWidget* parent = nullptr);
    ~DlgCtSQL() override;

    // Grid layout: condition grids have columns 0 marker, 1 field, 2 comparison, 3 value, 4 joining
    // word; the output grid has the rows below, one column per output column.
    enum OutputRow { Title = 0, Field, Aggregate, Sort, Display, Total, GroupRule, OutputRows };
    static constexpr int OutputColumns = 29;

    QLineEdit* titleBox() const { return title_; }
    QComboBox* tableBox() const { return table_; }
    QTableWidget* conditionGrid(int i) const { return conditions_[i]; }
    QTableWidget* outputGrid() const { return output_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* insertButton(int i) const { return insert_[i]; }
    QPushButton* deleteButton(int i) const { return delete_[i]; }
    QPushButton* showBasicButton() const { return showBasic_; }
    QToolButton* importButton() const { return import_; }
    QToolButton* settingsButton() const { return settings_; }
    QToolButton* moveButton(int i) const { return move_[i]; }

    bool conditionMode() const { return minRows_ == 6; }
    const QString& queryTableKey() const { return tableKey_; }
    const QVector<WizardField>& fields() const { return fields_; }
    const QString& reportSettings() const { return reportSettings_; }
    // The number of condition rows of a grid (the rows before the new row).
    int conditionCount(int grid) const;

    // The definition the controls hold.
    ReportDefinition definition() const;
    // Checks and stores the definition under an id; false after the message was shown.
    bool saveDefinition(int id);

    // The values the value editor of a condition row offers (special words, then the pick-list).
    QStringList valueChoices(int grid, int row) const;
    // The kind word of the value editor of a condition row; "" when it is a plain list.
    QString valueKind(int grid, int row) const;
    // Empties every row of an output column.
    void clearOutputColumn(int column);

private:
    friend class WizardDelegate;
    void build();
    void load();
    bool loadDefinition(int id);
    void showDefinition(const ReportDefinition& d);
    void loadFieldList(const QString& tableKey);
    void tableChosen();
    void resetConditions(int grid);
    void resetOutput();
    void ensureConditionRows(int grid);
    // Hands an open cell editor's value to its grid and closes it, the current cell unchanged.
    static void commitEditor(QTableWidget* g);
    // The same for the open editor of any of the three grids.
    void commitEditors();
    void drawMarker(int grid);
    // Runs a change of a grid's rows that answers the row to make current, opening no editor.
    void changeRowsQuietly(int grid, const std::function<int()>& change);
    void insertCondition(int grid);
    void deleteCondition(int grid);
    void toggleBasic();
    void moveColumn(int how);
    // Numbers the output columns plainly, the one given (none: -1) as ←n→.
    void markOutputColumn(int column);
    void importDefinition();
    void editSettings();
    void confirm();
    void updateCaption(int id);
    const WizardField* fieldOf(const QString& name) const;
    QStringList pickList(int grid, int row) const;
    void fieldChosenInOutput(int column);
    void fieldClickedInOutput(int column, const QString& text, int type);
    void conditionFieldChanged(int grid, int row, int column);

    QueryWizardArgs& args_;
    int reportId_ = 0, slotId_ = 0, saveId_ = 0;
    int minRows_ = 3;
    // The condition rows of each grid: the rows before the new row.
    int counted_[2] = {};
    // The administrators of 制单人_, kept once two or more names were listed.
    mutable QStringList users_;
    // Set when a value list could not be read (its message shown).
    mutable bool listFailed_ = false;
    QString tableKey_, tableName_, printSettings_, reportSettings_;
    QVector<WizardField> fields_;
    // A size read from the definition: the pixels it was shown with and the twips it was stored
    // with, so that a size the user left alone is stored again as it was (pixels -1: none read).
    struct StoredSize {
        int pixels = -1, twips = 0;
        int twipsFor(int shown) const { return shown == pixels ? twips : shown * 15; }
    };
    StoredSize titleHeight_;
    QVector<StoredSize> widths_;  // by output column, moved with its column

    QWidget* band_ = nullptr;  // the upper band: title, table, buttons and condition grids
    QLineEdit* title_ = nullptr;
    QComboBox* table_ = nullptr;
    QToolButton *import_ = nullptr, *settings_ = nullptr;
    QToolButton* move_[4] = {};
    QPushButton *ok_ = nullptr, *save_ = nullptr, *cancel_ = nullptr, *showBasic_ = nullptr;
    QPushButton* insert_[2] = {};
    QPushButton* delete_[2] = {};
    QTableWidget* conditions_[2] = {};
    QTableWidget* output_ = nullptr;
    QLabel *tableLabel_ = nullptr, *outputLabel_ = nullptr, *settingsLabel_ = nullptr;
    // The bar between the bands: it takes the focus when a condition grid scrolls.
    QPushButton* separator_ = nullptr;
    // The transfer box behind the output grid: it takes the focus when the grid scrolls.
    QLineEdit* transfer_ = nullptr;
    // The accounting-period menu of the period cells, kept from its first use until the wizard closes.
    std::unique_ptr<QMenu> periodMenu_;
};

// Opens the wizard as the report viewer does: loads it and shows it modally unless the load failed.
// Returns args.Result.
QString OpenQueryWizard(QueryWizardArgs& args, QWidget* parent = nullptr);

} // namespace salon::reports
