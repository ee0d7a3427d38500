#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/screen_model.h"
#include "core/short_menu.h"
#include "data/money.h"
#include "import/transactions/posted_duplicates.h"
#include "import/transactions/posting.h"
#include "import/transactions/review_listing.h"

class HelpMessage;
class ImportRun;
class Navigator;
class OpeningBalanceEditor;
class ScreenServices;
class SplitView;
struct Bank;
struct BankStat;

// The screen properties of the review screen.
struct ReviewProperties {
    bool AddingMore = false;
    int statnumber = 0;
    int totCleared = 0;
    QString moName{};
    QStringList OPTS{};
    qint64 oBankRecNo = 0;
    int ostatno = 0;
    // The balances and counts the listing derives from NewTrans.
    Money OpeningBal{};
    Money PLUSopBal{};
    Money Closingbal{};
    Money ClosBal1{};
    int OpenBalrecs = 0;
};

// The transaction review and statement split screen BS419S02, modal over the main screen: its
// properties, its listing, what it shows and its handlers. The Qt screen mirrors state() and
// listing(); the command line drives the same handlers.
class ReviewScreen : public ScreenModel {
    Q_OBJECT
public:
    ReviewScreen(ImportRun& session, ScreenServices& services, Navigator& navigator, bool addingMore);
    ~ReviewScreen() override;

    // The opening steps: properties, account lookup, the listing, the reminder.
    void open();

    QString caption() const override;
    ReviewProperties& props() { return props_; }
    const ReviewProperties& props() const { return props_; }
    ImportRun& session() { return session_; }
    // The screen services its window follows, handed on to the screens it opens.
    ScreenServices& screenServices() { return services_; }
    const std::vector<XnsRow>& listing() const;
    // The text of listing()[index], written when it is asked for; empty beyond the listing.
    QString rowText(int index) const;
    // The length of the longest row text, known without writing the rows.
    int widestRowLength() const { return widestRow_; }

    // Rebuilds the listing, the balances, the counts and the buttons they decide.
    void buildListing();

    // Event handlers. Rows of XNSx count from 1; 0 means no row selected.
    void optionChosen(int value);            // OPTSx changed: 0 none, 1 or 2; kept in pu419S02A
    void firstStatementChanged(int statno);  // statno1, five digits at most
    void clearAll();                         // cmdClearAll
    void unreconcileAll();                   // cmdUndoSTAT, "UnReconcile ALL"
    void process();                          // cmdProcess, "Import all transactions"
    void edit(int row);                      // cmdViewQIF, "Edit ", and a double-click: BS419S04
    void viewDetails(int row);               // cmdViewCats, "View Details": BS419S03
    void showErrors();                       // cmdShowErrs
    void appendHelp();                       // cmdapendHelp: the help message BS419S0202
    void unreconcileHelp();                  // cmdUndoHelp: BS419S0203
    void clearAllHelp();                     // cmdClrAllHelp: BS419S0204
    void activated() override;               // the screen gets the focus back
    void close() override;                   // ESCAPE, "Close"

    // What the last posting wrote (zero until a posting succeeded).
    const PostingResult& lastPosting() const { return posted_; }
    // The staged transactions that repeat one already in the account, found on opening in
    // append mode; the person decides about each with the editor.
    const std::vector<PostedDuplicate>& duplicates() const { return duplicates_; }
    // The right-click menu of a control; empty for a control without one.
    ShortMenu shortMenu(const QString& control);

signals:
    // The listing was rebuilt: XNSx must be refilled.
    void listingChanged();

private:
    void declareControls();
    void showChosenOption();
    void lookUpAccount();
    void openOnAccount(const Bank& account);
    void openAppending(int bankno);
    void showAppendStatement(int bankno);
    void reportDuplicates();
    void accountMissing();
    void remindOfAccount();
    void showDataSource();
    Money carriedClosingBalance(const BankStat& statement);
    void showAmount(const QString& control, Money amount);
    // The row of XNSx (from 1) when it shows a staged transaction; warns otherwise.
    bool isTransactionRow(int row);
    PostingInput postingInput() const;
    void closeSplitView();
    void closeEditor();
    void openHelpMessage(const QString& callcode);
    void closeHelpMessage();

    ImportRun& session_;
    ScreenServices& services_;
    std::vector<XnsRow> XNS_;  // the review listing
    Navigator& navigator_;
    ReviewProperties props_;
    PostingResult posted_;
    std::vector<PostedDuplicate> duplicates_;
    ListingDateStyle dates_;  // the date style the listing was built with
    int widestRow_ = 0;
    // The split view is modeless: its model lives here until the next one replaces it or
    // this screen goes.
    std::unique_ptr<SplitView> splitView_;
    std::unique_ptr<OpeningBalanceEditor> editor_;  // one at a time, closed with the screen
    std::unique_ptr<HelpMessage> helpMessage_;      // the same for the help message
};
