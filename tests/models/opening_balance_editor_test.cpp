#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "data/tallivar_error.h"
#include "models/opening_balance_editor.h"
#include "support/staged_session.h"

namespace {

using Editor = OpeningBalanceEditor;

Money cents(qint64 c) { return Money::fromCents(c); }

// A staged row as the editor finds it.
struct Staged {
    bool opngbalrec = false;
    const char* delflag = "";
    qint64 amountCents = 10000;
    const char* xtype = "C";
    bool wasanOBrec = false;
    const char* cleared = "";
};

NewTran stagedRow(const Staged& s) {
    return NewTran{.beginrec = 2,
                   .wasanOBrec = s.wasanOBrec,
                   .paidto = s.opngbalrec ? "Opening Balance" : "Shop",
                   .AMOUNT = cents(s.amountCents),
                   .cheqdt = QDate(2005, 1, 1),
                   .cleared = s.cleared,
                   .xType = s.xtype,
                   .opngbalrec = s.opngbalrec,
                   .delflag = s.delflag};
}

const Message ClearedWarning{
    QStringLiteral("WARNING"),
    QStringLiteral("Check the setting of the CLEARED checkbox before saving your changes"), Icon::Question};

const Message AppendRefusal{QStringLiteral("Warning"),
                            QStringLiteral("This option is not permitted when appending data\n"
                                           "to an account which already has transactions\n\n"
                                           "Instead, you should choose the option:\nIgnore"),
                            Icon::Question};

void expectMessage(const Message& actual, const Message& expected) {
    EXPECT_EQ(actual.title, expected.title);
    EXPECT_EQ(actual.text, expected.text);
    EXPECT_EQ(actual.icon, expected.icon);
}

struct EditorFixture : StagedSessionFixture {
    std::unique_ptr<Editor> editor;
    int closes = 0;

    // Stages the row alone and opens the editor on it with the listing's sequence number.
    Editor& open(const Staged& s, int seq, bool addingMore = false) {
        store().clear();
        const qint64 recno = stage(stagedRow(s));
        editor = std::make_unique<Editor>(session(), screenServices(), recno, seq, addingMore);
        QObject::connect(editor.get(), &ScreenModel::closeRequested, [this] { ++closes; });
        editor->open();
        return *editor;
    }
    ScreenState& state() { return editor->state(); }
    std::vector<int> enabledOptions() {
        std::vector<int> out;
        for (int option = 1; option <= 5; ++option)
            if (state().isEnabled(QStringLiteral("OG_%1").arg(option))) out.push_back(option);
        return out;
    }
    NewTran row() { return *store().transaction(editor->props().oTRrecno); }
};

}  // namespace

TEST_F(EditorFixture, OpensModelessWithItsArgumentsAndFixedTexts) {
    Editor& e = open({.opngbalrec = true, .cleared = "*"}, 1, true);
    EXPECT_EQ(e.name(), "BS419S04");
    EXPECT_FALSE(e.isModal());
    EXPECT_EQ(e.caption(), "How Import should deal with this Opening Balance - BS419S04");
    EXPECT_EQ(e.props().oTRrecno, 1);
    EXPECT_EQ(e.props().OBRecSeq, 1);
    EXPECT_TRUE(e.props().addingMore);
    EXPECT_EQ(e.props().beginrec, 2);
    EXPECT_EQ(e.props().Ocleared, "*");
    EXPECT_EQ(state().text("BankDesc"), "Checking");
    const std::pair<const char*, const char*> texts[] = {
        {"lblImporting", "Importing Transactions to"},
        {"lblViewQif", "View QIF data record"},
        {"lblDetails", "  Details as found in QIF file"},
        {"lblQifTrans", "QIF transaction"},
        {"lblAmount", "Opening balance amount"},
        {"lblOGhead", "How Import should deal with this transaction"},
        {"lblTransType", "Transaction Type"},
        {"OG_1", "Add as a transaction"},
        {"lblAllTypes", "ALL types"},
        {"OG_2", "As Opening Balance in Account profile "},
        {"lblOpBal2", "Opening balance"},
        {"OG_3", "Ignore (Recommended if Zero value)"},
        {"lblOpBal3", "Opening balance"},
        {"OG_4", "Add to first opening balance "},
        {"lblOpBal4", "Opening balance"},
        {"OG_5", "Problem. Choose an option above"},
        {"lblOpBal5", "Opening balance"},
        {"chkCleared", "Cleared"},
        {"cmdApply", "Apply"},
        {"ESCAPE", "Close"},
    };
    for (const auto& [name, text] : texts) EXPECT_EQ(state().text(name), text) << name;
    EXPECT_FALSE(state().isEnabled("amount"));
    EXPECT_TRUE(dialogs.messages.empty());
}

