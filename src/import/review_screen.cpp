/*
 * Ties the review screen to its wizard: the listing it hands out is the XNS of the wizard's run,
 * returned by reference and not copied, and AddingMore is kept from the constructor.
 */
#include "import/review_screen.h"

#include "import/import_wizard.h"

// Scaffold while the review screen is being built: keeps the build linking.
ReviewScreen::ReviewScreen(ImportWizard& wizard, bool addingMore) : wizard_(wizard) { props_.AddingMore = addingMore; }
ReviewScreen::~ReviewScreen() = default;
void ReviewScreen::open() {}
QString ReviewScreen::caption() const { return QStringLiteral("Import Transactions from a QIF file- BS419S02"); }
const std::vector<XnsRow>& ReviewScreen::listing() const { return wizard_.run().XNS; }
void ReviewScreen::buildListing() {}
void ReviewScreen::optionChosen(int) {}
void ReviewScreen::firstStatementChanged(int) {}
void ReviewScreen::clearAll() {}
void ReviewScreen::process() {}
void ReviewScreen::edit(int) {}
void ReviewScreen::viewDetails(int) {}
void ReviewScreen::showErrors() {}
void ReviewScreen::activated() {}
// The flag is set before the signal, so a directly connected slot already finds the screen closed.
void ReviewScreen::close() { closed_ = true; emit closeRequested(); }
