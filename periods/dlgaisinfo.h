#pragma once
// The properties dialog "帐套属性": the identity and the calendar of the open account set, read once
// when it opens. It changes nothing and stays open beside the other windows.
#include <QDialog>
#include <QString>

class QLabel;

namespace salon {

// "" on entry and after a load; "ERROR" when the dialog refused to open or failed.
struct AisInfoArgsRecord {
    QString Result;
};
AisInfoArgsRecord& AisInfoArgs();

// Value labels (object names): lblTitle, lblPrjName, lblFileName, lblVersion, lblType, lblDesigner,
// lblCtDate, lblPeriods, lblStartYear, lblCurrYear, lblStartPeriod, lblCurrPeriod; buttons
// CmdClose ("关闭") and CmdCancel ("取消").
class dlgAisInfo : public QDialog {
    Q_OBJECT
public:
    explicit dlgAisInfo(QWidget* parent = nullptr);
    QString value(const char* label) const;

private:
    void build();
    // The message of a refused load ("" when loaded); a database error's description in `pending`.
    QString load(QString& pending);
};

// The command 帐套属性: a modeless dialog (deleted when closed), or nullptr when loading refused.
dlgAisInfo* OpenAisInfo(QWidget* parent = nullptr);

} // namespace salon
