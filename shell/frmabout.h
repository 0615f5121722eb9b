#pragma once
// The About box (product name and version, the branding's company, contact text and logo) and the
// wait box that asks the user to wait while its caller does long work.
#include <QDialog>
#include <QString>
#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace salon {

// Controls (object names): lblTitle, lblVersion, ImgBT, Label3, LabCorpName, txtCorpInfo,
// lblDisclaimer, cmdOK. Shown modally with the main window as owner.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    // True when the branding's logo is shown.
    bool hasLogo() const { return hasLogo_; }

private:
    void loadBranding();

    QLabel* logo_ = nullptr;
    QLabel* corpName_ = nullptr;
    QPlainTextEdit* corpInfo_ = nullptr;
    bool hasLogo_ = false;
};

// The wait box's parameter record: empty fields keep the built-in text, font and size.
struct WaitArgsRecord {
    QString Text;
    QString FontName;
    QString FontSize;  // points, as a number in text
};

WaitArgsRecord& WaitArgs();

// The wait box: borderless, a small picture and the message line lblBT. Reads WaitArgs when it is
// built and empties it when it goes.
class FrmWait : public QWidget {
    Q_OBJECT
public:
    explicit FrmWait(QWidget* parent = nullptr);
    ~FrmWait() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* message_ = nullptr;
};
using frmWait = FrmWait;

// Shows the wait box at once, painted before the work starts, for as long as the object lives (so
// it also goes after a failure). An empty text keeps what WaitArgs holds.
class WaitBox {
public:
    explicit WaitBox(const QString& text = {});
    ~WaitBox();
    WaitBox(const WaitBox&) = delete;
    WaitBox& operator=(const WaitBox&) = delete;
    FrmWait* form() const { return form_; }

private:
    FrmWait* form_ = nullptr;
};

// Makes the wait box the one the long work of the programs shows (ui::WaitScope).
void InstallWaitBox();

} // namespace salon
