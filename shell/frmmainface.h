#pragma once
// The business navigation page "业务导航": a picture board inside the main window with the
// operator's function groups on the left, the function buttons of the selected group in a grid
// and, below them, the report area (the group's report strip, or the large report-centre panel).
// Places and sizes are kept in twips, as the board is designed, and shown at 15 twips a pixel.
#include "catalogue.h"
#include "mainform.h"

#include <QPixmap>
#include <QRect>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <functional>

class QFrame;
class QLabel;

namespace salon {

// The page's own reports (IDs 100 to 299) the operator may use. Element 0 holds no report; the
// reports follow from 1 in ascending ID.
QVector<ReportScheme>& NavReportButtons();

// The pictures of the board: the button pictures of the catalogue's picture numbers, the group
// markers (20, 21), the report panels (82, 83, 88, 89) and the default background (90).
QPixmap NavPicture(int number);

// Controls (object names): PicMain, PicFocus, lblSoftName, LineBegin, LineBegin2; per element n
// LblMain_n, ImgBall_n, LineMain_n, LineMain2_n, ImgButton_n, LblButton_n; the report area
// PicReport_0, LabReportBT_0, ImgRep_n, LblRep_n. Element 0 of the button and slot arrays is a
// hidden template; the label's "tag" property holds its Tag.
class FrmMainFace : public QWidget, public NavigationFormInterface {
    Q_OBJECT
public:
    explicit FrmMainFace(QWidget* parent = nullptr);
    ~FrmMainFace() override;

    // Lays the current group out again.
    void DefRefresh() override;
    // Rebuilds NavReportButtons from OUTINI.
    void LoadOUTINI_MainFace() override;
    void Activate() override;
    // "报表区域": the report popup, answering "打开报表", "设计报表", "删除报表" or "" when dismissed.
    // Any other text is returned unchanged. pnX, pnY shift the popup from the cursor (NoOffset: none).
    QString fMenuRight2(const QString& psOpt, int pnX, int pnY);

    // A click of the operator on group label k. Selecting "关    闭" this way sends "退出系统".
    void clickGroup(int k);
    // Selects group k (-1: the default group, -2: the current one) without sending anything.
    void selectGroup(int k);

    // The grid of the function buttons for `count` buttons of the group.
    void SetButtonGrid(int count, int groupId);

    // The report area.
    void SetReportGrid(bool forReportCentre);
    void ShowGroupReports(int groupId);
    void ShowReportCentre(int groupId);
    void OpenReport(const QString& mode, int reportId);
    void RunReportCommand(const QString& command, int reportId);

    int layoutVariant() const { return layoutVariant_; }
    int currentGroup() const { return currentGroup_; }
    int groupPitch() const { return groupPitch_; }
    int reportCentreSlots() const { return reportCentreSlots_; }
    bool accountSetStarted() const { return started_; }
    QStringList groupCaptions() const;
    // Captions and tags of the function buttons / report slots shown, in order (elements 1 up).
    QStringList buttonCaptions() const;
    QStringList buttonTags() const;
    QStringList reportSlotCaptions() const;
    QList<int> reportSlotIds() const;
    // Twips: the places of button n and report slot n.
    QPoint ButtonCell(int n) const;
    QPoint ReportSlotCell(int n) const;
    int buttonColumns() const { return btnColumns_; }
    int buttonColumnGap() const { return btnColumnGap_; }
    int buttonRowGap() const { return btnRowGap_; }

    // Shows a popup of the given items and answers the chosen one ("" when dismissed). Tests put
    // their own in place of the menu at the cursor.
    using PopupChooser = std::function<QString(const QStringList& items)>;
    static void setPopupChooser(PopupChooser chooser);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Pair {
        QLabel* img = nullptr;
        QLabel* lbl = nullptr;
    };
    struct Rect {
        int left = 0, top = 0, width = 0, height = 0;
    };
    struct Line {
        QFrame* widget = nullptr;
        int x1 = 0, x2 = 0, y = 0;
    };

    void buildControls();
    void readBranding(bool& drawLogo, QRect& logo, QPixmap& logoPicture);
    void applyLayout();
    void buildGroups();
    void layoutGroupColumn();
    void AddGroupLabel(const QString& caption, int groupId);
    void placeLine(Line& line);
    void placeGroupLabel(int k);
    int CountGroupEntries(const QString& caption) const;
    void AddFunctionButton(int n, const QString& caption, int pictureNumber, const QString& tag);
    void AddReportSlot(int n, const QString& title, int reportId);
    void showReports(int groupId, bool reportCentre);
    void unloadButtons();
    void unloadReportSlots();
    void HoverButton(int n);
    void HoverReportSlot(int n);
    void buttonMouseUp(int n, Qt::MouseButton button);
    void slotMouseUp(int n, Qt::MouseButton button);
    void layGroup(int k);
    static void setGeometryTw(QWidget* w, int left, int top, int width, int height);

    QWidget* picMain_ = nullptr;
    QLabel* picMainBack_ = nullptr;
    QWidget* picFocus_ = nullptr;
    QLabel* lblSoftName_ = nullptr;
    QLabel* picReport_ = nullptr;
    QLabel* labReportBT_ = nullptr;
    QPixmap background_;
    Line lineBegin_, lineBegin2_;
    QVector<QLabel*> lblMain_, imgBall_;
    QVector<Line> lineMain_, lineMain2_;
    QVector<Pair> buttons_;
    QVector<Pair> reps_;
    QPixmap panelStrip_, panelCentre_;  // pictures 82 and 83 (88, 89 in the 640 layouts)

    int layoutVariant_ = 800;
    int currentGroup_ = 0;
    int groupPitch_ = 450;
    int groupColumnHeight_ = 4800;
    int reportCentreSlots_ = 27;
    int picMainWidth_ = 11760, picMainHeight_ = 7080;
    Rect stripRect_, centreRect_;
    int btnTop_ = 0, btnLeft_ = 0, btnColumns_ = 4, btnColumnGap_ = 0, btnRowGap_ = 0, btnWidth_ = 825, btnGap_ = 15,
        btnCellHeight_ = 1050;
    int repTop_ = 0, repLeft_ = 0, repColumnGap_ = 100, repRowGap_ = 70, repGap_ = 75, repSlotWidth_ = 0,
        repRowHeight_ = 225;
    Rect imgRep0_{1470, 195, 225, 225}, lblRep0_{1770, 210, 2280, 195};
    Rect imgButton0_{2490, 1965, 825, 825}, lblButton0_{2490, 2805, 855, 210};
    Rect lblMain0_{120, 1350, 1920, 210}, imgBall0_{-30, 840, 570, 315};
    int hoveredButton_ = 0;
    int hoveredSlot_ = 0;
    bool started_ = false;
    bool loading_ = true;
};

} // namespace salon
