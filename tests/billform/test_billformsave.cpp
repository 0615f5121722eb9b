#include "aisconnection.h"
#include "billformsave.h"
#include "enginetest.h"

#include <stdexcept>

using namespace salon;
using billform::PostingOutcome;
using billform::PostingTexts;
using billform::RunPosting;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace

// The one frame every posting runs in: what it commits, what it rolls back, and the words it fails with.
class PostingFrame : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        use_ = std::make_unique<AisUse>(false);
        ASSERT_TRUE(use_->ok());
        c().exec(S("DROP TABLE IF EXISTS TFrame"));
        c().exec(S("CREATE TABLE TFrame (FNum INTEGER NOT NULL PRIMARY KEY)"));
    }
    void TearDown() override
    {
        if (use_) c().exec(S("DROP TABLE IF EXISTS TFrame"));
        use_.reset();
        test::EngineTest::TearDown();
    }
    Connection& c() { return AisConnection(); }
    int rows() { return c().scalar(S("SELECT COUNT(*) FROM TFrame")).toInt(); }

    std::unique_ptr<AisUse> use_;
};

TEST_P(PostingFrame, CommitsASuccessAndRollsBackEveryFailure)
{
    PostingTexts texts;
    texts.failureOf = [](const std::exception& e) { return S("写入失败！\r\n") + billform::PostingExceptionText(e); };
    texts.commitRefused = [](const QString& detail) { return S("提交失败！\r\n") + detail; };
    struct Case {
        const char* name;
        std::function<bool(QString&)> after;  // runs after the body's one insert
        bool ok;
        const char* failure;  // its start
    };
    const Case cases[] = {
        {"success", [](QString&) { return true; }, true, ""},
        {"refused by the body", [](QString& f) { f = S("数量不足！"); return false; }, false, "数量不足！"},
        {"refused without a word", [](QString&) { return false; }, false, ""},
        {"a database error", [this](QString&) { c().exec(S("INSERT INTO TFrame (FNum) VALUES (1)")); return true; }, false,
         "写入失败！\r\n"},
        {"another exception", [](QString&) -> bool { throw std::runtime_error("boom"); }, false, "写入失败！\r\nboom"},
        {"an exception of no known kind", [](QString&) -> bool { throw 7; }, false, "保存单据时发生未知错误！"},
    };
    int expected = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const PostingOutcome out = RunPosting(c(), true, [&](QString& failure) {
            c().exec(S("INSERT INTO TFrame (FNum) VALUES (1)"));
            return k.after(failure);
        }, texts);
        EXPECT_EQ(out.ok, k.ok);
        if (*k.failure) EXPECT_TRUE(out.failure.startsWith(S(k.failure))) << out.failure.toStdString();
        else EXPECT_TRUE(out.failure.isEmpty()) << out.failure.toStdString();
        EXPECT_FALSE(c().inTransaction());
        EXPECT_EQ(TransactionState(), k.ok ? S("COMMIT") : S("ROLL"));
        if (k.ok) ++expected;
        EXPECT_EQ(rows(), expected);
        c().exec(S("DELETE FROM TFrame"));
        expected = 0;
    }

    // In the caller's transaction the frame neither commits nor rolls back: the caller ends it.
    c().begin();
    const PostingOutcome inner = RunPosting(c(), false, [&](QString& failure) {
        c().exec(S("INSERT INTO TFrame (FNum) VALUES (2)"));
        failure = S("数量不足！");
        return false;
    }, texts);
    EXPECT_FALSE(inner.ok);
    EXPECT_TRUE(c().inTransaction());
    EXPECT_EQ(rows(), 1);
    c().rollback();
    EXPECT_EQ(rows(), 0);
}

SALON_ENGINE_TESTS(PostingFrame);

// A bill save whose transaction cannot begin runs none of its steps, tells the database's text
// under an empty first line, and rolls back nothing: the transaction it met stays as it was.
TEST_P(PostingFrame, ASaveThatCannotBeginSaysSoUnderAnEmptyLineAndRollsNothingBack)
{
    c().begin();
    c().exec(S("INSERT INTO TFrame (FNum) VALUES (3)"));
    bool ran = false;
    const billform::BillSaveResult r = billform::RunBillSave(c(), 202612, [&](billform::BillSave&, billform::BillSaveResult&) {
        ran = true;
        return true;
    });
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(ran);
    EXPECT_EQ(r.message, S("\r\n已经有一个事务在进行。"));
    EXPECT_TRUE(c().inTransaction());
    EXPECT_EQ(rows(), 1);
    c().rollback();
    EXPECT_EQ(rows(), 0);
}
