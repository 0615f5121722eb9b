#include "dialogscript.h"
#include "uiseam.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest-spi.h>

using namespace salon;

TEST(DialogSeam, ScriptAnswersInTurnAndCatchesTheUnexpected)
{
    {
        test::DialogScript script;
        script.message(QStringLiteral("确认"), ui::Answer::No).input(QStringLiteral("typed"));
        EXPECT_FALSE(ui::AskYesNo(QStringLiteral("是否确认退出本系统？"), QStringLiteral("退出")));
        EXPECT_EQ(ui::InputBox(QStringLiteral("输入")).value_or(QString()), QStringLiteral("typed"));
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(script.shownMessages[0].title, QStringLiteral("退出"));
    }
    EXPECT_NONFATAL_FAILURE(
        {
            test::DialogScript script;
            ui::ShowInfo(QStringLiteral("surprise"));
        },
        "unexpected message box");
    EXPECT_NONFATAL_FAILURE({ test::DialogScript script; script.message(QStringLiteral("never")); }, "never shown");

    // A form whose load wrote "ERROR" is not shown; another is shown through the seam.
    test::DialogScript script;
    script.form([](QDialog& d) { return QDialog::Accepted; });
    QDialog d;
    EXPECT_FALSE(ui::OpenFormModal(d, QStringLiteral("ERROR")));
    EXPECT_TRUE(ui::OpenFormModal(d, QString()));
}

// A form opened while the main window shows stands below its toolbar, inside its work area: one
// placed over the toolbar is moved down, one never placed is centred there, one bigger than the
// screen starts at the screen's top left.
TEST(DialogSeam, FormsOpenInsideTheMainWindowsWorkArea)
{
    QMainWindow main;
    main.addToolBar(QStringLiteral("tools"))->addAction(QStringLiteral("商品"));
    main.setCentralWidget(new QWidget);
    main.setGeometry(0, 0, 1000, 700);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QRect area(main.centralWidget()->mapToGlobal(QPoint(0, 0)), main.centralWidget()->size());
    ASSERT_GT(area.top(), 0);

    QDialog placed, unplaced, big;
    placed.setGeometry(40, 0, 300, 200);
    unplaced.resize(300, 200);
    big.resize(2000, 2000);
    std::vector<QRect> shown;
    test::DialogScript script;
    for (int i = 0; i < 3; ++i)
        script.form([&](QDialog& d) {
            shown.push_back(QRect(d.pos(), d.size()));
            return QDialog::Accepted;
        });
    ui::ShowModal(placed);
    ui::ShowModal(unplaced);
    ui::ShowModal(big);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].topLeft(), QPoint(std::max(40, area.left()), area.top()));
    EXPECT_TRUE(area.contains(shown[0]));
    EXPECT_LE((shown[1].center() - area.center()).manhattanLength(), 2);
    EXPECT_EQ(shown[2].topLeft(), main.screen()->availableGeometry().topLeft());

    // Without a main window a form keeps its own place.
    main.hide();
    QDialog alone;
    alone.setGeometry(40, 0, 300, 200);
    script.form([&](QDialog& d) {
        EXPECT_EQ(d.pos(), QPoint(40, 0));
        return QDialog::Accepted;
    });
    ui::ShowModal(alone);
    EXPECT_TRUE(script.finished());
}

// A form without a maximise button is shown at a fixed size (no resize handle), following its
// layout; one with a maximise button stays resizable.
TEST(DialogSeam, FormsWithoutAMaximiseButtonHaveAFixedSize)
{
    QDialog laidOut, placed, resizable;
    auto* layout = new QVBoxLayout(&laidOut);
    layout->addWidget(new QLabel(QStringLiteral("备注：")));
    placed.resize(320, 200);
    resizable.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resizable.resize(320, 200);
    test::DialogScript script;
    script.form([](QDialog& d) {
        EXPECT_EQ(d.minimumSize(), d.maximumSize());
        EXPECT_EQ(d.size(), d.sizeHint());
        return QDialog::Accepted;
    });
    script.form([](QDialog& d) {
        EXPECT_EQ(d.minimumSize(), QSize(320, 200));
        EXPECT_EQ(d.maximumSize(), QSize(320, 200));
        return QDialog::Accepted;
    });
    script.form([](QDialog& d) {
        EXPECT_NE(d.minimumSize(), d.maximumSize());
        return QDialog::Accepted;
    });
    ui::ShowModal(laidOut);
    ui::ShowModal(placed);
    ui::ShowModal(resizable);
    EXPECT_TRUE(script.finished());
}

