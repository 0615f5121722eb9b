// Every command word that the programs offer (Merolin's menus, toolbar and navigation page, the
// board's toolbar, menus, line buttons and desk popup) reaches a handler. The words whose forms are
// built by the back-office work still to come are listed here by name, so none is forgotten; no
// other word may answer "功能尚未提供".
#include "boardcommands.h"
#include "catalogue.h"
#include "deskboardcommands.h"
#include "dispatcher.h"
#include "frmmain.h"
#include "globals.h"
#include "programs.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace salon;

namespace {

// The back office's words still waiting for their forms: none now.
const QSet<QString> kWaiting{
};

// The word a menu caption sends: its text up to the first "(" (the dispatcher's own reduction).
QString sentWord(const QString& caption) { return ReduceCommandWord(caption); }

// "" when the word reaches a handler (or is an action of the main window), else why not.
QString fault(const QString& word)
{
    const CommandWord* w = FindCommandWord(word);
    if (!w) return QStringLiteral("not a word of the dispatcher: nothing would happen");
    if (w->form.isEmpty()) return {};
    if (IsCommandConnected(w->canonical)) return {};
    if (kWaiting.contains(w->canonical)) return {};
    return QStringLiteral("answers 功能尚未提供");
}

void collectMenu(QMenu* menu, QStringList& out)
{
    for (QAction* a : menu->actions()) {
        if (a->menu()) collectMenu(a->menu(), out);
        else if (!a->isSeparator() && !a->text().isEmpty()) out << a->text();
    }
}

} // namespace

TEST(CommandWords, EveryWordOfTheBackOfficeReachesAHandler)
{
    for (const QString& desk : {QString(), QStringLiteral("手牌")}) {
        G().DeskWord = desk;
        ResetCommandRegistry();
        SetUpBackOffice();
        QStringList words;
        {
            frmMain main;
            for (QAction* pad : main.menuBar()->actions()) {
                if (pad->menu()) collectMenu(pad->menu(), words);
                else words << pad->text();
            }
            for (QToolBar* bar : main.findChildren<QToolBar*>())
                for (QAction* a : bar->actions())
                    if (!a->isSeparator()) words << a->data().toString();
        }
        // The look menus and the navigation page show the function catalogue; its report entries
        // open the report centre.
        BuildFunctionCatalogue();
        for (const FunctionEntry& e : FunctionCatalogue())
            words << (e.Rights.startsWith(QStringLiteral("RP")) ? QStringLiteral("报表中心") : e.Caption);
        words << QStringLiteral("退出系统") << QStringLiteral("业务导航");

        QStringList faults;
        for (const QString& caption : words) {
            const QString word = sentWord(caption);
            if (word.startsWith(u'&') || word.isEmpty()) continue;  // the window list of the 窗口 menu
            const QString why = fault(word);
            if (!why.isEmpty()) faults << word + QStringLiteral(": ") + why;
        }
        EXPECT_TRUE(faults.isEmpty()) << "desk word '" << desk.toStdString() << "':\n"
                                      << faults.join(u'\n').toStdString();
    }
    // The list of waiting words names only words of the dispatcher that are still unconnected.
    for (const QString& w : kWaiting) {
        EXPECT_TRUE(FindCommandWord(w)) << w.toStdString();
        EXPECT_FALSE(IsCommandConnected(w)) << w.toStdString() << " is built: take it off the waiting list";
    }
}

TEST(CommandWords, EveryCommandOfTheBoardReachesAHandler)
{
    ResetBoardCommands();
    ResetCommandRegistry();
    SetUpFrontDesk();
    RegisterDeskBoardCommands();  // as the board does when the program makes it
    QStringList faults;
    const auto check = [&](const QString& key) {
        if (!IsBoardCommandConnected(key)) faults << key;
    };
    for (const BoardToolButton& b : BoardToolbar()) {
        if (b.key.isEmpty()) continue;
        check(b.key);
        for (const BoardMenuItem& item : b.menu)
            if (!item.key.isEmpty() && !item.hidden) check(MenuCommandKey(b.key, item.key));
    }
    for (int i = 0; i < LineButtonCaptions().size(); ++i)
        if (!LineButtonHidden(i)) check(LineButtonKey(i));
    for (int id : {4, 5, 7, 8}) check(DeskPopupKey(id));
    check(kCashDrawerKey);
    check(kIconDoubleClickKey);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    // The front desk shows stored stock bills from its reports only: it has no words for new ones.
    for (const char* word : {"库存盘点", "存货调价"}) EXPECT_FALSE(IsCommandConnected(QString::fromUtf8(word))) << word;
}

// Qt's own dialogs (print, file, the standard buttons) speak Chinese: the programs load Qt's
// translations as they start.
TEST(QtTranslations, QtsOwnDialogsSpeakChinese)
{
    ASSERT_TRUE(LoadQtTranslations(*QCoreApplication::instance()));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    EXPECT_NE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Print"));
}
