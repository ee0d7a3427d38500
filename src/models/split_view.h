#pragma once

#include <QString>
#include <vector>

#include "core/screen_model.h"
#include "data/money.h"
#include "import/import_run.h"

class ScreenServices;

// One row of the list ELTSx: its text and the newElts row it shows, or initno for "None".
struct EltsRow {
    QString text{};
    qint64 recno = RunValues::initno;
};

// The screen properties of the split view.
struct SplitViewProperties {
    int transno = 0;
    std::vector<EltsRow> ELTS{};
    Money total{};
};

// The split elements view BS419S03, modeless over the review screen: the staged elements of
// one staged transaction and their total, read-only. Whoever opens it keeps the model for as
// long as its window may be open.
class SplitView : public ScreenModel {
    Q_OBJECT
public:
    SplitView(ImportRun& session, ScreenServices& services, int transno);
    ~SplitView() override;

    // Shows the account, the elements and their total.
    void open();

    QString caption() const override;
    const SplitViewProperties& props() const { return props_; }
    ImportRun& session() { return session_; }
    // The screen services its window follows, handed on to the screens it opens.
    ScreenServices& screenServices() { return services_; }

private:
    void declareControls();
    void listElements();

    ImportRun& session_;
    ScreenServices& services_;
    SplitViewProperties props_;
};

// The column heading of ELTSx (lblcolHeader).
QString splitColumnHeading();