// Every way the editor can open: the heading and its colour, the amount, the option the group
// stands on, the options offered, and the Cleared box. An option not offered is not taken.
TEST_F(EditorFixture, EachOpeningCaseOffersTheOptionsThatFitTheRecord) {
    struct Case {
        const char* name;
        Staged staged;
        int seq;
        const char* heading;  // nullptr: heading, amount label and amount hidden
        HeadingColour colour;
        const char* amount;
        int option;
        std::vector<int> enabled;
        std::optional<bool> ticked;  // empty: the Cleared box is hidden
    };
    const HeadingColour Plain = HeadingColour::Plain, Red = HeadingColour::Red;
    const Case cases[] = {
        {"first",
         {.opngbalrec = true, .amountCents = 50000},
         1,
         "This IS the FIRST opening balance record",
         Plain,
         "500.00",
         2,
         {1, 2, 3},
         {}},
        {"first, a debit",
         {.opngbalrec = true, .amountCents = 700, .xtype = "D"},
         1,
         "This IS the FIRST opening balance record",
         Plain,
         "-7.00",
         2,
         {1, 2, 3},
         {}},
        {"ignored first",
         {.opngbalrec = true, .delflag = "D"},
         1,
         "IGNORED FIRST opening balance record",
         Red,
         "100.00",
         3,
         {1, 2, 3},
         {}},
        {"further, added to the first",
         {.opngbalrec = true, .delflag = "P", .amountCents = 2500},
         2,
         "ANOTHER opening balance record",
         Red,
         "25.00",
         4,
         {1, 3, 4},
         {}},
        {"further, ignored",
         {.opngbalrec = true, .delflag = "D", .amountCents = 2500},
         3,
         "ANOTHER opening balance record",
         Red,
         "25.00",
         3,
         {1, 3, 4},
         {}},
        {"further, ignored, nought",
         {.opngbalrec = true, .delflag = "D", .amountCents = 0},
         2,
         "ANOTHER opening balance record",
         Red,
         "0.00",
         3,
         {1, 3},
         {}},
        {"further, undecided",
         {.opngbalrec = true, .amountCents = 2500, .xtype = "D"},
         2,
         "ANOTHER opening balance record",
         Red,
         "-25.00",
         5,
         {1, 3, 4},
         {}},
        {"further, undecided, nought",
         {.opngbalrec = true, .amountCents = 0},
         2,
         "ANOTHER opening balance record",
         Red,
         "0.00",
         5,
         {1, 3},
         {}},
        {"former opening balance",
         {.amountCents = 30000, .wasanOBrec = true, .cleared = "X"},
         0,
         "WAS an opening balance record",
         Red,
         "300.00",
         1,
         {1, 2, 3},
         true},
        {"former opening balance, ignored",
         {.delflag = "D", .amountCents = 300, .xtype = "D", .wasanOBrec = true},
         0,
         "WAS an opening balance record",
         Red,
         "-3.00",
         3,
         {1, 2, 3},
         false},
        {"cleared transaction", {.cleared = "X"}, 0, nullptr, Plain, nullptr, 1, {1, 3}, true},
        {"transaction of another mark", {.cleared = "U"}, 0, nullptr, Plain, nullptr, 1, {1, 3}, false},
        {"ignored transaction", {.delflag = "D"}, 0, nullptr, Plain, nullptr, 3, {1, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.staged, c.seq);
        EXPECT_EQ(state().isVisible("lblformhead2"), c.heading != nullptr);
        EXPECT_EQ(state().isVisible("lblAmount"), c.amount != nullptr);
        EXPECT_EQ(state().isVisible("amount"), c.amount != nullptr);
        if (c.heading) {
            EXPECT_EQ(state().text("lblformhead2"), c.heading);
        }
        if (c.amount) {
            EXPECT_EQ(state().text("amount"), c.amount);
        }
        EXPECT_EQ(editor->headingColour(), c.colour);
        EXPECT_EQ(state().value("OG"), c.option);
        EXPECT_EQ(enabledOptions(), c.enabled);
        EXPECT_EQ(state().isVisible("chkCleared"), c.ticked.has_value());
        if (c.ticked) {
            EXPECT_EQ(state().value("chkCleared"), *c.ticked ? 1 : 0);
        }
        for (int option = 1; option <= 5; ++option) {
            if (std::find(c.enabled.begin(), c.enabled.end(), option) != c.enabled.end()) continue;
            editor->optionChosen(option);
            EXPECT_EQ(state().value("OG"), c.option) << "option " << option;
        }
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

TEST_F(EditorFixture, QifLinesAreListedFromTheFirstLineOfTheTransactionToItsCaret) {
    session().setQifdata(
        QifLines::fromBytes("!Type:Bank\nD01/01/2005\nT500.00\nPOpening Balance\n^\n"
                            "D01/10/2005\nT-40.00\n\nPGrocer\n^\nD01/11/2005\nT-5.00\n"));
    struct Case {
        int beginrec;
        QStringList texts;
        std::vector<int> recnos;
    };
    const Case cases[] = {
        {2, {"D01/01/2005", "T500.00", "POpening Balance"}, {2, 3, 4}},
        {6,
         {"D01/10/2005", "T-40.00", "PGrocer"},
         {6, 7, 9}},                                // the blank line is not a line of the file's data
        {11, {"D01/11/2005", "T-5.00"}, {11, 12}},  // no "^": every line to the end
        {0, {"None"}, {RunValues::initno}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beginrec);
        store().clear();
        NewTran t = stagedRow({});
        t.beginrec = c.beginrec;
        editor = std::make_unique<Editor>(session(), screenServices(), stage(t), 0, false);
        editor->open();
        QStringList texts;
        std::vector<int> recnos;
        for (const LinsRow& r : editor->props().LINS) {
            texts << r.text;
            recnos.push_back(r.recno);
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(recnos, c.recnos);
    }
}

TEST_F(EditorFixture, WithoutAQifLineTableTheListHoldsNone) {
    open({}, 0);
    ASSERT_EQ(editor->props().LINS.size(), 1u);
    EXPECT_EQ(editor->props().LINS[0].text, "None");
}

// Option 1 shows the Cleared box as it was at opening, with a warning; any other option hides
// it, and a hidden box writes nothing.
TEST_F(EditorFixture, OptionOneShowsTheClearedBoxFromItsOpeningValueWithAWarning) {
    open({.opngbalrec = true, .cleared = "X"}, 2);
    EXPECT_FALSE(state().isVisible("chkCleared"));
    editor->optionChosen(Editor::AsTransaction);
    EXPECT_EQ(state().value("OG"), 1);
    EXPECT_TRUE(state().isVisible("chkCleared"));
    EXPECT_EQ(state().value("chkCleared"), 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    expectMessage(dialogs.last(), ClearedWarning);

    editor->clearedTicked(false);
    editor->optionChosen(Editor::Ignore);
    EXPECT_FALSE(state().isVisible("chkCleared"));
    EXPECT_EQ(dialogs.messages.size(), 1u);
    editor->optionChosen(Editor::AsTransaction);  // back to the value at opening
    EXPECT_EQ(state().value("chkCleared"), 1);
    EXPECT_EQ(dialogs.messages.size(), 2u);
}

TEST_F(EditorFixture, TheClearedBoxTakesAwayOnlyAnXAndKeepsEveryOtherMark) {
    struct Case {
        const char* cleared;
        bool tick;
        const char* written;
    };
    const Case cases[] = {{"U", false, "U"}, {"U", true, "X"}, {"*", false, "*"}, {"X", false, ""},
                          {"X", true, "X"},  {"", true, "X"},  {"", false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cleared) + (c.tick ? " ticked" : " clear"));
        open({.cleared = c.cleared}, 0);
        editor->clearedTicked(c.tick);
        editor->apply();
        EXPECT_EQ(row().cleared, c.written);
        EXPECT_TRUE(editor->isClosed());
    }
}

// What Apply writes into the staged row for each option, from the states the row can be in.
TEST_F(EditorFixture, ApplyWritesTheChosenDispositionAndCloses) {
    struct Case {
        const char* name;
        Staged staged;
        int seq;
        int option;  // 0: the option the group opened on
        std::optional<bool> tick;
        struct {
            QByteArrayView cleared, delflag;
            bool opngbalrec, wasanOBrec;
        } written;
    };
    const Case cases[] = {
        {"1 turns an opening balance into a transaction",
         {.opngbalrec = true, .amountCents = 2500},
         2,
         1,
         {},
         {"", "", false, true}},
        {"1, ticked, clears it too", {.opngbalrec = true}, 1, 1, true, {"X", "", false, true}},
        {"1 takes an ignored transaction back",
         {.delflag = "D", .cleared = "X"},
         0,
         1,
         {},
         {"X", "", false, false}},
        {"1 keeps a former opening balance former",
         {.delflag = "D", .wasanOBrec = true},
         0,
         1,
         {},
         {"", "", false, true}},
        {"2 sets a former opening balance back",
         {.wasanOBrec = true, .cleared = "X"},
         0,
         2,
         {},
         {"X", "", true, false}},
        {"2 takes the ignored first back",
         {.opngbalrec = true, .delflag = "D"},
         1,
         2,
         {},
         {"", "", true, false}},
        {"3 ignores the first", {.opngbalrec = true}, 1, 3, {}, {"", "D", true, false}},
        {"3 ignores a transaction and leaves cleared", {.cleared = "X"}, 0, 3, {}, {"X", "D", false, false}},
        {"4 adds a further one to the first",
         {.opngbalrec = true, .delflag = "D", .amountCents = 2500},
         2,
         4,
         {},
         {"", "P", true, false}},
        {"3 ignores one added to the first",
         {.opngbalrec = true, .delflag = "P", .wasanOBrec = true},
         2,
         3,
         {},
         {"", "D", true, true}},
        {"Problem changes nothing",
         {.opngbalrec = true, .amountCents = 2500},
         2,
         0,
         {},
         {"", "", true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closes = 0;
        open(c.staged, c.seq);
        if (c.option) editor->optionChosen(c.option);
        if (c.tick) editor->clearedTicked(*c.tick);
        editor->apply();
        const NewTran t = row();
        EXPECT_EQ(t.cleared, c.written.cleared);
        EXPECT_EQ(t.delflag, c.written.delflag);
        EXPECT_EQ(t.opngbalrec, c.written.opngbalrec);
        EXPECT_EQ(t.wasanOBrec, c.written.wasanOBrec);
        EXPECT_EQ(t.AMOUNT, stagedRow(c.staged).AMOUNT);
        EXPECT_EQ(t.paidto, stagedRow(c.staged).paidto);
        EXPECT_TRUE(editor->isClosed());
        EXPECT_EQ(closes, 1);
    }
}

TEST_F(EditorFixture, AddingToTheFirstOpeningBalanceIsRefusedWhenAppending) {
    open({.opngbalrec = true, .delflag = "P", .amountCents = 2500}, 2, true);
    ASSERT_EQ(state().value("OG"), 4);
    editor->apply();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    expectMessage(dialogs.last(), AppendRefusal);
    EXPECT_FALSE(editor->isClosed());
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(row().delflag, "P");

    editor->optionChosen(Editor::Ignore);
    editor->apply();
    EXPECT_EQ(row().delflag, "D");
    EXPECT_TRUE(editor->isClosed());
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(EditorFixture, CloseChangesNothing) {
    open({.opngbalrec = true, .cleared = "U"}, 1);
    editor->optionChosen(Editor::AsTransaction);
    editor->clearedTicked(true);
    editor->close();
    EXPECT_TRUE(editor->isClosed());
    const NewTran t = row();
    EXPECT_TRUE(t.opngbalrec);
    EXPECT_FALSE(t.wasanOBrec);
    EXPECT_EQ(t.cleared, "U");
    EXPECT_EQ(t.delflag, "");
}

TEST_F(EditorFixture, AStagedRowThatIsNotThereIsAnUnexpectedFailure) {
    stage(stagedRow({}));
    Editor e(session(), screenServices(), 5, 0, false);
    try {
        e.open();
        FAIL() << "no error";
    } catch (const TallivarError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::TableCorrupted);
        EXPECT_EQ(error.message(), "NewTrans has no row 5");
    }
}