// Every window opens inside the free area of its screen, frame included: a modal form placed partly
// below it is moved up, a resizable one taller than the screen is made smaller, a window shown
// directly is moved in as it shows, and one whose own layout grows it once shown stays inside.
TEST(DialogSeam, WindowsOpenInsideTheScreen)
{
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    const auto inside = [&](const QWidget& w) {
        const QRect r = w.frameGeometry();
        return testing::AssertionResult(free.contains(r))
            << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << " outside " << free.width() << "x" << free.height();
    };
    QDialog low, tall;
    low.setGeometry(free.right() - 100, free.bottom() - 50, 300, 200);
    tall.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    tall.setGeometry(free.left() + 10, free.top() + 10, 400, free.height() + 300);
    test::DialogScript script;
    for (int i = 0; i < 2; ++i)
        script.form([&](QDialog& d) {
            EXPECT_TRUE(inside(d));
            d.show();
            QCoreApplication::processEvents();
            EXPECT_TRUE(inside(d));
            d.hide();
            return QDialog::Accepted;
        });
    ui::ShowModal(low);
    ui::ShowModal(tall);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(low.size(), QSize(300, 200));
    EXPECT_LT(tall.height(), free.height());

    QWidget window;
    window.setGeometry(free.left() + 40, free.bottom() - 20, 500, 300);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(inside(window));

    // A fixed-size form whose hidden panel appears after it was shown.
    QDialog growing;
    auto* layout = new QVBoxLayout(&growing);
    layout->addWidget(new QLabel(QStringLiteral("备注：")));
    auto* panel = new QWidget;
    panel->setFixedHeight(free.height() / 2);
    panel->hide();
    layout->addWidget(panel);
    growing.move(free.left() + 20, free.bottom() - growing.sizeHint().height() - 60);
    script.form([&](QDialog& d) {
        d.show();
        QCoreApplication::processEvents();
        panel->show();
        QCoreApplication::processEvents();
        EXPECT_GT(d.height(), free.height() / 2);
        EXPECT_TRUE(inside(d));
        d.hide();
        return QDialog::Accepted;
    });
    ui::ShowModal(growing);
    EXPECT_TRUE(script.finished());
}

// The Qt message box is as wide as its title needs, so the product's name is never cut.
TEST(DialogSeam, AMessageBoxIsAsWideAsItsTitle)
{
    ui::HandlerScope qtDialogs(nullptr);
    const QString title = QStringLiteral("丽姿美容美发管理系统");
    QString shownTitle;
    int width = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        shownTitle = box->windowTitle();
        width = box->width();
        box->buttons().first()->click();
    });
    ui::MsgBox(QStringLiteral("完成。"), ui::Buttons::Ok, ui::Icon::Information, title);
    EXPECT_EQ(shownTitle, title);
    EXPECT_GE(width, ui::TitleWidth(title));
}

// An input box asked for at a place of the screen stands with its top left corner there: a third
// of the screen's width across and half its height down; the typed answer comes back.
TEST(DialogSeam, AnInputBoxStandsWhereItIsAsked)
{
    ui::HandlerScope qtDialogs(nullptr);
    QPoint shownAt;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        shownAt = box->pos();
        box->setTextValue(QStringLiteral("7"));
        box->accept();
    });
    const auto answer = ui::InputBox(QStringLiteral("号码"), QStringLiteral("查找指定进货单"), {}, false, QPointF(1.0 / 3, 0.5));
    EXPECT_EQ(answer.value_or(QString()), QStringLiteral("7"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(shownAt, QPoint(screen.x() + int(screen.width() / 3.0), screen.y() + screen.height() / 2));
}
