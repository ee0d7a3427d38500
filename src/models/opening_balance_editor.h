#pragma once

#include <QByteArrayView>
#include <QString>
#include <initializer_list>
#include <vector>

#include "core/screen_model.h"
#include "import/import_run.h"

class ScreenServices;

struct NewTran;

// One row of the list LINSx: a line of the QIF file and its row in qifdata, or initno for "None".
struct LinsRow {
    QString text{};
    int recno = RunValues::initno;
};

// The arguments and screen properties of the editor.
struct EditorProperties {
    qint64 oTRrecno = 0;  // the staged row in NewTrans
    int OBRecSeq = 0;     // its opening-balance sequence number in the review listing; 0 for any other row
    bool addingMore = false;
    int beginrec = 0;    // the row of qifdata where the transaction begins
    QString Ocleared{};  // cleared when the screen opened
    std::vector<LinsRow> LINS{};
};

// The colour of the heading lblformhead2: red marks a record that needs a second look.
enum class HeadingColour { Plain, Red };

// The transaction disposition and opening balance editor BS419S04, modeless beside the review
// screen, which owns it: how the import treats one staged transaction. Apply writes the choice into the
// staged row; nothing reaches the bookkeeping tables.
class OpeningBalanceEditor : public ScreenModel {
    Q_OBJECT
public:
    // The dispositions of the option group OG.
    enum Option { AsTransaction = 1, AsOpeningBalance = 2, Ignore = 3, AddToFirst = 4, Problem = 5 };

    OpeningBalanceEditor(ImportRun& session, ScreenServices& services, qint64 oTRrecno, int OBRecSeq,
                         bool addingMore);
    ~OpeningBalanceEditor() override;

    // Reads the staged row; shows its case, the options that fit it and its QIF lines.
    void open();

    QString caption() const override;
    const EditorProperties& props() const { return props_; }
    HeadingColour headingColour() const { return headingColour_; }
    ImportRun& session() { return session_; }
    // The screen services its window follows, handed on to the screens it opens.
    ScreenServices& screenServices() { return services_; }

    // Event handlers.
    void optionChosen(int option);    // OG; an option that is not enabled is not taken
    void clearedTicked(bool ticked);  // chkCleared
    void apply();                     // cmdApply

private:
    void declareControls();
    NewTran stagedRow() const;
    void showHeading(const QString& text, HeadingColour colour);
    void showSignedAmount(const NewTran& row);
    void enableOptions(std::initializer_list<int> options);
    void openOnOpeningBalance(const NewTran& row);
    void openOnFurtherOpeningBalance(const NewTran& row);
    void openOnTransaction(const NewTran& row);
    void listQifLines();
    QByteArrayView clearedToWrite(QByteArrayView cleared) const;

    ImportRun& session_;
    ScreenServices& services_;
    EditorProperties props_;
    HeadingColour headingColour_ = HeadingColour::Plain;
};
